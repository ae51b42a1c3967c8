#pragma once
// What a sound the engine keeps counts against the bound of all sounds
// (CGameEngine::getSoundMemory): its file, held whole, and the blocks its
// source streams through.

#include <cstddef>

#include "audio/CAudioSource.h"
#include "base/Limits.h"

namespace orv {

//! What a sound holds beside its file: the blocks its source plays from.
constexpr std::size_t SOUND_BLOCK_BYTES = std::size_t(audio::CAudioSource::BLOCK_SIZE) *
	audio::CAudioSource::BLOCK_COUNT;

static_assert(limitOf(EL_SOUND_FILE_BYTES) + SOUND_BLOCK_BYTES <= limitOf(EL_SOUND_MEMORY_BYTES),
	"the largest sound file fits the bound of all sounds with its blocks");

} // namespace orv
