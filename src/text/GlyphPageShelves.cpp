/*
 * Chooses a square page size from a font's pixel size, capped by a limit from the font, the driver
 * or the client limits. It then packs glyph rectangles into that page on shelves, each new shelf
 * stacked below the last.
 */
#include "text/GlyphPageShelves.h"

namespace irr {
namespace gui {

namespace {

bool isSet(const core::dimension2du& size)
{
	return size.Width != 0 && size.Height != 0;
}

} // namespace

u32 getGlyphPageSide(u32 pixelSize)
{
	if (pixelSize <= 21)
		return 256;
	if (pixelSize <= 42)
		return 512;
	if (pixelSize <= 84)
		return 1024;
	// 4096 x 4096 pages would cost 64 MiB each and still hold little more
	// than the Latin letters at the largest sizes.
	return 2048;
}

core::dimension2du planGlyphPageSize(u32 pixelSize, const core::dimension2du& fontLimit,
	const core::dimension2du& driverLimit, const orv::SClientLimits& limits)
{
	const u32 unnamed = static_cast<u32>(limits[orv::EL_GLYPH_PAGE_SIDE]);
	core::dimension2du limit(unnamed, unnamed);
	if (isSet(fontLimit))
		limit = fontLimit;
	else if (isSet(driverLimit))
		limit = driverLimit;
	const u32 side = getGlyphPageSide(pixelSize);
	// Worked example: 60 px gives a side of 1024. With a driver limit of 512 x 512, the result is
	// 512 x 512. A non-square limit is returned whole.
	return side > limit.Width || side > limit.Height ? limit : core::dimension2du(side, side);
}

CGlyphPageShelves::CGlyphPageShelves(const core::dimension2du& pageSize) : PageSize(pageSize)
{
}

bool CGlyphPageShelves::fitsEmptyPage(const core::dimension2du& size) const
{
	return size.Width + GLYPH_GAP <= PageSize.Width && size.Height + GLYPH_GAP <= PageSize.Height;
}

bool CGlyphPageShelves::place(const core::dimension2du& size, core::vector2di& corner)
{
	// Nothing is copied for an empty picture, so sharing the corner is harmless.
	if (size.Width == 0 || size.Height == 0)
	{
		corner.set(0, 0);
		return true;
	}
	if (!fitsEmptyPage(size))
		return false;
	// A 10 x 12 picture takes 11 x 13.
	const u32 width = size.Width + GLYPH_GAP;
	const u32 height = size.Height + GLYPH_GAP;
	SShelf* best = 0;
	// The shortest tall-enough shelf wastes the least height. Among shelves of equal height, the
	// earliest wins.
	for (SShelf& shelf : Shelves)
		if (shelf.Height >= height && shelf.UsedWidth + width <= PageSize.Width &&
			(!best || shelf.Height < best->Height))
			best = &shelf;
	if (!best)
	{
		if (Bottom + height > PageSize.Height)
			return false;
		// The new shelf is exactly as tall as this picture plus its gap, so a taller picture later
		// needs a shelf of its own.
		Shelves.push_back(SShelf{Bottom, height, 0});
		Bottom += height;
		best = &Shelves.back();
	}
	corner.set(static_cast<s32>(best->UsedWidth), static_cast<s32>(best->Top));
	best->UsedWidth += width;
	return true;
}

} // namespace gui
} // namespace irr
