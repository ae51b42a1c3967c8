/*
 * Draws a text's background through the skin, then its child static text.
 */
#include "script/api/CGUITextBackdrop.h"

#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>

namespace orv::gui {

CGUITextBackdrop::CGUITextBackdrop(irr::gui::IGUIEnvironment* environment, const irr::core::recti& rectangle)
	: irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, environment, environment->getRootGUIElement(), -1, rectangle)
{
	// The child sits at (0, 0) with the backdrop's size, word-wraps, and has no border and no fill
	// of its own.
	Text = environment->addStaticText(
		L"", irr::core::recti(irr::core::position2di(0, 0), rectangle.getSize()), false, true, this, -1, false);
	Color = Text->getBackgroundColor();
}

void CGUITextBackdrop::setBackgroundColor(irr::video::SColor color)
{
	Color = color;
	ColorSet = true;
}

void CGUITextBackdrop::draw()
{
	if (!IsVisible)
		return;
	irr::gui::IGUISkin* skin = Environment->getSkin();
	if (DrawBackground && skin)
	{
		// Until a colour is set, each draw takes the skin's current face colour.
		if (!ColorSet)
			Color = skin->getColor(irr::gui::EGDC_3D_FACE);
		skin->draw2DRectangle(this, Color, AbsoluteRect, &AbsoluteClippingRect);
	}
	irr::gui::IGUIElement::draw();
}

} // namespace orv::gui
