/*
 * Makes and fills pictures without letting a coordinate from content, or a picture Irrlicht
 * allocated short, reach Irrlicht's own copies: each function first checks with hasPixelData that
 * its pictures hold all their bytes. copyPicture clips a source rectangle in 64 bits to the
 * source, the target and an optional clip before one copyTo, and createPiecePicture cuts its piece
 * through it. copyTiles instead locks both pictures and copies tile rows with memcpy, after
 * turning a tileset of another format into a temporary A8R8G8B8 copy.
 */
#include "scene/picture/PictureCopy.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include <IImage.h>
#include <IVideoDriver.h>

namespace orv {

using irr::s64;

bool hasPixelData(irr::video::IImage* picture)
{
	if (!picture)
		return false;
	const irr::core::dimension2du& size = picture->getDimension();
	// The bytes the size needs, in 64 bits, are set against the bytes Irrlicht says it holds, so a
	// size that wrapped its 32-bit count does not match.
	const irr::u64 needed = irr::u64(size.Width) * size.Height * picture->getBytesPerPixel();
	// Only whether a data pointer exists matters here, so the lock is released at once.
	const bool data = picture->lock() != nullptr;
	picture->unlock();
	return data && needed == picture->getImageDataSizeInBytes();
}

irr::video::IImage* createClearedPicture(irr::video::IVideoDriver* driver, const irr::core::dimension2du& size)
{
	if (!driver)
		return nullptr;
	irr::video::IImage* picture = driver->createImage(irr::video::ECF_A8R8G8B8, size);
	if (!picture)
		return nullptr;
	if (!hasPixelData(picture))
	{
		picture->drop();
		return nullptr;
	}
	picture->fill(irr::video::SColor(0));
	return picture;
}

void copyPicture(irr::video::IImage* source, irr::video::IImage* target, s64 x, s64 y,
	const irr::core::rect<s64>& sourceRect, const irr::core::rect<s64>* clip)
{
	if (!hasPixelData(source) || !hasPixelData(target))
		return;

	s64 left = sourceRect.UpperLeftCorner.X;
	s64 top = sourceRect.UpperLeftCorner.Y;
	s64 right = sourceRect.LowerRightCorner.X;
	s64 bottom = sourceRect.LowerRightCorner.Y;

	// Source side: what lies outside the source picture is not there to copy.
	const irr::core::dimension2du& from = source->getDimension();
	// Columns before the source are dropped and the target point moves with them: left -3 at x 10
	// becomes left 0 at x 13.
	if (left < 0)
	{
		x -= left;
		left = 0;
	}
	if (top < 0)
	{
		y -= top;
		top = 0;
	}
	right = std::min<s64>(right, from.Width);
	bottom = std::min<s64>(bottom, from.Height);

	// Target side: the target picture, then the clip rectangle.
	const irr::core::dimension2du& to = target->getDimension();
	s64 minX = 0;
	s64 minY = 0;
	s64 maxX = to.Width;
	s64 maxY = to.Height;
	if (clip)
	{
		minX = std::max(minX, clip->UpperLeftCorner.X);
		minY = std::max(minY, clip->UpperLeftCorner.Y);
		maxX = std::min(maxX, clip->LowerRightCorner.X);
		maxY = std::min(maxY, clip->LowerRightCorner.Y);
	}
	// The same shift from the target side: x -5 with left 2 becomes x 0 with left 7, so the part
	// left of the target or clip is skipped.
	if (x < minX)
	{
		left += minX - x;
		x = minX;
	}
	if (y < minY)
	{
		top += minY - y;
		y = minY;
	}
	// The width is cut to what fits before maxX: with maxX 100, x 90 and left 0, a right of 50
	// becomes 10.
	right = std::min(right, left + (maxX - x));
	bottom = std::min(bottom, top + (maxY - y));
	// Nothing is left to copy, also when the clip lies wholly outside the target.
	if (right <= left || bottom <= top)
		return;

	// Everything is now inside both pictures, whose edges fit 32 bits.
	const irr::core::recti part(static_cast<irr::s32>(left), static_cast<irr::s32>(top), static_cast<irr::s32>(right),
		static_cast<irr::s32>(bottom));
	source->copyTo(target, irr::core::position2di(static_cast<irr::s32>(x), static_cast<irr::s32>(y)), part);
}

void copyTiles(irr::video::IVideoDriver* driver, irr::video::IImage* tileset, irr::video::IImage* target,
	const irr::core::dimension2du& tileSize, irr::u32 columns, const irr::u8* tiles, irr::u64 cells)
{
	if (!hasPixelData(tileset) || !hasPixelData(target) || target->getColorFormat() != irr::video::ECF_A8R8G8B8 ||
		columns == 0)
		return;
	const irr::core::dimension2du& from = tileset->getDimension();
	const irr::core::dimension2du& to = target->getDimension();
	assert(irr::u64(to.Width) == irr::u64(columns) * tileSize.Width &&
		irr::u64(to.Height) * columns >= cells * tileSize.Height && "the target holds every cell");
	irr::video::IImage* source = tileset;
	// The row copies below move four-byte pixels, so another format is first converted by copyTo
	// into a cleared A8R8G8B8 picture of the same size.
	if (tileset->getColorFormat() != irr::video::ECF_A8R8G8B8)
	{
		source = createClearedPicture(driver, from);
		if (!source)
			return;
		tileset->copyTo(source);
	}
	const irr::u32* sourcePixels = static_cast<const irr::u32*>(source->lock());
	irr::u32* targetPixels = static_cast<irr::u32*>(target->lock());
	for (irr::u64 i = 0; i < cells; ++i)
	{
		// Tile bytes are below 256: a tile's corner is inside 32 bits, its
		// far edge clipped to the tileset.
		const irr::u64 left = irr::u64(tiles[2 * i]) * tileSize.Width;
		const irr::u64 top = irr::u64(tiles[2 * i + 1]) * tileSize.Height;
		const irr::u64 right = std::min<irr::u64>(left + tileSize.Width, from.Width);
		const irr::u64 bottom = std::min<irr::u64>(top + tileSize.Height, from.Height);
		// A tile whose column or row lies past the tileset is skipped, and its cell keeps what the
		// target held.
		if (right <= left || bottom <= top)
			continue;
		// Cells fill rows left to right: with 4 columns and 16x8 tiles, cell 6 lands at (32, 8).
		const irr::u64 x = irr::u64(tileSize.Width) * (i % columns);
		const irr::u64 y = irr::u64(tileSize.Height) * (i / columns);
		for (irr::u64 row = 0; row < bottom - top; ++row)
			std::memcpy(targetPixels + (y + row) * to.Width + x, sourcePixels + (top + row) * from.Width + left,
				(right - left) * sizeof(irr::u32));
	}
	target->unlock();
	source->unlock();
	// Only the converted copy is this function's to drop; the caller's tileset is left held.
	if (source != tileset)
		source->drop();
}

irr::video::IImage* createPiecePicture(irr::video::IVideoDriver* driver, irr::video::IImage* picture,
	const irr::core::dimension2du& pieceSize, irr::u32 column, irr::u32 row)
{
	if (!picture)
		return nullptr;
	irr::video::IImage* piece = createClearedPicture(driver, pieceSize);
	if (!piece)
		return nullptr;
	// Column 2 of 32-pixel-wide pieces starts at 64; a part reaching past the picture is clipped
	// by copyPicture and stays transparent.
	const s64 left = s64(pieceSize.Width) * column;
	const s64 top = s64(pieceSize.Height) * row;
	const irr::core::rect<s64> part(left, top, left + pieceSize.Width, top + pieceSize.Height);
	copyPicture(picture, piece, 0, 0, part);
	return piece;
}

} // namespace orv
