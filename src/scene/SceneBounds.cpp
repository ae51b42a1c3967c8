/*
 * Builds an engine's scene bounds from its limits. It also holds helpers that convert texture
 * bytes to their counted resident cost and back, and that take from the animation and shown-sprite
 * bounds, refusing with a line when they run out.
 */
#include "scene/SceneBounds.h"

#include <algorithm>
#include <string>

#include "base/ClientLimits.h"

namespace orv {

SSceneBounds::SSceneBounds(const SClientLimits& limits)
	: Pictures(limits[EL_IMAGE_MEMORY_BYTES], "core", "content: pictures")
	, Textures(limits[EL_TEXTURES], "core", "content: textures")
	, TextureHeldBytes(limits[EL_TEXTURE_HELD_BYTES])
	, Animations(limits[EL_ANIMATION_MEMORY_BYTES], "core", "content: animations")
	, ShownSprites(limits[EL_SHOWN_SPRITES], "core", "content: shown sprites")
	, TiledMaps(limits)
{
}

irr::u64 residentPictureBytes(irr::u64 textureBytes)
{
	// At 150 percent, 1000 texture bytes count as 1500 resident.
	return textureBytes * limitOf(EL_PICTURE_RESIDENT_PERCENT) / 100;
}

irr::u64 pictureBytesWithin(irr::u64 residentRoom)
{
	const irr::u64 percent = limitOf(EL_PICTURE_RESIDENT_PERCENT);
	// Rounded up: the bound itself decides at the last byte. A room near the
	// top of 64 bits is no bound; it must not wrap.
	return residentRoom > ~irr::u64(0) / 100 ? residentRoom / percent * 100
											 : (residentRoom * 100 + percent - 1) / percent;
}

bool takeAnimationMemory(CBound& animations, std::size_t bytes)
{
	return animations.takeOrRefuse(bytes, [&animations] {
		return "Animations hold all the memory they may (" + std::to_string(animations.getLimit() >> 20) +
			" MiB); further frames, sprites and sprite nodes are dropped.";
	});
}

std::size_t takeShownSprites(CBound& shownSprites, std::size_t wanted)
{
	// Takes what fits: with 10 places left and 25 wanted, 10 are taken and the refusal is said.
	const std::size_t taken = static_cast<std::size_t>(std::min<irr::u64>(wanted, shownSprites.room()));
	shownSprites.take(taken);
	if (taken < wanted)
		shownSprites.refuse("Animated objects show all the sprites they may together (" +
			std::to_string(shownSprites.getLimit()) + "); further sprites of their frames are left out.");
	return taken;
}

} // namespace orv
