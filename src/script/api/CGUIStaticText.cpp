/*
 * Wraps a script's text in a backdrop that holds Irrlicht's static text, made on the first setText
 * that has a GUI environment. Every text counts its characters and shown lines into totals shared
 * by all texts. setText cuts the text to what the per-text and shared character bounds leave, then
 * showText shows only the lines the shared bound leaves. The destructor gives both counts back,
 * and each kind of cut is reported once.
 */
#include "script/api/CGUIStaticText.h"

#include <IGUIEnvironment.h>
#include <IGUIStaticText.h>

#include <algorithm>
#include <string>

#include "base/Refusal.h"
#include "script/api/CGUITextBackdrop.h"
#include "script/api/GUIBounds.h"
#include "script/bindings/ScriptLimits.h"
#include "text/ShownText.h"

namespace orv::gui {

namespace {

const irr::video::SColor OPAQUE_BLACK(0xFF000000);

// What a text keeps of the one asked for: the characters of one text, and
// what is left of those of all texts beside the other texts. Each text is
// laid out and drawn line by line every frame.
irr::core::ustring16 keptText(const irr::core::ustring16& text, std::size_t heldBefore)
{
	const SClientLimits& limits = script::activeScriptLimits();
	const std::size_t most = limits.size(EL_GUI_TEXT_CHARACTERS);
	const std::size_t all = limits.size(EL_GUI_TEXTS_CHARACTERS);
	// This text's own characters are taken out of the count, so replacing a text is not charged
	// for the one it replaces.
	const std::size_t others = countGUITextCharacters() - heldBefore;
	// With 100 per text, 1000 in all and 950 held by others, room is min(100, 50) = 50; others
	// past all leave room 0.
	const std::size_t room = std::min(most, all - std::min(all, others));
	// A text of no more units than that has no more characters either.
	if (text.size_raw() <= room)
		return text;
	irr::core::ustring16 kept = text.subString(0, static_cast<irr::u32>(room));
	// A text with more units than room but no more characters is left whole, and nothing is
	// reported.
	if (kept.size_raw() == text.size_raw())
		return text;
	// Room equals the per-text bound only when the shared one left at least as much.
	if (room == most)
		reportRefusalOnce("script", "script: GUI text",
			"A GUI text of more than " + std::to_string(most) + " characters keeps its first " + std::to_string(most) +
				".");
	else
		reportRefusalOnce("script", "script: GUI texts",
			"GUI texts hold " + std::to_string(all) +
				" characters together, the most they may; a new text keeps what fits.");
	return kept;
}

} // namespace

CGUIStaticText::CGUIStaticText(const irr::core::ustring16& text, const irr::core::recti& rectangle)
	: TextRect(rectangle)
{
	Position = rectangle.UpperLeftCorner;
	// TextRect is already set in the initialiser list, because setText sizes the backdrop by it.
	setText(text);
	if (irr::gui::IGUIStaticText* element = getTextElement())
	{
		element->setOverrideColor(OPAQUE_BLACK);
		element->enableOverrideColor(true);
	}
}

CGUITextBackdrop* CGUIStaticText::getBackdrop() const
{
	// Only this class makes the element, always of this kind.
	return static_cast<CGUITextBackdrop*>(getElement());
}

irr::gui::IGUIStaticText* CGUIStaticText::getTextElement() const
{
	const CGUITextBackdrop* backdrop = getBackdrop();
	return backdrop ? backdrop->getTextElement() : nullptr;
}

CGUIStaticText::~CGUIStaticText()
{
	// Both counts go from what this text held to zero, freeing them for other texts.
	noteGUITextCharacters(HeldCharacters, 0);
	noteGUITextLines(HeldLines, 0);
}

void CGUIStaticText::setText(const irr::core::ustring16& text)
{
	Text = keptText(text, HeldCharacters);
	const std::size_t held = Text.size();
	// Counted even when no environment lets the element be made.
	noteGUITextCharacters(HeldCharacters, held);
	HeldCharacters = held;
	irr::gui::IGUIEnvironment* environment = getGUIEnvironment();
	if (!environment)
		return;
	// Later calls reuse the backdrop's text element; only the first call with an environment makes
	// one.
	irr::gui::IGUIStaticText* element = getTextElement();
	if (!element)
	{
		CGUITextBackdrop* backdrop = new CGUITextBackdrop(environment, TextRect);
		replaceElement(backdrop);
		// The environment's root and the wrapper hold it.
		backdrop->drop();
		element = backdrop->getTextElement();
	}
	showText(environment, element);
}

void CGUIStaticText::showText(irr::gui::IGUIEnvironment* environment, irr::gui::IGUIStaticText* element)
{
	// Every line is drawn every frame: all texts share the lines they show.
	SShownTextLimits limits = getShownTextLimits();
	const std::size_t mostLines = script::activeScriptLimits().size(EL_GUI_TEXTS_SHOWN_LINES);
	const std::size_t others = countGUITextLines() - HeldLines;
	// With 200 lines in all, 190 shown by others and 30 wanted, room is 10, so the text is crowded
	// and shows 10.
	const std::size_t room = mostLines - std::min(mostLines, others);
	const bool crowded = room < limits.Lines;
	limits.Lines = static_cast<irr::u32>(std::min<std::size_t>(limits.Lines, room));
	SLaidOutText shown;
	// With no line left the element shows nothing, and a nonempty text counts as cut.
	if (limits.Lines > 0)
	{
		shown = setShownText(environment, element, Text, limits);
	}
	else
	{
		element->setText(L"");
		shown.Lines = 0;
		shown.Cut = !Text.empty();
	}
	noteGUITextLines(HeldLines, shown.Lines);
	HeldLines = shown.Lines;
	// Reported only when the shared lines were short and the cut fell at a line, not at
	// characters.
	if (crowded && shown.Cut && !shown.CutAtCharacters)
		reportRefusalOnce("script", "script: GUI text lines",
			"GUI texts show " + std::to_string(mostLines) +
				" lines together, the most they may; a new text shows what fits of them.");
}

irr::video::SColor CGUIStaticText::getColor() const
{
	const irr::gui::IGUIStaticText* element = getTextElement();
	return element ? element->getOverrideColor() : OPAQUE_BLACK;
}

void CGUIStaticText::setColor(const irr::video::SColor& color)
{
	if (irr::gui::IGUIStaticText* element = getTextElement())
	{
		element->setOverrideColor(color);
		element->enableOverrideColor(true);
	}
}

irr::video::SColor CGUIStaticText::getBackgroundColor() const
{
	const CGUITextBackdrop* backdrop = getBackdrop();
	return backdrop ? backdrop->getBackgroundColor() : OPAQUE_BLACK;
}

void CGUIStaticText::setBackgroundColor(const irr::video::SColor& color)
{
	if (CGUITextBackdrop* backdrop = getBackdrop())
		backdrop->setBackgroundColor(color);
}

bool CGUIStaticText::getBackground() const
{
	const CGUITextBackdrop* backdrop = getBackdrop();
	return backdrop && backdrop->isDrawBackgroundEnabled();
}

void CGUIStaticText::setBackground(bool draw)
{
	if (CGUITextBackdrop* backdrop = getBackdrop())
		backdrop->setDrawBackground(draw);
}

bool CGUIStaticText::getBorder() const
{
	const irr::gui::IGUIStaticText* element = getTextElement();
	return element && element->isDrawBorderEnabled();
}

void CGUIStaticText::setBorder(bool draw)
{
	if (irr::gui::IGUIStaticText* element = getTextElement())
		element->setDrawBorder(draw);
}

void CGUIStaticText::setAlignment(irr::gui::EGUI_ALIGNMENT horizontal, irr::gui::EGUI_ALIGNMENT vertical)
{
	if (irr::gui::IGUIStaticText* element = getTextElement())
		element->setTextAlignment(horizontal, vertical);
}

} // namespace orv::gui
