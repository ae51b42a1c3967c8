#pragma once
// Every text the client shows reaches the screen through here: an element's
// text, an item of a list or a combo box, a tab's caption, a tool tip and a
// message box each take what their room shows of the text, laid out by
// text/TextLayout.h within the ledger's rows, while the whole text stays
// where it is kept (a package's description, a string table, a script's
// text). What a text costs on screen, in its layout and in every frame that
// draws it, follows what is shown of it.

#include <IGUIElement.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIWindow.h>
#include <irrString.h>

#include "base/ustring16.h"
#include "text/TextLayout.h"

namespace orv {

//! The most one text shows on screen, however much room it has.
struct SShownTextLimits
{
	irr::u32 Characters;
	irr::u32 Lines;
	//! Characters of one line.
	irr::u32 LineCharacters;
};

//! The ledger's bounds of a text on screen.
SShownTextLimits getShownTextLimits();

//! The font the element of the environment draws its text with: a static
//! text's or a button's own, else the skin's.
irr::gui::IGUIFont* getElementFont(irr::gui::IGUIEnvironment* gui, const irr::gui::IGUIElement* element);

//! The room of an element's text: its width less the margins a static text
//! keeps inside a border (whether or not it draws one), and the lines its
//! height holds (one at least), within the limits.
SShownTextBox getElementBox(
	irr::gui::IGUIEnvironment* gui, const irr::gui::IGUIElement* element, const SShownTextLimits& limits);

//! The element shows what its room shows of the text. A text longer than the
//! limits' characters says so once a session (the refusal kind "text: shown").
//! Returns what the layout did.
SLaidOutText setShownText(irr::gui::IGUIEnvironment* gui, irr::gui::IGUIElement* element,
	const irr::core::ustring16& text, const SShownTextLimits& limits = getShownTextLimits());

//! The first line of the text as `width` pixels of the font show it: an item
//! of a list or a combo box, a tab's caption.
irr::core::stringw shownLine(irr::gui::IGUIFont* font, const irr::core::ustring16& text, irr::s32 width);

//! The text as a tool tip shows it, which sizes itself to its text, on the
//! environment's screen.
irr::core::stringw shownToolTip(irr::gui::IGUIEnvironment* gui, const irr::core::ustring16& text);

//! Irrlicht's message box, its caption one line and its text what the box's
//! largest room shows (`textGoesOn`: the text given is the head of a longer one).
irr::gui::IGUIWindow* addShownMessageBox(irr::gui::IGUIEnvironment* gui, const irr::core::ustring16& caption,
	const irr::core::ustring16& text, bool modal, irr::s32 flags, irr::gui::IGUIElement* parent, irr::s32 id,
	const SShownTextLimits& limits = getShownTextLimits(), bool textGoesOn = false);

} // namespace orv
