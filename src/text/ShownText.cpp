/*
 * Fits texts to the GUI elements, tooltips and message boxes that show them. A box is worked out
 * from the room available, the font's line height and the shown-text limits, giving a width, a
 * line count and character bounds. The text and box go to layOutText, and the laid-out text is set
 * on the element or returned. Texts longer than the character limit are reported before layout.
 */
#include "text/ShownText.h"

#include <algorithm>
#include <string>

#include <IGUIButton.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>

#include "base/Limits.h"
#include "base/Refusal.h"

namespace orv {

using irr::gui::IGUIFont;
using irr::gui::IGUISkin;

namespace {

// The pixels between a line of a static text and the next, as Irrlicht's
// static text steps them.
irr::s32 lineHeightOf(IGUIFont* font)
{
	// Without a font the line height is 1, so the line count equals the height in pixels before
	// the limits cap it.
	if (!font)
		return 1;
	return std::max<irr::s32>(1, static_cast<irr::s32>(font->getDimension(L"A").Height) + font->getKerningHeight());
}

irr::s32 textMargin(const IGUISkin* skin)
{
	return skin ? skin->getSize(irr::gui::EGDS_TEXT_DISTANCE_X) : 0;
}

// A box of the given room, its lines what the height holds within the limits.
SShownTextBox boxOf(IGUIFont* font, irr::s32 width, irr::s32 height, const SShownTextLimits& limits)
{
	SShownTextBox box;
	box.Width = width;
	// A height of 50 with 16-pixel lines holds 3 lines. A zero or negative height still yields 1.
	const irr::u32 held = static_cast<irr::u32>(std::max<irr::s32>(1, height / lineHeightOf(font)));
	// Capped by the limits' line count but never below one line.
	box.Lines = std::max<irr::u32>(1, std::min(held, limits.Lines));
	box.Characters = limits.Characters;
	box.LineCharacters = limits.LineCharacters;
	return box;
}

void noteLongText(const irr::core::ustring16& text, const SShownTextLimits& limits)
{
	if (text.size_raw() <= limits.Characters)
		return;
	reportRefusalOnce("core", "text: shown",
		"A text of " + std::to_string(text.size_raw()) + " characters is longer than a place on screen shows (" +
			std::to_string(limits.Characters) + " characters, " + std::to_string(limits.Lines) +
			" lines); its head is shown.");
}

} // namespace

SShownTextLimits getShownTextLimits()
{
	return {static_cast<irr::u32>(limitOf(EL_SHOWN_TEXT_CHARACTERS)),
		static_cast<irr::u32>(limitOf(EL_SHOWN_TEXT_LINES)), static_cast<irr::u32>(limitOf(EL_SHOWN_LINE_CHARACTERS))};
}

IGUIFont* getElementFont(irr::gui::IGUIEnvironment* gui, const irr::gui::IGUIElement* element)
{
	if (!element)
		return nullptr;
	// Only static texts and buttons have a font of their own. Every other element type uses the
	// skin's default font.
	switch (element->getType())
	{
	case irr::gui::EGUIET_STATIC_TEXT:
		return static_cast<const irr::gui::IGUIStaticText*>(element)->getActiveFont();
	case irr::gui::EGUIET_BUTTON:
		return static_cast<const irr::gui::IGUIButton*>(element)->getActiveFont();
	default:
		break;
	}
	IGUISkin* skin = gui ? gui->getSkin() : nullptr;
	return skin ? skin->getFont() : nullptr;
}

SShownTextBox getElementBox(
	irr::gui::IGUIEnvironment* gui, const irr::gui::IGUIElement* element, const SShownTextLimits& limits)
{
	// A null element gets a box of zero width and one line.
	if (!element)
		return boxOf(nullptr, 0, 0, limits);
	const irr::core::recti& room = element->getRelativePosition();
	const IGUISkin* skin = gui ? gui->getSkin() : nullptr;
	// The skin's horizontal text distance is taken off both sides of the element's relative width.
	return boxOf(getElementFont(gui, element), room.getWidth() - 2 * textMargin(skin), room.getHeight(), limits);
}

SLaidOutText setShownText(irr::gui::IGUIEnvironment* gui, irr::gui::IGUIElement* element,
	const irr::core::ustring16& text, const SShownTextLimits& limits)
{
	if (!element)
		return SLaidOutText();
	// The report comes before layout, so it reflects the text as given, not the head that is
	// shown.
	noteLongText(text, limits);
	SLaidOutText shown = layOutText(
		getElementFont(gui, element), text.toUTF16_std(), getElementBox(gui, element, limits));
	// The element receives the laid-out text, not the original.
	element->setText(shown.Text.c_str());
	return shown;
}

irr::core::stringw shownLine(IGUIFont* font, const irr::core::ustring16& text, irr::s32 width)
{
	// A height of 0 gives a single line, so the text is fitted to one line of the given width.
	return layOutText(font, text.toUTF16_std(), boxOf(font, width, 0, getShownTextLimits())).Text;
}

irr::core::stringw shownToolTip(irr::gui::IGUIEnvironment* gui, const irr::core::ustring16& text)
{
	IGUISkin* skin = gui ? gui->getSkin() : nullptr;
	IGUIFont* font = skin ? skin->getFont(irr::gui::EGDF_TOOLTIP) : nullptr;
	// The root element's rectangle serves as the screen. Without a GUI environment it is empty,
	// giving zero width and one line.
	const irr::core::recti screen = gui ? gui->getRootGUIElement()->getAbsolutePosition() : irr::core::recti();
	const SShownTextLimits limits = getShownTextLimits();
	noteLongText(text, limits);
	return layOutText(
		font, text.toUTF16_std(), boxOf(font, screen.getWidth() - 2 * textMargin(skin), screen.getHeight(), limits))
		.Text;
}

irr::gui::IGUIWindow* addShownMessageBox(irr::gui::IGUIEnvironment* gui, const irr::core::ustring16& caption,
	const irr::core::ustring16& text, bool modal, irr::s32 flags, irr::gui::IGUIElement* parent, irr::s32 id,
	const SShownTextLimits& limits, bool textGoesOn)
{
	if (!gui)
		return nullptr;
	IGUISkin* skin = gui->getSkin();
	IGUIFont* font = skin ? skin->getFont() : nullptr;
	// The box grows with its text up to these, and its text breaks its lines within them.
	const irr::s32 width = skin ? skin->getSize(irr::gui::EGDS_MESSAGE_BOX_MAX_TEXT_WIDTH) - 2 * textMargin(skin) : 0;
	const irr::s32 height = skin ? skin->getSize(irr::gui::EGDS_MESSAGE_BOX_MAX_TEXT_HEIGHT) : 0;
	noteLongText(text, limits);
	const SLaidOutText shown = layOutText(font, text.toUTF16_std(), boxOf(font, width, height, limits), textGoesOn);
	IGUIFont* captionFont = skin ? skin->getFont(irr::gui::EGDF_WINDOW) : nullptr;
	// The caption is fitted to one line of the text's width in the window font.
	return gui->addMessageBox(
		shownLine(captionFont, caption, width).c_str(), shown.Text.c_str(), modal, flags, parent, id, nullptr);
}

} // namespace orv
