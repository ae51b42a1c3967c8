/*
 * Turns a composed picture into driver textures for an image, either whole or as a grid of pieces,
 * and keeps the scene's bounds of texture count and picture memory in step with what the image
 * holds. createTextures composes the picture, narrows the driver's limits to the caller's, and
 * shrinks the pieces until each is an allowed size. It then takes count and bytes from the bounds,
 * makes every texture, and only afterwards releases the old ones. A failure at any step therefore
 * leaves the previous textures and bounds as they were, and the destructor gives back what the
 * last successful call took.
 */
#include "scene/CImage.h"

#include <algorithm>
#include <string>

#include <IImage.h>
#include <ILogger.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include "base/Bound.h"
#include "base/Refusal.h"
#include "base/packet.h"
#include "scene/ISceneHost.h"
#include "scene/SceneBounds.h"
#include "scene/picture/ImageSizeGuard.h"
#include "scene/picture/PictureCopy.h"
#include "scene/TextureLayout.h"
#include "world/CConsumerRegistry.h"

namespace orv {

using irr::video::IImage;
using irr::video::ITexture;

namespace {

// What the driver takes, narrowed to what the caller wants.
STextureLimits usableLimits(irr::video::IVideoDriver* driver, const STextureLimits& wanted)
{
	STextureLimits limits;
	// A feature is used only when the driver has it and the caller allows it.
	limits.NonPowerOfTwo = driver->queryFeature(irr::video::EVDF_TEXTURE_NPOT) && wanted.NonPowerOfTwo;
	limits.NonSquare = driver->queryFeature(irr::video::EVDF_TEXTURE_NSQUARE) && wanted.NonSquare;
	// The width stands for both edges; 0 is no bound.
	limits.MaxEdge = driver->getMaxTextureSize().Width;
	// The smaller nonzero edge wins: a driver edge of 8192 and a wanted edge of 2048 give 2048,
	// while a wanted edge of 0 keeps the driver's 8192.
	if (wanted.MaxEdge != 0 && (limits.MaxEdge == 0 || wanted.MaxEdge < limits.MaxEdge))
		limits.MaxEdge = wanted.MaxEdge;
	return limits;
}

// The textures of the picture laid out so, row by row, into `made`; false
// when the driver refused one (those made before it stay in `made`).
bool makeTextures(irr::video::IVideoDriver* driver, IImage* picture, const STextureLayout& layout,
	const irr::io::path& name, irr::core::array<ITexture*>& made)
{
	// A picture that needs neither splitting nor padding is uploaded as it is, without making a
	// piece picture.
	if (!layout.isSplit() && !layout.isPadded(picture->getDimension()))
	{
		ITexture* texture = driver->addTexture(name, picture);
		if (texture)
			made.push_back(texture);
		return texture != nullptr;
	}
	for (irr::u32 row = 0; row < layout.Rows; ++row)
		for (irr::u32 column = 0; column < layout.Columns; ++column)
		{
			IImage* piece = createPiecePicture(driver, picture, layout.PieceSize, column, row);
			// A piece that cannot be made counts as a refused texture; a piece that was made is
			// dropped once the driver has been asked for its texture.
			ITexture* texture = piece ? driver->addTexture(name, piece) : nullptr;
			if (piece)
				piece->drop();
			// Stopping here leaves the textures made so far in `made`, for the caller to remove.
			if (!texture)
				return false;
			made.push_back(texture);
		}
	return true;
}

} // namespace

CImage::CImage(irr::IrrlichtDevice* device, const irr::core::ustring16& name, SSceneBounds& bounds)
	: Device(device)
	, Name(name)
	, Bounds(bounds)
{
}

CImage::~CImage()
{
	Bounds.Textures.give(Textures.size());
	removeTextures(Textures);
	Bounds.Pictures.give(TextureBytes);
}

const CBound& CImage::getPictures() const
{
	return Bounds.Pictures;
}

ITexture* CImage::getTexture(irr::u32 index) const
{
	return index < Textures.size() ? Textures[index] : nullptr;
}

void CImage::warn(const char* what) const
{
	reportRefusal("core", std::string(what) + " \"" + Name.toUTF8_std() + "\"");
}

void CImage::removeTextures(irr::core::array<ITexture*>& textures)
{
	// Without a driver the pointers are only forgotten, not removed from it.
	irr::video::IVideoDriver* driver = Device ? Device->getVideoDriver() : nullptr;
	if (driver)
		for (irr::u32 i = 0; i < textures.size(); ++i)
			driver->removeTexture(textures[i]);
	textures.clear();
}

void CImage::reportPicturesFull() const
{
	Bounds.Pictures.refuse("Pictures hold all the memory they may (" +
		std::to_string(Bounds.Pictures.getLimit() >> 20) + " MiB); \"" + Name.toUTF8_std() +
		"\" and further pictures get no textures.");
}

bool CImage::createTextures()
{
	return createTextures(STextureLimits());
}

bool CImage::createTextures(const STextureLimits& wanted)
{
	if (!Device || !Device->getVideoDriver())
		return false;
	IImage* picture = compose();
	if (!picture)
		return false;
	const bool made = createTextures(picture, wanted);
	picture->drop();
	return made;
}

bool CImage::createTextures(IImage* picture, const STextureLimits& wanted)
{
	irr::video::IVideoDriver* driver = Device ? Device->getVideoDriver() : nullptr;
	if (!driver || !picture)
		return false;
	STextureLimits limits = usableLimits(driver, wanted);

	const irr::core::dimension2du pictureSize = picture->getDimension();
	// A picture without pixel data, or of a size not allowed, gets no textures whatever the
	// layout.
	const bool usable = hasPixelData(picture) && isImageSizeAllowed(pictureSize.Width, pictureSize.Height);
	STextureLayout layout = computeTextureLayout(pictureSize, limits);
	// A driver that pads to powers of two makes the largest picture's one
	// texture (4096 x 1536) larger than a picture may be: pieces of half
	// the edge each fit.
	while (usable && !isImageSizeAllowed(layout.PieceSize.Width, layout.PieceSize.Height) &&
		std::max(layout.PieceSize.Width, layout.PieceSize.Height) > 1)
	{
		// Halves the longest piece edge and lays out again: a 4096-wide piece gives a MaxEdge of
		// 2048. The loop stops at an allowed piece or at an edge of 1.
		limits.MaxEdge = std::max(layout.PieceSize.Width, layout.PieceSize.Height) / 2;
		layout = computeTextureLayout(pictureSize, limits);
	}
	if (!usable || !isImageSizeAllowed(layout.PieceSize.Width, layout.PieceSize.Height))
	{
		warn("Image too large; it gets no textures:");
		return false;
	}

	// The new textures are held beside the old ones until they replace them,
	// each at what it holds resident.
	const irr::u64 pieces = irr::u64(layout.Rows) * layout.Columns;
	// Example: 2 columns by 1 row of 2048 x 2048 pieces pass 2 * 2048 * 2048 * 4 = 33554432 bytes
	// to residentPictureBytes, plus twice the per-texture overhead.
	const std::size_t bytes = static_cast<std::size_t>(
		residentPictureBytes(pieces * layout.PieceSize.Width * layout.PieceSize.Height * 4) +
		pieces * Bounds.TextureHeldBytes);
	// The count is taken first and given back if the bytes are refused, so any refusal leaves both
	// bounds as they were.
	if (!Bounds.Textures.take(pieces))
	{
		Bounds.Textures.refuse("Pictures hold all the textures they may (" +
			std::to_string(Bounds.Textures.getLimit()) + "); \"" + Name.toUTF8_std() +
			"\" and further pictures get no textures.");
		return false;
	}
	if (!Bounds.Pictures.take(bytes))
	{
		Bounds.Textures.give(pieces);
		reportPicturesFull();
		return false;
	}

	irr::core::array<ITexture*> made;
	// Every texture of the image gets the same driver name, built from the image's name.
	const bool complete = makeTextures(driver, picture, layout, irr::core::stringc("CImage_") + Name.toUTF8_s(), made);
	if (!complete)
	{
		warn("The video driver refused the textures of image");
		// Undoes the partial textures and both bounds, leaving the old textures in place.
		removeTextures(made);
		Bounds.Pictures.give(bytes);
		Bounds.Textures.give(pieces);
		return false;
	}

	// The old textures go only now that their replacements exist.
	Bounds.Textures.give(Textures.size());
	removeTextures(Textures);
	Bounds.Pictures.give(TextureBytes);
	TextureBytes = bytes;
	Textures = made;
	Size = pictureSize;
	PieceSize = layout.PieceSize;
	PieceColumns = layout.Columns;
	PieceRows = layout.Rows;

	// Consumers hear the name only after the new textures and sizes are in place.
	if (ISceneHost* host = getSceneHost())
	{
		net::packet data = net::packet::fromText(Name);
		host->getConsumers().notifyConsumers(1, data);
	}
	return true;
}

} // namespace orv
