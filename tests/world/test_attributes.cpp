/*
 * Tests attribute values, the attribute list and the engine attribute table, mostly through tables
 * of cases. SAttribute holds a type tag with a numeric value and a text; its getters convert
 * between them. readValue parses one value from a packet: a type byte, then for integers a width
 * byte and that many big-endian bytes, for floats and doubles their fixed bytes, and for strings a
 * width byte, a length of that width and the text. CAttributeList keeps attributes by 16-bit id
 * and by name, hands out automatic ids from a counter, and reads runs of id and value.
 * writeAttributeValue is checked to give the form readValue takes back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/Limits.h"
#include "base/packet.h"
#include "support/CRecordingLogger.h"
#include "world/AttributeWire.h"
#include "base/Refusal.h"
#include "world/CAttributeList.h"
#include "world/EngineAttributeMarks.h"
#include "world/EngineAttributes.h"
#include "base/Log.h"

using namespace orv;
using irr::core::ustring16;
using orv::net::packet;

namespace {

// Builds a packet holding exactly the given bytes, for readValue and the list reads to consume.
packet bytes(std::vector<irr::u8> content)
{
	return packet::fromBytes(content.data(), content.data() + content.size());
}

// Builds an attribute through the setter for its type, so the other fields stay as that setter
// leaves them. A type without a setter case gets only its tag, which is how the invalid and
// unknown types are made.
SAttribute make(EAttributeType type, double number, const char* text = "")
{
	SAttribute a;
	switch (type)
	{
	case EAT_INT:
		a.setInt(static_cast<irr::s64>(number));
		break;
	case EAT_UINT:
		a.setUInt(static_cast<irr::u64>(number));
		break;
	case EAT_FLOAT:
		a.setFloat(static_cast<float>(number));
		break;
	case EAT_DOUBLE:
		a.setDouble(number);
		break;
	case EAT_STRING:
		a.setString(ustring16(text));
		break;
	default:
		a.type = type;
		break;
	}
	return a;
}

} // namespace

TEST(Attribute, GettersConvertBetweenTypes)
{
	struct Case
	{
		SAttribute attribute;
		irr::s64 asInt;
		irr::u64 asUInt;
		double asDouble;
		const char* asString;
	};
	// Float to integer truncates toward zero, so -2.7 gives -2, and a negative read unsigned
	// wraps, as irr::u64(-2) shows. 1e20 saturates at INT64_MAX, NaN reads as 0, and a uint above
	// INT64_MAX reads as INT64_MIN through getInt. A text is parsed from its start, skipping
	// leading spaces and stopping at the first character that does not fit, so "  42abc" gives 42
	// while getString returns the text unchanged.
	const Case cases[] = {
		{make(EAT_FLOAT, -2.7), -2, irr::u64(-2), -2.7f, "-2.7"},
		{make(EAT_FLOAT, 0.25), 0, 0, 0.25, "0.25"},
		{make(EAT_FLOAT, 1.0), 1, 1, 1.0, "1"},
		{make(EAT_DOUBLE, 0.5), 0, 0, 0.5, "0.5"},
		{make(EAT_DOUBLE, 1e20), INT64_MAX, irr::u64(INT64_MAX), 1e20, "1e+20"},
		{make(EAT_DOUBLE, NAN), 0, 0, NAN, "nan"},
		{make(EAT_INT, -5), -5, irr::u64(-5), -5.0, "-5"},
		{make(EAT_UINT, 9223372036854775808.0), INT64_MIN, 9223372036854775808ull, 9223372036854775808.0,
			"9223372036854775808"},
		{make(EAT_STRING, 0, "  42abc"), 42, 42, 42.0, "  42abc"},
		{make(EAT_STRING, 0, "3.75"), 3, 3, 3.75, "3.75"},
		{make(EAT_STRING, 0, "-7"), -7, irr::u64(-7), -7.0, "-7"},
		{make(EAT_STRING, 0, "abc"), 0, 0, 0.0, "abc"},
		{make(EAT_INVALID, 0), 0, 0, 0.0, ""},
		{make(static_cast<EAttributeType>(9), 0), 0, 0, 0.0, ""},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.asString);
		EXPECT_EQ(c.attribute.getInt(), c.asInt);
		EXPECT_EQ(c.attribute.getUInt(), c.asUInt);
		// NaN never equals itself, so that case is checked with isnan and skips the float
		// comparison.
		if (std::isnan(c.asDouble))
			EXPECT_TRUE(std::isnan(c.attribute.getDouble()));
		else
		{
			// For float cases asDouble is written as the float value widened (hence -2.7f), so
			// both the double and the float comparison hold.
			EXPECT_DOUBLE_EQ(c.attribute.getDouble(), c.asDouble);
			EXPECT_FLOAT_EQ(c.attribute.getFloat(), static_cast<float>(c.asDouble));
		}
		EXPECT_EQ(c.attribute.getString().toUTF8_std(), c.asString);
	}
}

// Engine attributes are read every frame and at every sync: a text is read
// as a number from its first characters only.
TEST(Attribute, TextsAreReadAsNumbersFromTheirFirstCharacters)
{
	// A text is parsed from at most this many leading characters. The first two cases put "42"
	// just inside the limit and just past it.
	const size_t read = limitOf(EL_NUMBER_TEXT_CHARACTERS);
	struct Case
	{
		std::string text;
		irr::s64 asInt;
		double asDouble;
	} const cases[] = {
		{std::string(read - 2, ' ') + "42", 42, 42.0},
		{std::string(read, ' ') + "42", 0, 0.0},
		{"0." + std::string(65536, '0') + "5", 0, 0.0},
		{"7\xC2\xA0"
		 "5",
			7, 7.0},
		{"1e3", 1, 1000.0},
	};
	for (const Case& c : cases)
	{
		// Only the first 16 characters go into the trace, because one case is over 65536
		// characters long.
		SCOPED_TRACE(c.text.substr(0, 16));
		const SAttribute attribute = make(EAT_STRING, 0, c.text.c_str());
		EXPECT_EQ(attribute.getInt(), c.asInt);
		EXPECT_DOUBLE_EQ(attribute.getDouble(), c.asDouble);
		EXPECT_FLOAT_EQ(attribute.getFloat(), static_cast<float>(c.asDouble));
	}
}

TEST(Attribute, NumericSettersEmptyTheTextAndSetStringKeepsTheNumbers)
{
	SAttribute a;
	a.setString(ustring16("x"));
	// A numeric setter empties the text, so getString then has to be built from the number.
	// setString in turn leaves floatValue as it was.
	a.setFloat(2.5f);
	EXPECT_EQ(a.type, EAT_FLOAT);
	EXPECT_TRUE(a.textValue.empty());
	a.setString(ustring16("y"));
	EXPECT_EQ(a.type, EAT_STRING);
	EXPECT_EQ(a.floatValue, 2.5f);
}

// What one read leaves: the attribute's type, its value as text, and the
// packet's read position behind what was read.
struct SRead
{
	EAttributeType type;
	std::string value; // getString
	// Read position after the read, counted from the packet's start. For a fresh packet it equals
	// the bytes consumed.
	irr::u32 position;
};

// The attribute starts as the text "old"; the packet holds the bytes.
SRead readOnce(const std::vector<irr::u8>& wire, packet* data = nullptr)
{
	SAttribute a;
	// Starting from the text "old" shows when a read sets nothing: the cases expect "old" back
	// after type byte 0 or an empty packet.
	a.setString(ustring16("old"));
	packet own = bytes(wire);
	// With a packet passed in, reads continue where earlier ones left off. The cut-short tests use
	// this to read a second value from the same bytes.
	packet& read = data ? *data : own;
	a.readValue(read);
	return {a.type, a.getString().toUTF8_std(), read.getReadPosition()};
}

void expectRead(const SRead& seen, const SRead& expected)
{
	EXPECT_EQ(seen.type, expected.type);
	EXPECT_EQ(seen.value, expected.value);
	EXPECT_EQ(seen.position, expected.position);
}

TEST(Attribute, ReadValueFromWireBytes)
{
	struct Case
	{
		const char* name;
		std::vector<irr::u8> wire;
		SRead expected;
	};
	// A uint of width 1 reads one byte and leaves the trailing 0xAA unread, at position 3 of 4. A
	// string width of 0 or 9 is consumed, but no length or text is read after it, so the 'a' stays
	// unread at position 2. Type 0 consumes only its own byte and keeps "old".
	const Case cases[] = {
		{"int of width 2", {1, 2, 0x01, 0x00}, {EAT_INT, "256", 4}},
		{"negative int of width 8", {1, 8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFB}, {EAT_INT, "-5", 10}},
		{"uint of width 1", {2, 1, 7, 0xAA}, {EAT_UINT, "7", 3}},
		{"float", {3, 0x3F, 0x80, 0, 0}, {EAT_FLOAT, "1", 5}},
		{"double", {4, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0}, {EAT_DOUBLE, "0.5", 9}},
		{"string", {5, 1, 2, 'h', 'i', 'z'}, {EAT_STRING, "hi", 5}},
		{"empty string", {5, 1, 0}, {EAT_STRING, "", 3}},
		{"string of width 0: no length, no text", {5, 0, 'a'}, {EAT_STRING, "", 2}},
		{"string of width 9: no length, no text", {5, 9, 1, 'a'}, {EAT_STRING, "", 2}},
		{"type 0 carries nothing", {0, 1, 2}, {EAT_STRING, "old", 1}},
		{"no byte at all", {}, {EAT_STRING, "old", 0}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		expectRead(readOnce(c.wire), c.expected);
	}
}

// Every type byte: 0 leaves the attribute alone, 1 to 5 read their value,
// any other is kept as the type with nothing read after it.
TEST(Attribute, ReadValueOfEveryTypeByte)
{
	// Enough bytes behind the type for any value: width or length 1, then 0x41s.
	const std::vector<irr::u8> value = {1, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41};
	// The expected float and double texts come from reading the same bytes through packet and
	// formatting them with getString, so the test never writes those values out.
	SAttribute asFloat, asDouble;
	asFloat.setFloat(bytes({1, 0x41, 0x41, 0x41}).readFloat());
	asDouble.setDouble(bytes({1, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41}).readDouble());
	// Indexed by type byte. The int and uint rows read width 1 and then one 0x41, giving 65 at
	// position 3. The string row's length asks for more than the 7 bytes that remain, so it takes
	// those 7 and stops at position 10, the packet's end.
	const SRead known[] = {
		{EAT_STRING, "old", 1}, {EAT_INT, "65", 3}, {EAT_UINT, "65", 3},
		{EAT_FLOAT, asFloat.getString().toUTF8_std(), 5}, {EAT_DOUBLE, asDouble.getString().toUTF8_std(), 9},
		{EAT_STRING, "AAAAAAA", 10}, // a length of 0x41 takes what remains
	};
	for (int type = 0; type <= 255; ++type)
	{
		SCOPED_TRACE(type);
		std::vector<irr::u8> wire = {static_cast<irr::u8>(type)};
		wire.insert(wire.end(), value.begin(), value.end());
		SAttribute a;
		a.setString(ustring16("old"));
		packet data = bytes(wire);
		a.readValue(data);
		// Type bytes below EPT_COUNT are checked against known; every other byte takes the unknown
		// path.
		if (type < EPT_COUNT)
		{
			expectRead({a.type, a.getString().toUTF8_std(), data.getReadPosition()}, known[type]);
			continue;
		}
		// An unknown type byte is stored as the type itself and only that byte is consumed. Every
		// getter then reads zero or empty, and the text "old" is gone too.
		EXPECT_EQ(a.type, type);
		EXPECT_EQ(data.getReadPosition(), 1u);
		EXPECT_EQ(a.getInt(), 0);
		EXPECT_EQ(a.getUInt(), 0u);
		EXPECT_EQ(a.getFloat(), 0.0f);
		EXPECT_EQ(a.getDouble(), 0.0);
		EXPECT_TRUE(a.getString().empty());
		EXPECT_TRUE(a.textValue.empty());
	}
}

// Integers of each width: 1 to 8 read that many bytes; 0 and above 8 give 0
// and read nothing after the width.
TEST(Attribute, ReadValueOfEachIntegerWidth)
{
	// The first byte has its top bit set. For int as well as uint the test expects intValue to
	// hold the bytes as they are, for example 0x81 at width 1.
	const std::vector<irr::u8> digits = {0x81, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
	for (const EAttributeType type : {EAT_INT, EAT_UINT})
		for (const int width : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 255})
		{
			SCOPED_TRACE(std::to_string(type) + " of width " + std::to_string(width));
			std::vector<irr::u8> wire = {static_cast<irr::u8>(type), static_cast<irr::u8>(width)};
			wire.insert(wire.end(), digits.begin(), digits.end());
			const bool read = width >= 1 && width <= 8;
			// The expected value is the first width bytes taken big-endian: width 2 gives 0x8102.
			irr::u64 expected = 0;
			for (int i = 0; read && i < width; ++i)
				expected = (expected << 8) | digits[i];
			SAttribute a;
			a.setString(ustring16("old"));
			packet data = bytes(wire);
			a.readValue(data);
			EXPECT_EQ(a.type, type);
			EXPECT_EQ(a.intValue, expected);
			EXPECT_TRUE(a.textValue.empty());
			// A valid width consumes the type, the width and width more bytes. Any other width
			// stops right after the width byte.
			EXPECT_EQ(data.getReadPosition(), read ? 2u + width : 2u);
		}
}

// A value cut short by the end of the packet at each of its bytes: a number
// reads 0 and leaves the read position behind its type (and width), a text
// takes what is there. The next value is read from where the cut one left
// the position: every value's bytes below begin with those of a uint 7 of
// width 1 (2, 1, 7), so what the next read finds depends on where the cut is.
TEST(Attribute, ReadValueCutShortAtEachByteThenTheNextValue)
{
	struct Case
	{
		const char* name;
		std::vector<irr::u8> wire; // the whole value
		irr::u32 header;           // bytes a cut value's read leaves behind it (type, width)
	};
	const Case cases[] = {
		{"int of width 4", {1, 4, 2, 1, 7, 0}, 2},
		{"uint of width 8", {2, 8, 2, 1, 7, 0, 0, 0, 0, 0}, 2},
		{"float", {3, 2, 1, 7, 0}, 1},
		{"double", {4, 2, 1, 7, 0, 0, 0, 0, 0}, 1},
	};
	// What the next read finds in the bytes the cut value left.
	const auto next = [](irr::u32 left) -> std::pair<EAttributeType, std::string> {
		// left counts the bytes behind the cut value's header. With none left the next read finds
		// no type byte and keeps "old". With one or two left it finds a uint whose width or digit
		// is missing, read as 0. With three or more it finds the whole uint 7.
		if (left == 0)
			return {EAT_STRING, "old"};
		return {EAT_UINT, left >= 3 ? "7" : "0"};
	};
	for (const Case& c : cases)
		for (irr::u32 cut = 1; cut < c.wire.size(); ++cut)
		{
			SCOPED_TRACE(std::string(c.name) + " cut to " + std::to_string(cut) + " bytes");
			packet data = bytes(std::vector<irr::u8>(c.wire.begin(), c.wire.begin() + cut));
			// A lone int type byte has no width to read either.
			const irr::u32 behind = std::min(cut, c.header);
			// Example: an int of width 4 cut to 4 bytes leaves position 2, with the bytes 2, 1
			// behind it. The next read takes them as a uint of width 1 with no digit, so it reads
			// 0.
			expectRead(readOnce({}, &data), {static_cast<EAttributeType>(c.wire[0]), "0", behind});
			const auto expected = next(cut - behind);
			// A whole uint 7 consumes three bytes. A cut one consumes what remains of it, its type
			// and width, ending at the cut.
			const irr::u32 after = cut - behind >= 3 ? behind + 3 : cut;
			expectRead(readOnce({}, &data), {expected.first, expected.second, after});
		}

	// A text takes what remains: its width and length cut short give no text.
	struct TextCase
	{
		std::vector<irr::u8> wire;
		SRead expected;
	};
	// A width byte with no length after it still counts as read (position 2). A width of 2 with
	// only one length byte leaves that byte unread. A length of 3 with fewer text bytes takes the
	// ones present.
	const TextCase texts[] = {
		{{5}, {EAT_STRING, "", 1}},
		{{5, 1}, {EAT_STRING, "", 2}},
		{{5, 2, 3}, {EAT_STRING, "", 2}},
		{{5, 1, 3}, {EAT_STRING, "", 3}},
		{{5, 1, 3, 'a'}, {EAT_STRING, "a", 4}},
		{{5, 1, 3, 'a', 'b'}, {EAT_STRING, "ab", 5}},
	};
	for (const TextCase& c : texts)
	{
		SCOPED_TRACE(testing::PrintToString(c.wire));
		packet data = bytes(c.wire);
		expectRead(readOnce({}, &data), c.expected);
		// Only the cut length leaves a byte behind, which the next read takes as its type.
		const bool byteLeft = c.wire.size() == 3 && c.wire[1] == 2;
		expectRead(
			readOnce({}, &data), byteLeft ? SRead{EAT_FLOAT, "0", 3} : SRead{EAT_STRING, "old", c.expected.position});
	}
}

TEST(AttributeList, ReadValuesReadsOnUntilAnUnknownId)
{
	struct Case
	{
		const char* name;
		std::vector<irr::u8> wire;
		bool complete;
		const char* first;  // attribute 1 after the read
		const char* second; // attribute 2 after the read
		std::vector<irr::u32> notified;
	};
	// In these cases each id is one byte followed by a value, so {1, 2, 1, 9} is id 1 holding a
	// uint of width 1 with the value 9. An unknown id stops the read and returns false. An unknown
	// type byte is stored and reading goes on. The callback runs for each known id read, so in the
	// cut-float case the leftover bytes 1, 0 are read as id 1 with type 0 and notify id 1 again.
	const Case cases[] = {
		{"both", {1, 2, 1, 9, 2, 5, 1, 1, 'q'}, true, "9", "q", {1, 2}},
		{"unknown second id", {1, 2, 1, 9, 7, 2, 1, 1}, false, "9", "", {1}},
		{"a type this client does not know, then the next value", {1, 6, 2, 5, 1, 1, 'q'}, true, "", "q", {1, 2}},
		{"type 255 at the end", {1, 2, 1, 9, 2, 255}, true, "9", "", {1, 2}},
		{"width 0, then the next value", {1, 1, 0, 2, 5, 1, 1, 'q'}, true, "0", "q", {1, 2}},
		{"width 9 reads nothing after it", {1, 2, 9, 2, 5, 1, 1, 'q'}, true, "0", "q", {1, 2}},
		{"a float cut short leaves its bytes to be read on: id 1, type 0", {1, 2, 1, 9, 2, 3, 1, 0}, true, "9", "0",
			{1, 2, 1}},
		{"id without value", {2}, true, "0", "", {2}},
		{"empty", {}, true, "0", "", {}},
	};
	// The lambda captures nothing, so the ids it sees are recorded in this static vector, which is
	// cleared before each case.
	static std::vector<irr::u32> seen;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAttributeList list;
		list.getOrAdd(ustring16("one"), 1);
		list.setString(ustring16("two"), 2, ustring16());
		seen.clear();
		packet data = bytes(c.wire);
		EXPECT_EQ(list.readValues(data, [](irr::u32 id, packet&) { seen.push_back(id); }), c.complete);
		EXPECT_EQ(list.findById(1)->getString().toUTF8_std(), c.first);
		EXPECT_EQ(list.findById(2)->getString().toUTF8_std(), c.second);
		EXPECT_EQ(seen, c.notified);
	}
}

TEST(AttributeList, GetOrAddIdSequences)
{
	struct Step
	{
		const char* name;
		irr::s32 id;
		int expectedId; // -1: refused (null)
	};
	struct Case
	{
		const char* title;
		std::vector<Step> steps;
		// The counter's value after all steps, as getNextFreeId reports it.
		irr::u16 nextFreeId;
	};
	// A negative id asks for the counter's next free id. An explicit id is cut to its low 16 bits,
	// so 65536 + 5 gives 5 and -2 gives 65534, and it does not move the counter. The counter
	// passes ids that are already taken, as c and d show after 0 and 1. A name already present
	// returns its attribute whatever id is asked for, while an empty name adds a new attribute
	// each time.
	const Case cases[] = {
		{"automatic ids count up", {{"a", -1, 0}, {"b", -1, 1}, {"c", -1, 2}}, 3},
		{"explicit ids leave the counter", {{"a", 7, 7}, {"b", 9, 9}, {"c", -1, 0}}, 1},
		{"known name keeps its id", {{"a", 3, 3}, {"a", 7, 3}, {"a", -1, 3}}, 0},
		{"counter skips explicit ids", {{"a", 0, 0}, {"b", 1, 1}, {"c", -1, 2}, {"d", -1, 3}}, 4},
		{"explicit id of another name is refused", {{"a", -1, 0}, {"b", 0, -1}, {"b", 1, 1}}, 1},
		{"low 16 bits of the id", {{"a", 65536 + 5, 5}, {"b", -2, 65534}}, 0},
		{"counter wraps", {{"a", 65535, 65535}, {"b", -1, 0}}, 1},
		{"empty name is never found", {{"", 4, 4}, {"", 5, 5}}, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.title);
		CAttributeList list;
		for (const Step& step : c.steps)
		{
			SCOPED_TRACE(step.name);
			SAttribute* a = list.getOrAdd(ustring16(step.name), step.id);
			if (step.expectedId < 0)
			{
				EXPECT_EQ(a, nullptr);
				continue;
			}
			ASSERT_NE(a, nullptr);
			EXPECT_EQ(a->id, step.expectedId);
			// Each returned attribute must also be the one findById gives for its id.
			EXPECT_EQ(list.findById(a->id), a);
		}
		EXPECT_EQ(list.getNextFreeId(), c.nextFreeId);
	}
}

// A server can clash in every packet: the first clash of a game is logged, the rest only counted.
TEST(AttributeList, ARefusedIdIsLoggedOnceAGame)
{
	orv::test::CRecordingLogger logger;
	// The logger is global; it is set back to null at the end, so later tests do not write into
	// this stack object.
	setLogger(&logger);
	// Refusal counts are global too. Forgetting them first starts the count below from 0 and lets
	// the first clash be logged.
	forgetRefusals();
	CAttributeList list;
	list.getOrAdd(ustring16("held"), 3);
	EXPECT_EQ(list.getOrAdd(ustring16("other"), 3), nullptr);
	// setString with an id held by another name is refused like getOrAdd and returns null.
	EXPECT_EQ(list.setString(ustring16("other"), 3, ustring16("x")), nullptr);
	EXPECT_EQ(list.getOrAdd(ustring16("third"), 3), nullptr);
	EXPECT_EQ(list.findById(3)->name.toUTF8_std(), "held");
	ASSERT_EQ(logger.lines.size(), 1u);
	EXPECT_EQ(logger.lines[0].text, "attributes");
	EXPECT_EQ(logger.lines[0].hint, "Attribute other refused: id 3 belongs to held.");
	EXPECT_EQ(logger.lines[0].level, irr::ELL_WARNING);
	// All three clashes are counted, though only the first was logged.
	EXPECT_EQ(countRefusals("attributes: taken ids"), 3u);

	// Forgetting the refusals starts a new game, so the next clash is logged again.
	forgetRefusals();
	EXPECT_EQ(list.getOrAdd(ustring16("third"), 3), nullptr);
	ASSERT_EQ(logger.lines.size(), 2u);
	EXPECT_EQ(logger.lines[1].hint, "Attribute third refused: id 3 belongs to held.");
	setLogger(nullptr);
	forgetRefusals();
}

TEST(AttributeList, CounterWrappingOntoTakenIdsTakesTheNextFreeOne)
{
	CAttributeList list;
	// Taking both 65535 and 0 checks that the counter searches for a free id rather than taking
	// its value as it is.
	list.getOrAdd(ustring16("high"), 65535);
	list.getOrAdd(ustring16("zero"), 0);
	SAttribute* a = list.getOrAdd(ustring16("x"), -1); // 0 is taken
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->id, 1);
	EXPECT_EQ(list.size(), 3u);
}

TEST(AttributeList, FindIsExactAndInsertRefusesClashes)
{
	CAttributeList list;
	list.getOrAdd(ustring16("Name"), 4);
	// Names match exactly: a different case or a prefix does not match, and an empty name finds
	// nothing.
	EXPECT_EQ(list.findByName(ustring16("name")), nullptr);
	EXPECT_EQ(list.findByName(ustring16("Nam")), nullptr);
	EXPECT_NE(list.findByName(ustring16("Name")), nullptr);
	EXPECT_EQ(list.findByName(ustring16()), nullptr);
	EXPECT_EQ(list.findById(5), nullptr);

	std::unique_ptr<SAttribute> sameId(new SAttribute());
	sameId->id = 4;
	sameId->name = ustring16("other");
	// insert refuses an attribute whose id or whose name is already in the list.
	EXPECT_FALSE(list.insert(std::move(sameId)));
	std::unique_ptr<SAttribute> sameName(new SAttribute());
	sameName->id = 8;
	sameName->name = ustring16("Name");
	EXPECT_FALSE(list.insert(std::move(sameName)));
	std::unique_ptr<SAttribute> fresh(new SAttribute());
	fresh->id = 8;
	fresh->name = ustring16("fresh");
	EXPECT_TRUE(list.insert(std::move(fresh)));
	EXPECT_EQ(list.findByName(ustring16("fresh"))->id, 8);
}

TEST(AttributeList, CopyFromIsADeepCopyWithoutInvalidTypes)
{
	CAttributeList source;
	source.getOrAdd(ustring16("i"), 3)->setInt(-4);
	source.getOrAdd(ustring16("u"), 4)->setUInt(5);
	source.getOrAdd(ustring16("f"), 5)->setFloat(0.25f);
	source.getOrAdd(ustring16("d"), 6)->setDouble(0.125);
	source.setString(ustring16("s"), 7, ustring16("text"));
	// Marking the attribute invalid after adding it is what makes copyFrom leave it out.
	source.getOrAdd(ustring16("bad"), 8)->type = EAT_INVALID;
	source.getOrAdd(ustring16("auto"), -1);

	CAttributeList copy;
	copy.getOrAdd(ustring16("stale"), -1);
	copy.getOrAdd(ustring16("stale too"), -1);
	// The two counters differ, so the check after copyFrom can tell whose counter is kept.
	ASSERT_EQ(copy.getNextFreeId(), 2);
	ASSERT_EQ(source.getNextFreeId(), 1);
	copy.copyFrom(source);
	// Seven source attributes less the invalid one. The stale ones are gone, so copyFrom replaces
	// the old contents rather than merging with them.
	EXPECT_EQ(copy.size(), 6u);
	EXPECT_EQ(copy.findByName(ustring16("stale")), nullptr);
	EXPECT_EQ(copy.findByName(ustring16("bad")), nullptr);
	EXPECT_EQ(copy.getNextFreeId(), 2) << "the copy keeps its own next free id";
	for (const auto& entry : source.getAttributes())
	{
		if (entry.second->type == EAT_INVALID)
			continue;
		const SAttribute* to = copy.findById(entry.first);
		ASSERT_NE(to, nullptr);
		// Different addresses show that each attribute was copied, not shared.
		EXPECT_NE(to, entry.second.get());
		EXPECT_EQ(to->name, entry.second->name);
		EXPECT_EQ(to->type, entry.second->type);
		EXPECT_EQ(to->getString(), entry.second->getString());
	}
	// Changing the source after the copy leaves the copy's text as it was.
	source.findById(7)->setString(ustring16("changed"));
	EXPECT_EQ(copy.findById(7)->getString().toUTF8_std(), "text");
	// The next automatic id of the copy continues from its own counter.
	EXPECT_EQ(copy.getOrAdd(ustring16("next"), -1)->id, 2);
	EXPECT_EQ(source.getOrAdd(ustring16("next"), -1)->id, 1);
}

TEST(EngineAttributes, DefaultsTable)
{
	struct Case
	{
		irr::u16 id;
		const char* name;
		EAttributeType type;
		const char* value;
	};
	const Case cases[] = {
		{1, "EP_LEVEL", EAT_STRING, ""},
		{2, "EP_X", EAT_FLOAT, "0"},
		{3, "EP_Y", EAT_FLOAT, "0"},
		{4, "EP_Z", EAT_FLOAT, "0"},
		{5, "EP_SCALE_X", EAT_FLOAT, "1"},
		{6, "EP_SCALE_Y", EAT_FLOAT, "1"},
		{7, "EP_VELOCITY_X", EAT_FLOAT, "0"},
		{8, "EP_VELOCITY_Y", EAT_FLOAT, "0"},
		{9, "EP_FORCE_X", EAT_FLOAT, "0"},
		{10, "EP_FORCE_Y", EAT_FLOAT, "0"},
		{11, "EP_TORQUE", EAT_FLOAT, "0"},
		{12, "EP_ROTATION", EAT_FLOAT, "0"},
		{13, "EP_DIRECTION", EAT_UINT, "0"},
		{14, "EP_IMAGE", EAT_STRING, ""},
	};
	CAttributeList list;
	setEngineAttributeDefaults(list);
	EXPECT_EQ(list.size(), 14u);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const SAttribute* a = list.findById(c.id);
		ASSERT_NE(a, nullptr);
		EXPECT_EQ(a->name.toUTF8_std(), c.name);
		EXPECT_EQ(a->type, c.type);
		EXPECT_EQ(a->getString().toUTF8_std(), c.value);
	}
	// The defaults use the explicit ids 1 to 14, so the counter stays at 0.
	EXPECT_EQ(list.getNextFreeId(), 0);
}

TEST(EngineAttributes, PresentNameTakesTheDefaultAndKeepsItsId)
{
	CAttributeList list;
	list.getOrAdd(ustring16("EP_X"), 40)->setString(ustring16("far"));
	setEngineAttributeDefaults(list);
	// The existing attribute keeps id 40 and takes the default's type. Id 2 is left unused, and
	// the count stays at 14.
	EXPECT_EQ(list.findByName(ustring16("EP_X"))->id, 40);
	EXPECT_EQ(list.findById(40)->type, EAT_FLOAT);
	EXPECT_EQ(list.findById(2), nullptr);
	EXPECT_EQ(list.size(), 14u);
}

TEST(EngineAttributes, MarksKeepEngineIdsOnlyAndWalkThemAscending)
{
	orv::CEngineAttributeMarks marks;
	// Ids outside the engine range (0, -1, 15, 31, 32) are dropped and the repeated EP_X is stored
	// once. Iteration runs in ascending order.
	for (const irr::s32 id :
		std::vector<irr::s32>{orv::EP_IMAGE, orv::EP_X, 0, -1, 15, 31, 32, orv::EP_LEVEL, orv::EP_X})
		marks.insert(id);
	EXPECT_EQ(std::vector<irr::s32>(marks.begin(), marks.end()),
		(std::vector<irr::s32>{orv::EP_LEVEL, orv::EP_X, orv::EP_IMAGE}));
	EXPECT_EQ(marks.size(), 3u);
	EXPECT_EQ(marks.count(15), 0u);
	marks.erase(orv::EP_X);
	// Erasing an id that is not there, such as 40, changes nothing.
	marks.erase(40);
	EXPECT_EQ(marks, (orv::CEngineAttributeMarks{orv::EP_LEVEL, orv::EP_IMAGE}));
	marks.clear();
	EXPECT_TRUE(marks.empty());
	EXPECT_EQ(marks.begin(), marks.end());
}

TEST(AttributeWire, WriteGivesTheFormReadValueTakesBack)
{
	struct Case
	{
		SAttribute attribute;
		std::vector<irr::u8> wire;
	};
	// Integers are written in the fewest bytes that hold them (256 takes width 2, and 0 still
	// takes width 1), while -1 takes all 8. A string's one-byte length counts UTF-8 bytes, so the
	// two-byte letter plus 'a' gives 3.
	const Case cases[] = {
		{make(EAT_UINT, 256), {2, 2, 1, 0}},
		{make(EAT_UINT, 0), {2, 1, 0}},
		{make(EAT_INT, -1), {1, 8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
		{make(EAT_FLOAT, 1.0), {3, 0x3F, 0x80, 0, 0}},
		{make(EAT_DOUBLE, 0.5), {4, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0}},
		{make(EAT_STRING, 0,
			 "\xC3\xA9"
			 "a"),
			{5, 1, 3, 0xC3, 0xA9, 'a'}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.attribute.getString().toUTF8_std());
		packet written = writeAttributeValue(c.attribute);
		EXPECT_EQ(written, bytes(c.wire));
		SAttribute back;
		back.readValue(written);
		EXPECT_EQ(back.type, c.attribute.type);
		EXPECT_EQ(back.getString(), c.attribute.getString());
		// Reading back consumes the whole packet, so the written and the read forms agree in
		// length.
		EXPECT_EQ(written.getBytesLeft(), 0u);
	}
}

namespace orv {
namespace {

// A class of every attribute id: names are found through an index, so
// filling it and copying it into an object cost its length, not its square.
TEST(AttributeList, TheFullestListFillsFindsAndCopiesByName)
{
	CAttributeList list;
	// Every 16-bit id, 0 to 65535, is taken through the counter.
	for (int i = 0; i < 65536; ++i)
		ASSERT_NE(list.getOrAdd(irr::core::ustring16(("a" + std::to_string(i)).c_str()), -1), nullptr) << i;
	EXPECT_EQ(list.getOrAdd(irr::core::ustring16("one more"), -1), nullptr) << "every id is taken";
	CAttributeList copy;
	copy.copyFrom(list);
	ASSERT_EQ(copy.size(), 65536u);
	const SAttribute* last = copy.findByName(irr::core::ustring16("a65535"));
	ASSERT_NE(last, nullptr);
	EXPECT_EQ(last->id, 65535);
	// A name already present returns its attribute even when every id is taken.
	EXPECT_EQ(copy.getOrAdd(irr::core::ustring16("a123"), -1), copy.findById(123));
}

} // namespace
} // namespace orv
