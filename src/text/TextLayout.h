#pragma once
// Line breaking of a text for the screen, in one pass over what is shown: each
// character is measured once through the font, lines break at the last space
// that fits or, in a word longer than the line, at the character that does not
// fit (or that a line of its characters has no place for), and the layout
// stops at the lines and characters its box shows. Its
// cost follows what is shown, never what the text holds; Irrlicht's own line
// breaking, which grows with the square of a word's length, then only ever
// meets lines that fit.

#include <string_view>

#include <irrString.h>
#include <irrTypes.h>

namespace irr::gui {
class IGUIFont;
}

namespace orv {

//! The room a text is laid out in.
struct SShownTextBox
{
	//! Pixels a line may take; a character wider than that alone still takes a line of its own.
	irr::s32 Width = 0;
	//! Lines shown, the text's own line breaks counted.
	irr::u32 Lines = 1;
	//! Characters (UTF-16 code units, line breaks included) of the text read; none beyond them is measured.
	irr::u32 Characters = 0;
	//! Characters (code points) one line holds, however narrow they are.
	irr::u32 LineCharacters = 0xFFFFFFFFu;
};

//! What a layout gives and what it cost.
struct SLaidOutText
{
	//! The lines that are shown, joined by '\n'; the last ends in "..." when the text was cut.
	irr::core::stringw Text;
	irr::u32 Lines = 1;
	//! Characters (UTF-16 code units) of the text read, each measured once at most.
	irr::u32 CharactersRead = 0;
	//! Part of the text is not shown.
	bool Cut = false;
	//! The box's characters ended the layout, not its lines.
	bool CutAtCharacters = false;
};

//! The text as the box shows it, measured through the font (no font: every
//! character takes no room). `goesOn` says that the text given is the head
//! of a longer one, which makes the layout end in "..." too. A NUL ends the
//! text, as it ends Irrlicht's wide strings; CR LF, CR and LF each break a
//! line.
SLaidOutText layOutText(
	irr::gui::IGUIFont* font, std::u16string_view text, const SShownTextBox& box, bool goesOn = false);

//! Characters every layout has measured through a font since the program
//! started: the work shown texts cost, which tests count.
irr::u64 countMeasuredCharacters();

} // namespace orv
