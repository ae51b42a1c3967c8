#pragma once
// What the scene's content may hold and spend together, for one engine: the
// textures of all pictures, the frames, sprites and sprite nodes of all
// animations, the sprites all animated objects show and the pixels of tile
// maps composed again. Each picture, animation and frame is bounded by
// itself; these keep all of them together within reach. The engine makes
// them from its limits (base/Limits.h); the scene reaches them through its
// host (ISceneHost::getSceneBounds), and images, animations and sprite nodes
// are handed theirs when they are made and give back to it when they go.

#include <cstddef>

#include <irrTypes.h>

#include "base/Bound.h"
#include "scene/TiledMapImage.h"

namespace orv {

struct SClientLimits;

struct SSceneBounds
{
	explicit SSceneBounds(const SClientLimits& limits);
	SSceneBounds(const SSceneBounds&) = delete;
	SSceneBounds& operator=(const SSceneBounds&) = delete;

	//! Bytes every image's textures hold resident (residentPictureBytes, and
	//! TextureHeldBytes a texture); tile maps' composed pictures and
	//! scripts' pictures included.
	CBound Pictures;
	//! Textures of every image: a count, each piece of a picture one.
	CBound Textures;
	//! What a texture holds resident beside its pixels.
	const irr::u64 TextureHeldBytes;
	//! Bytes of every parsed animation's frames and sprites, and of the
	//! sprite nodes that show them on every object.
	CBound Animations;
	//! Sprite placements all animated objects show: a count, not bytes.
	CBound ShownSprites;
	//! The pixels frames earn to compose changed tile maps again.
	CTiledMapRebuilds TiledMaps;
};

//! What textures of `textureBytes` (four bytes a pixel of each piece) hold
//! resident: what the bound of all pictures counts them at.
irr::u64 residentPictureBytes(irr::u64 textureBytes);
//! The texture bytes (four a pixel) whose resident cost fits `residentRoom`.
irr::u64 pictureBytesWithin(irr::u64 residentRoom);

//! Takes the bytes from the bound of all animations; false when they do not
//! fit, saying so once a game.
bool takeAnimationMemory(CBound& animations, std::size_t bytes);

//! Takes up to `wanted` placements from the bound of all shown sprites and
//! says how many it took; one that takes fewer says so once a game.
std::size_t takeShownSprites(CBound& shownSprites, std::size_t wanted);

} // namespace orv
