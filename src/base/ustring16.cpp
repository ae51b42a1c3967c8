/*
 * Implements a Unicode string that stores UTF-16 code units in a heap body, created on first write
 * and counted to a memory account. Every way in (UTF-8, UTF-16, UTF-32, wchar_t, byte streams with
 * a byte-order mark) goes through appendUTF8, appendUTF16, appendUTF32 or pushCodePoint, which
 * turn broken input into U+FFFD. Readers can therefore decode with decodeAt without checking.
 * Public indexes count characters, and unitOffset maps them to unit offsets by walking from the
 * start, so each indexed call is linear in the text. Text searches share a Knuth-Morris-Pratt
 * matcher, and operations on character lists share a sorted set.
 */
#include "base/ustring16.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include <utf8.h>

#include "base/ByteOrder.h"
#include "base/Limits.h"
#include "base/NumberText.h"

namespace irr {
namespace core {

namespace {

using orv::readBE16;
using orv::readBE32;
using orv::readLE16;
using orv::readLE32;

// U+FFFD, written in place of any input that is not a valid code point or sequence.
const uchar32_t REPLACEMENT = 0xFFFD;
// Largest Unicode code point; sanitize maps anything above it to REPLACEMENT.
const uchar32_t MAX_CODE_POINT = 0x10FFFF;

bool isHighSurrogate(uchar16_t u)
{
	return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(uchar16_t u)
{
	return u >= 0xDC00 && u <= 0xDFFF;
}
bool isSurrogate(uchar32_t c)
{
	return c >= 0xD800 && c <= 0xDFFF;
}

// Surrogate values cannot stand alone as characters, and values above U+10FFFF are no characters,
// so both become U+FFFD; every other value is returned unchanged.
uchar32_t sanitize(uchar32_t c)
{
	return (c > MAX_CODE_POINT || isSurrogate(c)) ? REPLACEMENT : c;
}

// Stores one sanitized code point as a single unit below U+10000, or as a high and low surrogate
// pair above it.
void pushCodePoint(unit_string& units, uchar32_t c)
{
	c = sanitize(c);
	if (c < 0x10000)
	{
		units.push_back(static_cast<uchar16_t>(c));
	}
	else
	{
		// Example: U+1F600 minus 0x10000 is 0xF600; its top ten bits 0x3D give 0xD83D and its low
		// ten bits 0x200 give 0xDE00.
		c -= 0x10000;
		units.push_back(static_cast<uchar16_t>(0xD800 + (c >> 10)));
		units.push_back(static_cast<uchar16_t>(0xDC00 + (c & 0x3FF)));
	}
}

// Decodes one character at units[i] of well-formed text and advances i.
uchar32_t decodeAt(std::u16string_view units, size_t& i)
{
	uchar16_t u = units[i++];
	// A high surrogate followed by a low one joins into one code point and consumes two units;
	// anything else is returned as its single unit, so i always advances. Example: D83D DE00 gives
	// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
	if (isHighSurrogate(u) && i < units.size() && isLowSurrogate(units[i]))
	{
		uchar32_t c = 0x10000 + ((static_cast<uchar32_t>(u) - 0xD800) << 10) + (units[i] - 0xDC00);
		++i;
		return c;
	}
	return u;
}

// Finds a pattern in time linear in text and pattern (Knuth-Morris-Pratt).
// Scripts choose both, and comparing the pattern afresh at every position
// of a long text takes hours for a long pattern that almost matches.
// Matches fall on character boundaries: well-formed text never starts a
// pattern with the second half of a surrogate pair.
class CUnitSearch
{
public:
	//! The pattern must not be empty.
	explicit CUnitSearch(const unit_string& pattern) : Pattern(pattern), Border(pattern.size(), 0)
	{
		// Border[i] is the length of the longest proper prefix of Pattern that is also a suffix of
		// Pattern[0..i]; for "abab" it is 0, 0, 1, 2. A mismatch falls back to that border instead
		// of restarting, which keeps the build linear.
		for (size_t i = 1, k = 0; i < Pattern.size(); ++i)
		{
			while (k > 0 && Pattern[i] != Pattern[k])
				k = Border[k - 1];
			if (Pattern[i] == Pattern[k])
				++k;
			Border[i] = k;
		}
	}

	//! Where the first match at or after `from` starts, or npos.
	size_t next(const unit_string& text, size_t from) const
	{
		// k counts the pattern units matched so far and starts at zero on each call, so a match
		// must lie wholly at or after from.
		size_t k = 0;
		for (size_t i = from; i < text.size(); ++i)
		{
			// On a mismatch k falls back through the borders while i never moves backward.
			while (k > 0 && text[i] != Pattern[k])
				k = Border[k - 1];
			if (text[i] == Pattern[k])
				++k;
			// A full match ends at i, so it starts k - 1 units before it.
			if (k == Pattern.size())
				return i + 1 - k;
		}
		return unit_string::npos;
	}

private:
	// Held by reference, so the pattern must outlive the search; every caller passes a string that
	// lives through the whole search.
	const unit_string& Pattern;
	std::vector<size_t> Border; // longest proper border of each prefix
};

// The characters of a list, sorted and searched: a list as long as the text
// would make a scan of the list per character quadratic, and most lists are
// a few characters long, too short to pay for a table of a whole plane.
class CCharacterSet
{
public:
	explicit CCharacterSet(const ustring16& list)
	{
		// Each character is decoded, then the list is sorted and duplicates dropped, so holds can
		// binary-search.
		const std::u16string_view units = list.toUTF16_std();
		for (size_t i = 0; i < units.size();)
			Characters.push_back(decodeAt(units, i));
		std::sort(Characters.begin(), Characters.end());
		Characters.erase(std::unique(Characters.begin(), Characters.end()), Characters.end());
	}

	bool holds(uchar32_t c) const { return std::binary_search(Characters.begin(), Characters.end(), c); }

private:
	std::u32string Characters;
};

template <class Char> size_t lengthOf(const Char* text)
{
	// Counts elements up to the first zero; the terminator is not included.
	size_t n = 0;
	while (text[n])
		++n;
	return n;
}

// The string object that holds the units is counted as they are.
template <typename... Args> unit_string* newBody(Args&&... args)
{
	// The body object is taken from the counted pool. If the string constructor throws, the memory
	// goes back to the account and the exception is rethrown.
	void* memory = orv::allocateCounted(sizeof(unit_string));
	try
	{
		return new (memory) unit_string(std::forward<Args>(args)...);
	}
	catch (...)
	{
		orv::freeCounted(memory, sizeof(unit_string));
		throw;
	}
}

void deleteBody(unit_string* body)
{
	// A null body is an empty string that never allocated.
	if (!body)
		return;
	// Explicit destructor call and counted free, the reverse of newBody's placement new.
	body->~unit_string();
	orv::freeCounted(body, sizeof(unit_string));
}

} // namespace

unit_string& ustring16::units()
{
	unit_string* p = body();
	if (!p)
	{
		// The first write allocates the body; until then the string holds no heap memory.
		p = newBody();
		setBody(p);
	}
	return *p;
}

const unit_string& ustring16::units() const
{
	// Every empty string read through a const call shares this one static empty unit string, so
	// reading never allocates.
	static const unit_string none;
	const unit_string* p = body();
	return p ? *p : none;
}

ustring16::ustring16(const ustring16& other)
{
	// An empty source gives no body, so copies of empty strings allocate nothing.
	setBody(other.empty() ? nullptr : newBody(other.units()));
}

ustring16::ustring16(ustring16&& other) noexcept
{
	// The move takes the pointer and leaves the source bodiless, that is empty.
	setBody(other.body());
	other.setBody(nullptr);
}

ustring16& ustring16::operator=(const ustring16& other)
{
	if (this != &other)
	{
		// An existing body is reused and assigned into; a bodiless target gets a new body only
		// when there is something to copy.
		if (body())
			*body() = other.units();
		else if (!other.empty())
			setBody(newBody(other.units()));
	}
	return *this;
}

ustring16& ustring16::operator=(ustring16&& other) noexcept
{
	if (this != &other)
	{
		// The old body is freed before the other's pointer is taken; the self-check above stops a
		// self-move from freeing the body it would keep.
		deleteBody(body());
		setBody(other.body());
		other.setBody(nullptr);
	}
	return *this;
}

ustring16::~ustring16()
{
	deleteBody(body());
}

ustring16::ustring16(const char* utf8)
{
	if (utf8)
		appendUTF8(utf8, utf8 + std::strlen(utf8));
}

ustring16::ustring16(const char* data, u32 lengthInBytes)
{
	// With a length given, the bytes go through byte-order-mark detection rather than plain UTF-8.
	loadDataStream(data, lengthInBytes);
}

ustring16::ustring16(const uchar16_t* utf16)
{
	if (utf16)
		appendUTF16(utf16, utf16 + lengthOf(utf16));
}

ustring16::ustring16(const uchar16_t* utf16, u32 count)
{
	if (utf16)
		appendUTF16(utf16, utf16 + count);
}

ustring16::ustring16(const uchar32_t* utf32)
{
	if (utf32)
		appendUTF32(utf32, utf32 + lengthOf(utf32));
}

ustring16::ustring16(const wchar_t* text)
{
	if (!text)
		return;
	const size_t n = lengthOf(text);
	// With 32-bit wchar_t each element is one code point, sanitized by pushCodePoint. With 16-bit
	// wchar_t the elements are copied to units and passed through appendUTF16, so lone surrogates
	// are repaired.
	if (sizeof(wchar_t) == 4)
	{
		unit_string& Units = units();
		Units.reserve(n);
		for (size_t i = 0; i < n; ++i)
			pushCodePoint(Units, static_cast<uchar32_t>(text[i]));
	}
	else
	{
		const unit_string wide(text, text + n);
		appendUTF16(wide.data(), wide.data() + n);
	}
}

ustring16::ustring16(const stringc& utf8)
{
	appendUTF8(utf8.c_str(), utf8.c_str() + utf8.size());
}

// Delegates to the wchar_t constructor, so the same width rule applies.
ustring16::ustring16(const stringw& text) : ustring16(text.c_str())
{
}

ustring16::ustring16(const std::string& utf8)
{
	appendUTF8(utf8.data(), utf8.data() + utf8.size());
}

ustring16::ustring16(const std::u16string& utf16)
{
	appendUTF16(utf16.data(), utf16.data() + utf16.size());
}

ustring16::ustring16(const std::u32string& utf32)
{
	appendUTF32(utf32.data(), utf32.data() + utf32.size());
}

ustring16& ustring16::operator=(const char* utf8)
{
	// The body is created and cleared even for null, leaving an empty string.
	unit_string& Units = units();
	Units.clear();
	if (utf8)
		appendUTF8(utf8, utf8 + std::strlen(utf8));
	return *this;
}

void ustring16::appendUTF8(const char* begin, const char* end)
{
	unit_string& Units = units();
	const size_t start = Units.size();
	// A UTF-8 text never has more code units than bytes.
	Units.resize(start + static_cast<size_t>(end - begin));
	// out points at the newly grown tail; the library writes straight into it.
	uchar16_t* out = &Units[0] + start;
	try
	{
		// utf8to16 throws at the first invalid sequence. On success the string shrinks to the
		// units written. Example: "é" is two bytes but one unit, so two slots are grown and one is
		// kept.
		uchar16_t* last = utf8::utf8to16(begin, end, out);
		Units.resize(static_cast<size_t>(last - Units.data()));
		return;
	}
	catch (const utf8::exception&)
	{
	}
	// Rare path: rewrite the bytes with U+FFFD for every broken sequence.
	std::string repaired;
	repaired.reserve(static_cast<size_t>(end - begin) + 16);
	utf8::replace_invalid(begin, end, std::back_inserter(repaired), REPLACEMENT);
	// The tail is resized again from the repaired length, because each replacement takes three
	// bytes and can make the text longer than the input. out is re-based after the resize, so any
	// partial output from the failed attempt is overwritten.
	Units.resize(start + repaired.size());
	out = &Units[0] + start;
	// The repaired bytes are valid UTF-8, so the unchecked converter can be used.
	uchar16_t* last = utf8::unchecked::utf8to16(repaired.begin(), repaired.end(), out);
	Units.resize(static_cast<size_t>(last - Units.data()));
}

void ustring16::appendUTF16(const uchar16_t* begin, const uchar16_t* end)
{
	unit_string& Units = units();
	Units.reserve(Units.size() + static_cast<size_t>(end - begin));
	for (const uchar16_t* p = begin; p != end; ++p)
	{
		// A high surrogate directly followed by a low one is copied as a pair, and a surrogate of
		// either kind standing alone becomes U+FFFD. Example: D800 0041 becomes FFFD 0041.
		if (isHighSurrogate(*p) && p + 1 != end && isLowSurrogate(p[1]))
		{
			Units.push_back(p[0]);
			Units.push_back(p[1]);
			++p;
		}
		else if (isHighSurrogate(*p) || isLowSurrogate(*p))
		{
			Units.push_back(static_cast<uchar16_t>(REPLACEMENT));
		}
		else
		{
			Units.push_back(*p);
		}
	}
}

void ustring16::appendUTF32(const uchar32_t* begin, const uchar32_t* end)
{
	unit_string& Units = units();
	// One unit is reserved per code point; code points above U+FFFF add a second unit as they are
	// pushed.
	Units.reserve(Units.size() + static_cast<size_t>(end - begin));
	for (const uchar32_t* p = begin; p != end; ++p)
		pushCodePoint(Units, *p);
}

void ustring16::appendASCII(const char* text)
{
	unit_string& Units = units();
	// Each byte becomes the unit of the same value through unsigned char; callers pass digit text
	// from the number formatters.
	for (; *text; ++text)
		Units.push_back(static_cast<uchar16_t>(static_cast<unsigned char>(*text)));
}

ustring16& ustring16::loadDataStream(const char* data, size_t length)
{
	unit_string& Units = units();
	// The old content is cleared first, so any stream, even a null one, replaces it.
	Units.clear();
	if (!data)
		return *this;
	const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
	// UTF-32 LE first: its mark begins with the UTF-16 LE mark.
	if (length >= 4 && bytes[0] == 0xFF && bytes[1] == 0xFE && bytes[2] == 0 && bytes[3] == 0)
	{
		Units.reserve((length - 4) / 4);
		size_t i = 4;
		// Whole 4-byte units are read after the 4-byte mark, and 1 to 3 leftover bytes add one
		// U+FFFD. Example: 10 bytes read one code point at offset 4, stop at 8 and leave 2 bytes.
		for (; i + 4 <= length; i += 4)
			pushCodePoint(Units, readLE32(bytes + i));
		if (i != length)
			pushCodePoint(Units, REPLACEMENT);
	}
	else if (length >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0xFE && bytes[3] == 0xFF)
	{
		Units.reserve((length - 4) / 4);
		size_t i = 4;
		for (; i + 4 <= length; i += 4)
			pushCodePoint(Units, readBE32(bytes + i));
		if (i != length)
			pushCodePoint(Units, REPLACEMENT);
	}
	else if (length >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
	{
		// FF FE selects little-endian and FE FF big-endian.
		const bool little = bytes[0] == 0xFF;
		unit_string raw;
		raw.reserve((length - 2) / 2);
		size_t i = 2;
		for (; i + 2 <= length; i += 2)
			raw.push_back(static_cast<uchar16_t>(little ? readLE16(bytes + i) : readBE16(bytes + i)));
		appendUTF16(raw.data(), raw.data() + raw.size());
		// An odd final byte is half a unit and adds one U+FFFD after the text.
		if (i != length)
			pushCodePoint(Units, REPLACEMENT);
	}
	else if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
	{
		// The three-byte UTF-8 mark is skipped, not kept.
		appendUTF8(data + 3, data + length);
	}
	else
	{
		appendUTF8(data, data + length);
	}
	return *this;
}

std::string ustring16::toUTF8_std() const
{
	const unit_string& Units = units();
	// One code unit never needs more than three bytes.
	std::string out(Units.size() * 3, '\0');
	char* first = &out[0];
	try
	{
		// Converts in one pass into the oversized buffer, then trims to the bytes written.
		char* last = utf8::utf16to8(Units.begin(), Units.end(), first);
		out.resize(static_cast<size_t>(last - first));
		return out;
	}
	catch (const utf8::exception&)
	{
	}
	// Unreachable while the content stays well-formed; kept as a safe fallback.
	out.clear();
	size_t i = 0;
	while (i < Units.size())
		utf8::append(sanitize(decodeAt(Units, i)), std::back_inserter(out));
	return out;
}

stringc ustring16::toUTF8_s() const
{
	const std::string text = toUTF8_std();
	// The length is passed explicitly, so the stringc keeps every byte.
	return stringc(text.data(), static_cast<u32>(text.size()));
}

std::u32string ustring16::toUTF32_s() const
{
	const unit_string& Units = units();
	std::u32string out;
	// One code point per unit is an upper bound; surrogate pairs make the result shorter.
	out.reserve(Units.size());
	size_t i = 0;
	while (i < Units.size())
		out.push_back(sanitize(decodeAt(Units, i)));
	return out;
}

std::wstring ustring16::toWCHAR_std() const
{
	const unit_string& Units = units();
	if (sizeof(wchar_t) == 4)
	{
		std::wstring out;
		out.reserve(Units.size());
		size_t i = 0;
		while (i < Units.size())
			out.push_back(static_cast<wchar_t>(sanitize(decodeAt(Units, i))));
		return out;
	}
	// With 16-bit wchar_t the units are copied one to one, surrogate pairs included.
	return std::wstring(Units.begin(), Units.end());
}

stringw ustring16::toWCHAR_s() const
{
	const std::wstring text = toWCHAR_std();
	return stringw(text.data(), static_cast<u32>(text.size()));
}

u32 ustring16::size() const
{
	const unit_string& Units = units();
	size_t count = Units.size();
	// Each high surrogate directly followed by a low one takes one off the unit count. Example:
	// "a" and U+1F600 are three units with one pair, so the size is 2.
	for (size_t i = 0; i + 1 < Units.size(); ++i)
		if (isHighSurrogate(Units[i]) && isLowSurrogate(Units[i + 1]))
			--count;
	return static_cast<u32>(count);
}

size_t ustring16::unitOffset(u32 index) const
{
	const unit_string& Units = units();
	// Walks characters from the start. index == size() returns Units.size(), and anything beyond
	// returns npos. Example: for "a", U+1F600, "b", index 2 is unit offset 3.
	size_t i = 0;
	for (u32 n = 0; n < index; ++n)
	{
		if (i >= Units.size())
			return unit_string::npos;
		decodeAt(Units, i);
	}
	return i;
}

uchar32_t ustring16::charAt(u32 index) const
{
	const unit_string& Units = units();
	size_t i = unitOffset(index);
	// index == size() gives an offset equal to Units.size(), which is also past the end.
	if (i == unit_string::npos || i >= Units.size())
		return 0;
	return decodeAt(Units, i);
}

uchar32_t ustring16::lastChar() const
{
	const unit_string& Units = units();
	if (Units.empty())
		return 0;
	size_t i = Units.size() - 1;
	// Steps back over a final surrogate pair so decodeAt reads the whole character.
	if (i > 0 && isLowSurrogate(Units[i]) && isHighSurrogate(Units[i - 1]))
		--i;
	return decodeAt(Units, i);
}

bool ustring16::equalsn(const ustring16& other, u32 n) const
{
	const unit_string& Units = units();
	// Offsets past the end clamp to the whole string, and both prefixes must then have the same
	// unit length and equal units. Example: "abc" and "abd" with n = 2 both give offset 2 and
	// compare "ab", so they are equal; "ab" and "abc" with n = 3 give 2 and 3 and differ.
	size_t a = unitOffset(n);
	size_t b = other.unitOffset(n);
	if (a == unit_string::npos)
		a = Units.size();
	if (b == unit_string::npos)
		b = other.units().size();
	return a == b && Units.compare(0, a, other.units(), 0, b) == 0;
}

ustring16& ustring16::operator+=(const ustring16& other)
{
	return append(other);
}

ustring16& ustring16::operator+=(char c)
{
	// Widened with its sign: negative chars are no code point and become U+FFFD.
	return append(static_cast<uchar32_t>(static_cast<int>(c)));
}

ustring16& ustring16::operator+=(uchar32_t c)
{
	return append(c);
}

ustring16& ustring16::operator+=(short number)
{
	// Every integer overload widens to long long or unsigned long long and ends in one of the two
	// formatters below.
	return *this += static_cast<long long>(number);
}
ustring16& ustring16::operator+=(unsigned short number)
{
	return *this += static_cast<unsigned long long>(number);
}
ustring16& ustring16::operator+=(int number)
{
	return *this += static_cast<long long>(number);
}
ustring16& ustring16::operator+=(unsigned int number)
{
	return *this += static_cast<unsigned long long>(number);
}
ustring16& ustring16::operator+=(long number)
{
	return *this += static_cast<long long>(number);
}
ustring16& ustring16::operator+=(unsigned long number)
{
	return *this += static_cast<unsigned long long>(number);
}

ustring16& ustring16::operator+=(long long number)
{
	// The formatter writes into a fixed buffer sized for the widest value, and its characters are
	// appended one unit per byte.
	char text[orv::INTEGER_TEXT_SIZE];
	orv::formatSigned(number, text);
	appendASCII(text);
	return *this;
}

ustring16& ustring16::operator+=(unsigned long long number)
{
	char text[orv::INTEGER_TEXT_SIZE];
	orv::formatUnsigned(number, text);
	appendASCII(text);
	return *this;
}

ustring16& ustring16::operator+=(double number)
{
	char text[orv::DECIMAL_TEXT_SIZE];
	orv::formatDecimal(number, text);
	appendASCII(text);
	return *this;
}

ustring16 ustring16::operator+(const ustring16& other) const
{
	ustring16 result;
	// Two empty operands return a bodiless result without allocating.
	if (empty() && other.empty())
		return result;
	unit_string& sum = result.units();
	sum.reserve(units().size() + other.units().size());
	sum = units();
	sum += other.units();
	return result;
}

ustring16& ustring16::append(uchar32_t c)
{
	unit_string& Units = units();
	pushCodePoint(Units, c);
	return *this;
}

ustring16& ustring16::append(const ustring16& other)
{
	// Appending an empty string never gives a bodiless target a body.
	if (!other.empty())
		units() += other.units();
	return *this;
}

ustring16& ustring16::append(const ustring16& other, u32 length)
{
	unit_string& Units = units();
	// end is the unit offset just past the first length characters of other, or all of other when
	// it is shorter.
	size_t end = other.unitOffset(length);
	if (end == unit_string::npos)
		end = other.units().size();
	Units.append(other.units(), 0, end);
	return *this;
}

void ustring16::reserve(u32 count)
{
	unit_string& Units = units();
	// Clamped to the limit, so a huge count never reserves more than EL_STRING_UNITS units.
	Units.reserve(std::min<u64>(count, orv::limitOf(orv::EL_STRING_UNITS)));
}

s32 ustring16::findFirst(uchar32_t c) const
{
	return findNext(c, 0);
}

s32 ustring16::findNext(uchar32_t c, u32 startPos) const
{
	const unit_string& Units = units();
	size_t i = unitOffset(startPos);
	if (i == unit_string::npos)
		return -1;
	// index is the character number of unit offset i, starting from startPos and rising by one as
	// decodeAt moves i past each character.
	for (s32 index = static_cast<s32>(startPos); i < Units.size(); ++index)
		if (decodeAt(Units, i) == c)
			return index;
	return -1;
}

s32 ustring16::findLast(uchar32_t c, s32 start) const
{
	const unit_string& Units = units();
	s32 found = -1;
	size_t i = 0;
	for (s32 index = 0; i < Units.size(); ++index)
	{
		// Scans forward from the start, keeps the latest match and stops once past start; a
		// negative start never stops the scan.
		if (start >= 0 && index > start)
			break;
		if (decodeAt(Units, i) == c)
			found = index;
	}
	return found;
}

s32 ustring16::find(const ustring16& str, u32 start) const
{
	const unit_string& Units = units();
	if (str.units().empty())
		return -1;
	size_t i = unitOffset(start);
	if (i == unit_string::npos)
		return -1;
	// The match is found in units and turned back into a character index by decoding from the
	// start offset up to it.
	const size_t at = CUnitSearch(str.units()).next(Units, i);
	if (at == unit_string::npos)
		return -1;
	s32 index = static_cast<s32>(start);
	for (; i < at; ++index)
		decodeAt(Units, i);
	return index;
}

u32 ustring16::count(const ustring16& str) const
{
	if (str.units().empty())
		return 0;
	const CUnitSearch search(str.units());
	u32 found = 0;
	// Each search resumes past the whole match, so occurrences do not overlap. Example: "aaaa"
	// holds "aa" twice, at 0 and 2.
	for (size_t at = search.next(units(), 0); at != unit_string::npos;
		 at = search.next(units(), at + str.units().size()))
		++found;
	return found;
}

ustring16 ustring16::subString(u32 begin, u32 length) const
{
	const unit_string& Units = units();
	ustring16 result;
	const size_t from = unitOffset(begin);
	// A begin past the end or a zero length gives an empty string.
	if (from == unit_string::npos || length == 0)
		return result;
	size_t to = from;
	// to advances one whole character at a time and stops at the end, so length is clipped.
	for (u32 n = 0; n < length && to < Units.size(); ++n)
		decodeAt(Units, to);
	result.units().assign(Units, from, to - from);
	return result;
}

ustring16& ustring16::replace(uchar32_t toReplace, uchar32_t replaceWith)
{
	ustring16 from, to;
	from.append(toReplace);
	// An invalid replaceWith is stored by append as U+FFFD.
	to.append(replaceWith);
	// An invalid code point to look for is stored nowhere: nothing matches.
	if (sanitize(toReplace) != toReplace)
		return *this;
	return replace(from, to);
}

ustring16& ustring16::replace(const ustring16& toReplace, const ustring16& replaceWith)
{
	unit_string& Units = units();
	if (toReplace.units().empty())
		return *this;
	const CUnitSearch search(toReplace.units());
	unit_string result;
	result.reserve(Units.size());
	size_t i = 0;
	// Each match copies the text before it and then the replacement, and the search resumes after
	// the match, so inserted text is never searched again. Example: "aaa" with "aa" replaced by
	// "b" gives "ba".
	for (size_t at; (at = search.next(Units, i)) != unit_string::npos; i = at + toReplace.units().size())
	{
		result.append(Units, i, at - i);
		result += replaceWith.units();
	}
	result.append(Units, i, unit_string::npos);
	// The swap keeps the body object and hands the old units to result, which frees them on
	// return.
	Units.swap(result);
	return *this;
}

ustring16& ustring16::remove(uchar32_t c)
{
	// As in replace, an invalid code point never occurs in the content, so nothing is removed.
	if (sanitize(c) != c)
		return *this;
	ustring16 text;
	text.append(c);
	return remove(text);
}

ustring16& ustring16::remove(const ustring16& toRemove)
{
	return replace(toRemove, ustring16());
}

ustring16& ustring16::removeChars(const ustring16& characters)
{
	unit_string& Units = units();
	const CCharacterSet set(characters);
	unit_string result;
	result.reserve(Units.size());
	size_t i = 0;
	while (i < Units.size())
	{
		const size_t from = i;
		// Each character is decoded to test membership, and its one or two units are copied only
		// when it is not in the set.
		if (!set.holds(decodeAt(Units, i)))
			result.append(Units, from, i - from);
	}
	Units.swap(result);
	return *this;
}

ustring16& ustring16::trim(const ustring16& whitespace)
{
	const CCharacterSet set(whitespace);
	unit_string& Units = units();
	// Code unit offsets of the first kept character and past the last.
	size_t begin = unit_string::npos;
	size_t end = 0;
	for (size_t i = 0; i < Units.size();)
	{
		const size_t at = i;
		// Characters in the set are skipped. begin is set at the first kept character and end
		// moves past each kept one, so set characters inside the text stay. Example: "  ab " gives
		// begin 2 and end 4, keeping "ab".
		if (set.holds(decodeAt(Units, i)))
			continue;
		if (begin == unit_string::npos)
			begin = at;
		end = i;
	}
	if (begin == unit_string::npos)
		*this = ustring16();
	else
		Units = Units.substr(begin, end - begin);
	return *this;
}

ustring16& ustring16::erase(u32 index)
{
	unit_string& Units = units();
	size_t from = unitOffset(index);
	// index == size() points past the last character, so nothing is erased.
	if (from == unit_string::npos || from >= Units.size())
		return *this;
	size_t to = from;
	// decodeAt moves to past one whole character, so a surrogate pair is erased as one.
	decodeAt(Units, to);
	Units.erase(from, to - from);
	return *this;
}

ustring16& ustring16::validate()
{
	unit_string old;
	// The swap empties the body, and appending the old units through appendUTF16 rebuilds them
	// with lone surrogates replaced.
	old.swap(units());
	appendUTF16(old.data(), old.data() + old.size());
	return *this;
}

ustring16& ustring16::insert(uchar32_t c, u32 pos)
{
	ustring16 text;
	text.append(c);
	return insert(text, pos);
}

ustring16& ustring16::insert(const ustring16& str, u32 pos)
{
	unit_string& Units = units();
	const size_t at = unitOffset(pos);
	// A pos beyond size() gives npos and leaves the string unchanged.
	if (at != unit_string::npos)
		Units.insert(at, str.units());
	return *this;
}

} // end namespace core
} // end namespace irr
