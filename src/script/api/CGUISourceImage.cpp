/*
 * Draws one rectangle of a texture it holds a reference to; setImage grabs it and the destructor
 * drops it. With a waiting name and no texture, each draw looks the name up in the engine's cache
 * and takes the first texture once it is there. Every draw first asks the scene's image batch for
 * drawing time over the pixels it covers, and skips the image when refused.
 */
#include "script/api/CGUISourceImage.h"

#include <IGUIEnvironment.h>
#include <ISceneManager.h>
#include <IrrlichtDevice.h>
#include <ITexture.h>
#include <IVideoDriver.h>

#include "base/ScreenPixels.h"
#include "scene/CImage.h"
#include "scene/CImageBatch.h"
#include "scene/ISceneHost.h"

namespace orv::gui {

CGUISourceImage::CGUISourceImage(irr::gui::IGUIEnvironment* environment, irr::gui::IGUIElement* parent, irr::s32 id,
	const irr::core::recti& rectangle)
	: irr::gui::IGUIImage(environment, parent, id, rectangle)
{
}

CGUISourceImage::~CGUISourceImage()
{
	if (Texture)
		Texture->drop();
}

void CGUISourceImage::setImage(irr::video::ITexture* image)
{
	// Grabbed before the old one is dropped, so setting the texture already held never frees it.
	if (image)
		image->grab();
	if (Texture)
		Texture->drop();
	Texture = image;
}

irr::core::recti CGUISourceImage::getDrawnRect() const
{
	if (!Texture)
		return irr::core::recti();
	const irr::core::recti whole(irr::core::position2di(0, 0), irr::core::dimension2di(Texture->getOriginalSize()));
	if (SourceRect.getArea() == 0)
		return whole;
	irr::core::recti drawn(SourceRect);
	// A reversed rectangle is put in order, then cut to the texture: (50, 50)-(10, 10) on a 64×32
	// texture draws (10, 10)-(50, 32).
	drawn.repair();
	drawn.clipAgainst(whole);
	return drawn;
}

void CGUISourceImage::takeWaitingTexture()
{
	// Looked up by name: the image belongs to the engine's cache, which may
	// be gone before the element.
	ISceneHost* host = getSceneHost();
	CImage* image = host ? host->getCachedImage(WaitingName) : nullptr;
	irr::video::ITexture* texture = image ? image->getTexture(0) : nullptr;
	if (!texture)
		return;
	setImage(texture);
	WaitingName = irr::core::ustring16();
	setRelativePosition(
		irr::core::recti(getRelativePosition().UpperLeftCorner, irr::core::dimension2di(texture->getOriginalSize())));
}

bool CGUISourceImage::takeDrawingTime(const irr::core::recti& source) const
{
	ISceneHost* host = getSceneHost();
	CImageBatch* batch = host && host->getDevice() ? CImageBatch::find(host->getDevice()->getSceneManager()) : nullptr;
	// With no batch to ask, the image is drawn.
	if (!batch)
		return true;
	// A scaled image fills the whole element; an unscaled one covers only the source's size from
	// the upper-left corner.
	const irr::core::recti covered = ScaleImage ? AbsoluteRect
												: irr::core::recti(AbsoluteRect.UpperLeftCorner, source.getSize());
	return batch->takeScreenImage(
		pixelsWithin(covered, drawableArea(Environment->getVideoDriver()->getScreenSize(), &AbsoluteClippingRect)));
}

void CGUISourceImage::draw()
{
	if (!IsVisible)
		return;
	if (!Texture && !WaitingName.empty())
		takeWaitingTexture();
	const irr::core::recti source = getDrawnRect();
	if (Texture && source.getArea() > 0 && takeDrawingTime(source))
	{
		irr::video::IVideoDriver* driver = Environment->getVideoDriver();
		if (ScaleImage)
		{
			const irr::video::SColor colors[4] = {Color, Color, Color, Color};
			driver->draw2DImage(Texture, AbsoluteRect, source, &AbsoluteClippingRect, colors, UseAlphaChannel);
		}
		else
		{
			driver->draw2DImage(
				Texture, AbsoluteRect.UpperLeftCorner, source, &AbsoluteClippingRect, Color, UseAlphaChannel);
		}
	}
	// Children are drawn even when the image itself is skipped.
	IGUIElement::draw();
}

} // namespace orv::gui
