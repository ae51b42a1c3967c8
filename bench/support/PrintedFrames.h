#pragma once
// The frame loops of the benchmarks that print every frame: each frame is
// the engine's own update (and render), timed and printed as it ends, and
// what counts is the longest frame once the set-up is behind.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/CGameEngine.h"
#include "world/CObjectManager.h"

namespace orv {
namespace bench {

//! One update, and a render when asked; its milliseconds, or -1 once the engine stops.
inline double timedFrame(CGameEngine& engine, bool render)
{
	const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
	if (!engine.update())
		return -1.0;
	if (render)
		engine.render();
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

//! Plays `frames` frames, printing each; the longest of those from frame `firstCounted` on.
inline double longestFrameFrom(CGameEngine& engine, int frames, int firstCounted, bool render)
{
	double longest = 0.0;
	for (int frame = 0; frame < frames; ++frame)
	{
		const double ms = timedFrame(engine, render);
		if (ms < 0)
			break;
		std::printf("frame %d: %.1f ms\n", frame, ms);
		std::fflush(stdout);
		if (frame >= firstCounted)
			longest = std::max(longest, ms);
	}
	return longest;
}

struct SFramesAfterLoading
{
	double longestMs;
	int frames;
};

//! Plays and renders up to `frames` frames while a level of `objects` objects loads, printing each
//! with the objects made, and ends `framesAfter` frames after the loading. A frame is the
//! loading's while it makes objects or fewer than `objects` are there. `pause` passes before each
//! frame, untimed.
inline SFramesAfterLoading framesAfterLoading(CGameEngine& engine, unsigned long objects, int frames, int framesAfter,
	std::chrono::milliseconds pause = std::chrono::milliseconds(0))
{
	SFramesAfterLoading after{0.0, 0};
	for (int frame = 0; frame < frames; ++frame)
	{
		if (pause.count() > 0)
			std::this_thread::sleep_for(pause);
		const std::size_t before = CObjectManager::getInstance()->getSceneObjects().size();
		const double ms = timedFrame(engine, true);
		if (ms < 0)
			break;
		const std::size_t made = CObjectManager::getInstance()->getSceneObjects().size();
		const bool loading = made != before || made < objects;
		std::printf("frame %d: %.1f ms, %zu objects%s\n", frame, ms, made, loading ? " (loading)" : "");
		std::fflush(stdout);
		if (!loading)
		{
			after.longestMs = std::max(after.longestMs, ms);
			++after.frames;
		}
		if (after.frames >= framesAfter)
			break;
	}
	return after;
}

} // namespace bench
} // namespace orv
