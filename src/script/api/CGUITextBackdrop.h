#pragma once
// What a script's text stands on: an element of the text's rectangle that
// fills its background, holding Irrlicht's static text as its one child.
// Irrlicht's text fills its background straight through the driver, where
// no allowance asks; the backdrop fills it through the skin, which prices
// it against the frame's drawing time like every other fill of the GUI.

#include <IGUIElement.h>
#include <SColor.h>

namespace irr::gui {
class IGUIStaticText;
} // namespace irr::gui

namespace orv::gui {

class CGUITextBackdrop : public irr::gui::IGUIElement
{
public:
	//! Adds the backdrop to the environment's root and an empty static text
	//! over the whole of it, which never fills its own background.
	CGUITextBackdrop(irr::gui::IGUIEnvironment* environment, const irr::core::recti& rectangle);

	irr::gui::IGUIStaticText* getTextElement() const { return Text; }

	bool isDrawBackgroundEnabled() const { return DrawBackground; }
	void setDrawBackground(bool draw) { DrawBackground = draw; }
	//! As Irrlicht's text answers it: the skin's face colour once drawn
	//! without one set.
	irr::video::SColor getBackgroundColor() const { return Color; }
	void setBackgroundColor(irr::video::SColor color);

	void draw() override;

private:
	irr::gui::IGUIStaticText* Text;
	bool DrawBackground = false;
	bool ColorSet = false;
	irr::video::SColor Color;
};

} // namespace orv::gui
