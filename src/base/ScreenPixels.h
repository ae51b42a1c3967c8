#pragma once
// What drawing on the screen covers: the GUI prices an image, a text's
// glyphs and a skin's fill by the pixels they cover where they may be drawn.

#include <dimension2d.h>
#include <irrTypes.h>
#include <rect.h>

namespace orv {

//! The part of the screen a drawing may reach: the whole screen, within the
//! clip rectangle when one is given.
inline irr::core::recti drawableArea(const irr::core::dimension2du& screen, const irr::core::recti* clip)
{
	irr::core::recti area(irr::core::position2di(0, 0), irr::core::dimension2di(screen));
	if (clip)
		area.clipAgainst(*clip);
	return area;
}

//! The pixels of `rect` inside `area`.
inline irr::u64 pixelsWithin(irr::core::recti rect, const irr::core::recti& area)
{
	rect.clipAgainst(area);
	return rect.isValid() ? irr::u64(rect.getWidth()) * irr::u64(rect.getHeight()) : 0;
}

} // namespace orv
