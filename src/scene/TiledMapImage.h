#pragma once

#include <deque>
#include <unordered_set>

#include <irrTypes.h>

#include "base/Bound.h"

namespace irr::video {
class IImage;
} // namespace irr::video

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

//! Composing a map copies every pixel of it and decodes its tileset again,
//! and a script can change a map's tiles or tileset every frame with a call
//! that costs it nothing. The frames earn a budget of pixels to compose
//! changed maps again (EL_TILED_MAP_PIXELS_A_FRAME), kept up to
//! EL_TILED_MAP_PIXELS_KEPT. A map weighs its own pixels, its cells (a copy
//! each) and its tileset's pixels (decoded again): a map within the budget
//! is composed at once, the rest wait in the order they changed, and what a
//! map weighed beyond the budget the frames after it repay before the
//! budget earns again.
class CTiledMapRebuilds
{
public:
	explicit CTiledMapRebuilds(const SClientLimits& limits);
	~CTiledMapRebuilds();
	CTiledMapRebuilds(const CTiledMapRebuilds&) = delete;
	CTiledMapRebuilds& operator=(const CTiledMapRebuilds&) = delete;

	//! The object's map changed: composed again now and shown on the object's
	//! node when the budget has room for it and the frame's work lets a
	//! unit of pictures start, else once both have.
	void rebuild(ISceneHost& host, const CTiledSceneObject& object);
	//! The frame's turn of pictures: the budget earns its share, and maps
	//! that wait are composed within it, each a unit of the frame's work.
	void composeWaiting(ISceneHost& host);
	//! Maps composed again so far.
	irr::u64 countRebuilds() const { return Rebuilds; }

private:
	// A budget spent on nothing composes any map: none is larger than it keeps.
	bool fits(irr::u64 pixels) const { return Spent.fits(pixels) || Spent.getHeld() == 0; }
	//! The map's pixels and cells, and what remaking its tileset's picture
	//! weighs as far as it is known before the map is composed.
	irr::u64 weightOf(ISceneHost& host, const CTiledSceneObject& object) const;
	//! The map's pixels and cells alone.
	irr::u64 ownWeight(const CTiledSceneObject& object) const;
	irr::u64 remakeWeight(const CImage* image, irr::u32 links) const;
	//! Takes the weight from the budget; what the budget lacks is owed.
	void spend(irr::u64 weight);
	//! Composes the map's picture, a unit of pictures' work, and uploads it
	//! in a second unit when the frame's work lets one start, else in the
	//! next turn.
	void compose(ISceneHost& host, const CTiledSceneObject& object, irr::u64 weight);
	void upload(ISceneHost& host);

	irr::u64 PixelsAFrame;
	irr::u64 DecodedPixelWeight;
	irr::u64 CellWeight;
	// The largest map of one-pixel tiles on the largest tileset.
	irr::u64 MostWeight;
	// Pixels composed that the frames have not earned back yet, and what a
	// map weighed beyond them.
	CBound Spent;
	irr::u64 Debt = 0;
	// Objects by id: one removed while its map waits is not composed.
	std::deque<irr::u32> Waiting;
	// The one map composed whose textures wait for a unit of their own.
	struct SUpload
	{
		irr::u32 id = 0;
		irr::video::IImage* picture = nullptr;
	} Uploading;
	std::unordered_set<irr::u32> WaitingIds;
	irr::u64 Rebuilds = 0;
};

} // namespace orv
