// The one way texts reach the screen: what a box shows of a text fits its
// width and its lines, is the head of the text, and costs what is shown
// (characters measured), whatever the text holds; Irrlicht's static text then
// keeps each line whole. Through the TrueType font and Irrlicht's built-in
// font alike.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "FontTestSupport.h"
#include "base/Refusal.h"
#include "text/ShownText.h"
#include "text/TextLayout.h"

using irr::core::ustring16;
using namespace orv;
using namespace orv::test;

namespace {

// A text made of `count` copies of one UTF-16 unit.
std::u16string repeated(char16_t unit, std::size_t count)
{
	return std::u16string(count, unit);
}

// `count` characters from [first, first + span), one after the other, as UTF-16.
std::u16string cycling(char32_t first, char32_t span, std::size_t count)
{
	// Code points are collected as UTF-32 and converted once, so any above 0xFFFF become surrogate
	// pairs. For example, cycling(0x1F600, 64, 100000) yields 200000 units.
	std::u32string points;
	for (std::size_t i = 0; i < count; ++i)
		points += static_cast<char32_t>(first + i % span);
	return std::u16string(ustring16(points).toUTF16_std());
}

std::u16string words(std::size_t count)
{
	std::u16string out;
	for (std::size_t i = 0; i < count; ++i)
		out += i % 3 ? u"word " : u"lengthier ";
	return out;
}

// Hebrew letters, each with two combining marks.
std::u16string rightToLeftWithMarks(std::size_t letters)
{
	std::u16string out;
	for (std::size_t i = 0; i < letters; ++i)
	{
		// Letters cycle through 27 code points from U+05D0, and each is followed by two marks.
		// Each letter therefore takes three units: 300000 letters make 900000 units.
		out += static_cast<char16_t>(0x05D0 + i % 27);
		out += u"\u0301\u05B8";
	}
	return out;
}

std::u16string lines(std::size_t count, const std::u16string& breakUnits = u"\n")
{
	std::u16string out;
	for (std::size_t i = 0; i < count; ++i)
		out += (i ? breakUnits : u"") + u"line";
	return out;
}

std::vector<std::u32string> splitLines(const irr::core::stringw& shown)
{
	// The result starts with one empty line and each '\n' adds another. An empty shown text
	// therefore counts as one line, and n breaks give n + 1 lines.
	std::vector<std::u32string> out(1);
	for (irr::u32 i = 0; i < shown.size(); ++i)
	{
		if (shown[i] == L'\n')
			out.emplace_back();
		else
			out.back() += static_cast<char32_t>(shown[i]);
	}
	return out;
}

irr::s32 widthOf(irr::gui::IGUIFont* font, const std::u32string& line)
{
	// Each code point is narrowed to a wchar_t and the line is measured with the font's own
	// getDimension, the same measure the layout is held to.
	const std::wstring wide(line.begin(), line.end());
	return static_cast<irr::s32>(font->getDimension(wide.c_str()).Width);
}

// Whether the shown text, without its "...", is the head of the text: every
// character in order, a line break standing for a break of the text, for the
// space a line broke at, or for nothing where a word was too long for a line.
::testing::AssertionResult isHeadOf(const SLaidOutText& shown, const std::u16string& text)
{
	const std::u32string original = ustring16(text).toUTF32_s();
	std::u32string laidOut(shown.Text.c_str(), shown.Text.c_str() + shown.Text.size());
	if (shown.Cut)
	{
		if (laidOut.size() < 3 || laidOut.compare(laidOut.size() - 3, 3, U"...") != 0)
			return ::testing::AssertionFailure() << "a cut text does not end in \"...\"";
		laidOut.resize(laidOut.size() - 3);
	}
	// i walks the original text and j walks what is shown. A shown break consumes a CR LF pair, a
	// lone CR, an LF or a space from the text, or nothing. For "abcd efgh" shown as "abcd\nefgh",
	// the break consumes the space.
	std::size_t i = 0;
	for (std::size_t j = 0; j < laidOut.size(); ++j)
	{
		if (laidOut[j] == U'\n')
		{
			if (i < original.size() && original[i] == U'\r')
				i += i + 1 < original.size() && original[i + 1] == U'\n' ? 2 : 1;
			else if (i < original.size() && (original[i] == U'\n' || original[i] == U' '))
				++i;
			continue;
		}
		if (i >= original.size() || original[i] != laidOut[j])
			return ::testing::AssertionFailure() << "character " << j << " of what is shown is not the text's";
		++i;
	}
	return ::testing::AssertionSuccess();
}

class TextLayoutTest : public NullDeviceFontTest
{
protected:
	struct SFontChoice
	{
		const char* name;
		irr::gui::IGUIFont* font;
	};

	void SetUp() override
	{
		NullDeviceFontTest::SetUp();
		trueType = create(DEJAVU_SANS, 14);
		ASSERT_NE(trueType, nullptr);
		// The built-in font belongs to the GUI environment, so only the TrueType font is dropped
		// in TearDown.
		fonts = {{"TrueType", trueType}, {"built-in", device->getGUIEnvironment()->getBuiltInFont()}};
	}
	void TearDown() override
	{
		if (trueType)
			trueType->drop();
		NullDeviceFontTest::TearDown();
	}

	irr::gui::CGUIFreetypeFont* trueType = nullptr;
	std::vector<SFontChoice> fonts;
};

} // namespace

TEST_F(TextLayoutTest, WhatIsShownFitsItsBoxIsTheTextsHeadAndCostsWhatIsShown)
{
	struct SText
	{
		const char* name;
		std::u16string text;
	};
	const std::size_t MiB = 1u << 20;
	// The texts run from over a megabyte down to empty; the cost checks below must hold whatever
	// the size.
	const SText texts[] = {
		{"one word of 1 MiB", repeated(u'a', MiB)},
		{"1.4 M CJK characters", cycling(0x4E00, 0x5000, 1400000)},
		{"right-to-left with combining marks", rightToLeftWithMarks(300000)},
		{"words", words(200000)},
		{"lines", lines(100000)},
		{"CR LF lines", lines(1000, u"\r\n")},
		{"characters beyond 16 bits", cycling(0x1F600, 64, 100000)},
		{"a NUL inside", u"before\0after"},
		{"short", u"Crates fall; the arrow keys walk the hero."},
		{"empty", u""},
	};
	struct SBox
	{
		const char* name;
		SShownTextBox box;
	};
	// Width in pixels, lines, characters and, when given, characters per line, as the checks below
	// read them through Width, Lines, Characters and LineCharacters.
	const SBox boxes[] = {
		{"a panel", {454, 9, 4096}},
		{"one pixel wide", {1, 128, 4096}},
		{"no room at all", {0, 1, 4096}},
		{"one line of few characters", {10000, 1, 10}},
		{"lines of few characters", {10000, 64, 4096, 16}},
	};
	for (const SFontChoice& font : fonts)
		for (const SBox& box : boxes)
			for (const SText& text : texts)
			{
				SCOPED_TRACE(std::string(font.name) + ", " + box.name + ", " + text.name);
				const irr::u64 before = countMeasuredCharacters();
				const SLaidOutText shown = layOutText(font.font, text.text, box.box);
				// The characters read, and the three dots of "...".
				EXPECT_LE(countMeasuredCharacters() - before, box.box.Characters + 3u);
				EXPECT_LE(shown.CharactersRead, box.box.Characters);
				EXPECT_LE(shown.Lines, box.box.Lines);
				const std::vector<std::u32string> laidOut = splitLines(shown.Text);
				EXPECT_EQ(laidOut.size(), shown.Lines);
				for (const std::u32string& line : laidOut)
				{
					std::u32string characters = line;
					// On a cut text, the "..." on the last line does not count against the
					// per-line character limit.
					if (shown.Cut && &line == &laidOut.back())
						characters.resize(characters.size() - 3);
					// A character wider than the box takes a line alone.
					if (characters.size() > 1)
					{
						EXPECT_LE(widthOf(font.font, line), box.box.Width);
					}
					EXPECT_LE(characters.size(), box.box.LineCharacters);
				}
				EXPECT_TRUE(isHeadOf(shown, text.text));
				// Stopping at a NUL is not a cut. In "before\0after" the NUL is unit 6, so reading
				// ends with CharactersRead at 7. CharactersRead counts UTF-16 units, as
				// text.size() does.
				const bool whole = shown.CharactersRead == text.text.size() ||
					(!text.text.empty() && text.text.find(u'\0') == shown.CharactersRead - 1);
				EXPECT_EQ(shown.Cut, !whole);
			}
}

TEST_F(TextLayoutTest, EachBoundHoldsJustPastIt)
{
	// Wide enough for any line of these texts.
	const irr::s32 WIDE = 1 << 30;
	struct Case
	{
		const char* what;
		std::u16string text;
		SShownTextBox box;
		irr::u32 lines;
		bool cut;
	};
	// A surrogate pair counts two units: 50 pairs make 100 and fit, 51 make 102 and are cut. Going
	// past a line's character limit moves to a new line instead of cutting, so 11 x's give 2
	// lines. A final break opens no seventeenth line.
	const Case cases[] = {
		{"characters, just within", repeated(u'x', 100), {WIDE, 1, 100}, 1, false},
		{"characters, just past", repeated(u'x', 101), {WIDE, 1, 100}, 1, true},
		{"a pair counts two, just within", cycling(0x1F600, 1, 50), {WIDE, 1, 100}, 1, false},
		{"a pair counts two, just past", cycling(0x1F600, 1, 51), {WIDE, 1, 100}, 1, true},
		{"lines, just within", lines(16), {WIDE, 16, 4096}, 16, false},
		{"lines, just past", lines(17), {WIDE, 16, 4096}, 16, true},
		{"a break that ends the text leaves no line", lines(16) + u"\n", {WIDE, 16, 4096}, 16, false},
		{"a line's characters, just within", repeated(u'x', 10), {WIDE, 4, 4096, 10}, 1, false},
		{"a line's characters, just past", repeated(u'x', 11), {WIDE, 4, 4096, 10}, 2, false},
		{"a line's characters break at a space", u"xxxx xxxxxx", {WIDE, 4, 4096, 10}, 2, false},
	};
	for (const SFontChoice& font : fonts)
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::string(font.name) + ": " + c.what);
			const SLaidOutText shown = layOutText(font.font, c.text, c.box);
			EXPECT_EQ(shown.Lines, c.lines);
			EXPECT_EQ(shown.Cut, c.cut);
			EXPECT_TRUE(isHeadOf(shown, c.text));
		}

	// The width: a word that just fits takes one line, one character more breaks it.
	for (const SFontChoice& font : fonts)
	{
		SCOPED_TRACE(font.name);
		// fits is the exact pixel width of the word. One pixel less must break inside the word,
		// since it has no space to break at.
		const irr::s32 fits = widthOf(font.font, U"abcdefgh");
		EXPECT_EQ(layOutText(font.font, u"abcdefgh", {fits, 4, 4096}).Lines, 1u);
		EXPECT_EQ(layOutText(font.font, u"abcdefgh", {fits - 1, 4, 4096}).Lines, 2u);
		// Words break at the last space that fits, which is not shown.
		EXPECT_EQ(layOutText(font.font, u"abcd efgh", {fits, 4, 4096}).Text, irr::core::stringw(L"abcd\nefgh"));
		// "..." takes the place of what it needs on the last line.
		const SLaidOutText cut = layOutText(font.font, u"abcdefgh ijkl", {fits, 1, 4096});
		EXPECT_TRUE(cut.Cut);
		EXPECT_LE(widthOf(font.font, splitLines(cut.Text)[0]), fits);
	}
}

TEST_F(TextLayoutTest, IrrlichtsStaticTextKeepsEachLineWhole)
{
	irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
	const std::u16string texts[] = {
		repeated(u'a', 100000), words(5000), cycling(0x4E00, 0x5000, 20000), rightToLeftWithMarks(2000)};
	// Rooms include one that is a single pixel wide and 2000 tall.
	const irr::core::recti rooms[] = {{0, 0, 460, 160}, {0, 0, 1, 2000}, {0, 0, 200, 600}};
	for (const SFontChoice& font : fonts)
		for (const irr::core::recti& room : rooms)
			for (const std::u16string& text : texts)
			{
				SCOPED_TRACE(std::string(font.name) + ", " + std::to_string(room.getWidth()) + " px wide");
				irr::gui::IGUIStaticText* element = gui->addStaticText(L"", room, false, true);
				element->setOverrideFont(font.font);
				const SLaidOutText shown = setShownText(gui, element, ustring16(text));
				// A line's height is that of "A" plus the font's kerning height. If the static
				// text wrapped any line again, its text height would exceed shown.Lines times
				// this.
				const irr::s32 lineHeight = static_cast<irr::s32>(font.font->getDimension(L"A").Height) +
					font.font->getKerningHeight();
				EXPECT_EQ(element->getTextHeight(), static_cast<irr::s32>(shown.Lines) * lineHeight);
				// The lines fit the room's height, or there is one line when the room is shorter
				// than a line.
				EXPECT_LE(static_cast<irr::s32>(shown.Lines) * lineHeight, std::max(lineHeight, room.getHeight()));
				element->remove();
			}
}

TEST_F(TextLayoutTest, ATextLongerThanAnyPlaceShowsSaysSoOnce)
{
	irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
	// limits.Characters caps any text shown, whatever the box allows.
	const SShownTextLimits limits = getShownTextLimits();
	struct Case
	{
		const char* what;
		std::size_t characters;
		unsigned long lines;
	};
	const Case cases[] = {
		{"just within", limits.Characters, 0},
		{"just past", limits.Characters + 1, 1},
		{"far past", 1u << 20, 1},
	};
	const auto linesSaying = [this](const std::string& words) {
		unsigned long found = 0;
		for (const std::string& line : log.lines)
			found += line.find(words) != std::string::npos;
		return found;
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		forgetRefusals();
		log.lines.clear();
		// Tall and wide enough for every character the limits let it show.
		irr::gui::IGUIStaticText* element = gui->addStaticText(L"", {0, 0, 1 << 20, 1 << 20}, false, true);
		const irr::u64 before = countMeasuredCharacters();
		// Two over-long texts in a row each count a refusal, so 2 per case, but the log line
		// appears only once.
		setShownText(gui, element, ustring16(repeated(u'a', c.characters)));
		setShownText(gui, element, ustring16(repeated(u'b', c.characters)));
		// Each of the two calls may measure at most the limit plus the three dots.
		EXPECT_LE(countMeasuredCharacters() - before, 2 * (limits.Characters + 3u));
		EXPECT_EQ(countRefusals("text: shown"), 2 * c.lines);
		EXPECT_EQ(linesSaying("is longer than a place on screen shows"), c.lines);
		std::wstring shown(element->getText());
		// With the breaks removed, the shown length is the text or the limit, whichever is
		// smaller, plus 3 for the dots when the text was cut.
		shown.erase(std::remove(shown.begin(), shown.end(), L'\n'), shown.end());
		EXPECT_EQ(shown.size(), std::min<std::size_t>(c.characters, limits.Characters) + (c.lines ? 3 : 0));
		element->remove();
	}
}
