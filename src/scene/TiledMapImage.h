#pragma once

#include <deque>
#include <unordered_set>

#include <irrTypes.h>

#include "base/Bound.h"

namespace orv {

class CImage;
class ISceneHost;
class CTiledSceneObject;
struct SClientLimits;

//! (Re)builds the cached "TiledObject_<id>" image of a tiled object from its
//! tileset, tile size, map size and tile bytes as they stand now, and returns
//! it; null while the object names no tileset. An image that cannot be
//! composed from them keeps what it showed before.
CImage* buildTiledMapImage(ISceneHost& host, const CTiledSceneObject& object);

//! Composing a map copies every pixel of it, and a script can change a map's
//! tiles or tileset every frame with a call that costs it nothing. The frames
//! earn a budget of pixels to compose changed maps again
//! (EL_TILED_MAP_PIXELS_A_FRAME), kept up to EL_TILED_MAP_PIXELS_KEPT: a map
//! within it is composed at once, the rest wait in the order they changed.
class CTiledMapRebuilds
{
public:
	explicit CTiledMapRebuilds(const SClientLimits& limits);

	//! The object's map changed: composed again now and shown on the object's
	//! node when the budget has room for it, else once it has.
	void rebuild(ISceneHost& host, const CTiledSceneObject& object);
	//! A frame begins: the budget earns its share, and maps that wait are
	//! composed within it.
	void composeWaiting(ISceneHost& host);
	//! Maps composed again so far.
	irr::u64 countRebuilds() const { return Rebuilds; }

private:
	// A budget spent on nothing composes any map: none is larger than it keeps.
	bool fits(irr::u64 pixels) const { return Spent.fits(pixels) || Spent.getHeld() == 0; }
	void compose(ISceneHost& host, const CTiledSceneObject& object, irr::u64 pixels);

	irr::u64 PixelsAFrame;
	// Pixels composed that the frames have not earned back yet.
	CBound Spent;
	// Objects by id: one removed while its map waits is not composed.
	std::deque<irr::u32> Waiting;
	std::unordered_set<irr::u32> WaitingIds;
	irr::u64 Rebuilds = 0;
};

} // namespace orv
