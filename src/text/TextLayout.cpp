#include "text/TextLayout.h"

#include <algorithm>
#include <vector>

#include <IGUIFont.h>

namespace orv {

namespace {

irr::u64 measuredCharacters = 0;

const wchar_t* const ELLIPSIS = L"...";
const char32_t REPLACEMENT = 0xFFFD;

// The next code point of the text from `at`, which moves past it; a lone
// surrogate reads as U+FFFD.
char32_t nextCodePoint(std::u16string_view text, std::size_t& at)
{
	const char16_t unit = text[at++];
	if (unit < 0xD800 || unit > 0xDFFF)
		return unit;
	if (unit < 0xDC00 && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF)
	{
		const char16_t low = text[at++];
		return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
	}
	return REPLACEMENT;
}

// Widths as the GUI measures them: a character's own width, and the kerning
// of a pair when it widens it. Irrlicht measures a word whole and the space
// before it apart, so a line measured here is never narrower than Irrlicht
// finds it, and Irrlicht keeps each line whole.
class CWidths
{
public:
	explicit CWidths(irr::gui::IGUIFont* font) : Font(font) {}

	irr::s32 of(char32_t c, char32_t previous) const
	{
		if (!Font)
			return 0;
		++measuredCharacters;
		const wchar_t text[2] = {static_cast<wchar_t>(c), 0};
		irr::s32 width = static_cast<irr::s32>(Font->getDimension(text).Width);
		if (previous)
		{
			const wchar_t before = static_cast<wchar_t>(previous);
			width += std::max(0, Font->getKerningWidth(&text[0], &before));
		}
		return width;
	}

private:
	irr::gui::IGUIFont* Font;
};

// The lines laid out so far; the last one is the line being filled.
class CLines
{
public:
	CLines(irr::gui::IGUIFont* font, const SShownTextBox& box) : Widths(font), Box(box) {}

	//! Whether the box has room for another line.
	bool canBreak() const { return Result.Lines < Box.Lines; }

	void breakLine()
	{
		Result.Text.append(L'\n');
		++Result.Lines;
		LineStart = Result.Text.size();
		LineWidth = 0;
		CharWidths.clear();
		Space = NO_SPACE;
		Previous = 0;
	}

	//! Adds a character that is not a line break; false when the box has no
	//! room for it (the layout ends there).
	bool add(char32_t c)
	{
		irr::s32 width = Widths.of(c, Previous);
		if (!fits(width))
		{
			if (!canBreak())
				return false;
			// The space a line breaks at is not shown.
			if (c == U' ')
			{
				breakLine();
				return true;
			}
			if (Space != NO_SPACE)
				breakAtSpace();
			// A word longer than the line breaks inside it.
			if (!fits(width))
			{
				if (!canBreak())
					return false;
				breakLine();
			}
		}
		if (c == U' ')
			Space = Result.Text.size();
		Result.Text.append(static_cast<wchar_t>(c));
		CharWidths.push_back(width);
		LineWidth += width;
		Previous = c;
		return true;
	}

	//! The last line ends in "...", characters giving way to it as far as the width asks.
	void endInEllipsis()
	{
		irr::s32 dots = 0;
		for (const wchar_t* dot = ELLIPSIS; *dot; ++dot)
			dots += Widths.of(static_cast<char32_t>(*dot), 0);
		while (!CharWidths.empty() && LineWidth + dots > Box.Width)
		{
			LineWidth -= CharWidths.back();
			CharWidths.pop_back();
			Result.Text.erase(Result.Text.size() - 1);
		}
		Result.Text.append(ELLIPSIS);
		Result.Cut = true;
	}

	SLaidOutText& result() { return Result; }

private:
	static constexpr irr::u32 NO_SPACE = 0xFFFFFFFFu;

	// An empty line takes any character, so the layout always moves on.
	bool fits(irr::s32 width) const
	{
		if (Result.Text.size() == LineStart)
			return true;
		return LineWidth + width <= Box.Width && CharWidths.size() < Box.LineCharacters;
	}

	// The line ends at its last space; what follows the space begins the next line.
	void breakAtSpace()
	{
		const std::size_t carried = Space + 1 - LineStart;
		Result.Text[Space] = L'\n';
		++Result.Lines;
		LineStart = Space + 1;
		CharWidths.erase(CharWidths.begin(), CharWidths.begin() + static_cast<std::ptrdiff_t>(carried));
		LineWidth = 0;
		for (irr::s32 width : CharWidths)
			LineWidth += width;
		Space = NO_SPACE;
	}

	CWidths Widths;
	const SShownTextBox& Box;
	SLaidOutText Result;
	irr::u32 LineStart = 0;
	irr::s32 LineWidth = 0;
	// What each character of the line being filled added to its width.
	std::vector<irr::s32> CharWidths;
	// The last space of the line being filled, in Result.Text.
	irr::u32 Space = NO_SPACE;
	char32_t Previous = 0;
};

} // namespace

SLaidOutText layOutText(irr::gui::IGUIFont* font, std::u16string_view text, const SShownTextBox& box, bool goesOn)
{
	CLines lines(font, box);
	SLaidOutText& result = lines.result();
	std::size_t at = 0;
	bool cut = false;
	while (at < text.size())
	{
		const std::size_t from = at;
		const char32_t c = nextCodePoint(text, at);
		const irr::u32 units = static_cast<irr::u32>(at - from);
		if (result.CharactersRead + units > box.Characters)
		{
			cut = true;
			result.CutAtCharacters = true;
			break;
		}
		result.CharactersRead += units;
		if (c == 0)
		{
			at = text.size();
			break;
		}
		if (c == U'\r' || c == U'\n')
		{
			if (c == U'\r' && at < text.size() && text[at] == u'\n')
				++at;
			if (!lines.canBreak())
			{
				// A break that ends the text leaves only an empty line unshown.
				cut = at < text.size();
				break;
			}
			lines.breakLine();
			continue;
		}
		if (!lines.add(c))
		{
			cut = true;
			break;
		}
	}
	if (cut || goesOn)
		lines.endInEllipsis();
	return result;
}

irr::u64 countMeasuredCharacters()
{
	return measuredCharacters;
}

} // namespace orv
