/*
 * Wraps a script's image. setImage looks the name up through the scene host. When the image has a
 * texture, or its picture is waiting, it builds a new source-image element under the GUI root and
 * hands it to the wrapper with replaceElement. The source rectangle and the shown name are read
 * through that element, so without one they answer empty.
 */
#include "script/api/CGUIImage.h"

#include <IGUIEnvironment.h>
#include <ITexture.h>

#include "scene/CImage.h"
#include "scene/ISceneHost.h"
#include "script/api/CGUISourceImage.h"

namespace orv::gui {

CGUISourceImage* CGUIImage::getImageElement() const
{
	// Only this class makes the element, always of this kind.
	return static_cast<CGUISourceImage*>(getElement());
}

irr::core::recti CGUIImage::getSourceRect() const
{
	const CGUISourceImage* element = getImageElement();
	return element ? element->getSourceRect() : irr::core::recti(0, 0, 0, 0);
}

void CGUIImage::setSourceRect(const irr::core::recti& rectangle)
{
	if (CGUISourceImage* element = getImageElement())
		element->setSourceRect(rectangle);
}

irr::core::ustring16 CGUIImage::getImage() const
{
	return getImageElement() ? ShownName : irr::core::ustring16();
}

void CGUIImage::setImage(const irr::core::ustring16& name)
{
	// Only a found image skips a repeat; a name that was not found is looked up again on every
	// call.
	if (HasImage && ImageName == name)
		return;
	ISceneHost* host = getSceneHost();
	CImage* image = host ? host->findImageNow(name) : nullptr;
	HasImage = image != nullptr;
	ImageName = name;
	irr::video::ITexture* texture = image ? image->getTexture(0) : nullptr;
	// A picture that waits for its turn is shown once its texture comes.
	const bool waiting = !texture && image && host->isPictureWaiting(image);
	irr::gui::IGUIEnvironment* environment = getGUIEnvironment();
	if ((!texture && !waiting) || !environment)
		return;

	// A waiting element starts at size zero and takes the texture's size when it comes; a 64×32
	// texture at Position (10, 20) gives (10, 20)-(74, 52).
	const irr::core::dimension2di size = texture ? irr::core::dimension2di(texture->getOriginalSize())
												 : irr::core::dimension2di(0, 0);
	CGUISourceImage* element = new CGUISourceImage(
		environment, environment->getRootGUIElement(), -1, irr::core::recti(Position, size));
	if (texture)
		element->setImage(texture);
	else
		element->setWaitingImage(name);
	element->setUseAlphaChannel(true);
	replaceElement(element);
	ShownName = name;
	// The environment's root holds it now, besides the wrapper.
	element->drop();
}

} // namespace orv::gui
