/*
 * Builds a tiled image's picture from a tileset image and one byte per tile: setMap stores the map
 * and sizes the image at once, and compose checks the map and the pictures' room, composes the
 * tileset, copies its tiles into a cleared picture and counts the pixels remade.
 */
#include "scene/CTiledImage.h"

#include <IImage.h>
#include <IrrlichtDevice.h>

#include "base/Bound.h"
#include "scene/SceneBounds.h"
#include "scene/picture/ImageSizeGuard.h"
#include "scene/picture/PictureCopy.h"

namespace orv {

using irr::s64;

void CTiledImage::setMap(CImage* tileset, irr::u32 tileWidth, irr::u32 tileHeight, irr::u32 columns, irr::u32 rows,
	const std::vector<irr::u8>& tiles)
{
	Tileset = tileset;
	TileWidth = tileWidth;
	TileHeight = tileHeight;
	Columns = columns;
	Rows = rows;
	Tiles = tiles;
	irr::core::dimension2du size(0, 0);
	computeTiledImageSize(tileWidth, tileHeight, columns, rows, size);
	setSize(size);
}

irr::video::IImage* CTiledImage::compose()
{
	RemadePixels = 0;
	// Composing stays true while the tileset composes, so a chain of tilesets that leads back to
	// this image gets null instead of recursing.
	if (Composing || !Tileset || Tiles.empty() || !isTileByteCountValid(Tiles.size(), Columns, Rows))
		return nullptr;
	irr::core::dimension2du size;
	if (!computeTiledImageSize(TileWidth, TileHeight, Columns, Rows, size))
	{
		// Checked before anything is composed or allocated.
		warn("Tile map too large or without size; it is not composed:");
		return nullptr;
	}

	// Nothing is decoded or composed for a map the pictures have no room
	// for: its tileset and its own picture would both be held a while.
	if (!getPictures().fits(residentPictureBytes(irr::u64(size.Width) * size.Height * 4)))
	{
		reportPicturesFull();
		return nullptr;
	}

	Composing = true;
	irr::video::IImage* tilesetPicture = Tileset->compose();
	Composing = false;
	if (!tilesetPicture)
		return nullptr;
	// A 64 by 32 tileset counts 2048 pixels; a tiled tileset adds the pixels it remade itself.
	RemadePixels = irr::u64(tilesetPicture->getDimension().Width) * tilesetPicture->getDimension().Height;
	if (Tileset->getType() == EIT_TILED)
		RemadePixels += static_cast<const CTiledImage*>(Tileset)->getRemadePixels();
	irr::video::IImage* target = createClearedPicture(getDevice()->getVideoDriver(), size);
	if (!target)
	{
		tilesetPicture->drop();
		return nullptr;
	}

	// The tile count is taken in 64 bits so that columns times rows cannot overflow.
	copyTiles(getDevice()->getVideoDriver(), tilesetPicture, target, irr::core::dimension2du(TileWidth, TileHeight),
		Columns, Tiles.data(), irr::u64(Columns) * Rows);
	tilesetPicture->drop();
	return target;
}

} // namespace orv
