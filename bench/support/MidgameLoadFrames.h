#pragma once
// The level benchmarks' frames around a load the client script starts at its
// tenth frame (frame 9), mid-game: the longest frame before it, while the
// engine still has its work waiting, and after, until ten quiet frames.

#include <algorithm>
#include <chrono>

#include "engine/CGameEngine.h"

namespace orv {
namespace bench {

struct SLoadFrames
{
	double before;
	double loading;
	int loadingFrames;
	double after;
};

//! Whether objects, loads, builds or a level load still wait for a frame.
inline bool loadWorkWaiting(CGameEngine& engine)
{
	return engine.getWaitingCreatedCount() > 0 || engine.getWaitingLoadCount() > 0 ||
		engine.getWaitingBuildCount() > 0 || engine.isLevelLoadWaiting();
}

//! Plays up to `mostFrames` updates. From frame 9 on, a frame is the load's while work waits, and
//! always the first of them and those before `loadingUntil` (several loads in a row); the run ends
//! ten frames after the load. `onFrame(frame, ms)` sees every frame as it ends.
template <typename OnFrame>
SLoadFrames framesAroundLoad(CGameEngine& engine, int mostFrames, int loadingUntil, OnFrame onFrame)
{
	SLoadFrames frames{0.0, 0.0, 0, 0.0};
	int quietFrames = 0;
	for (int frame = 0; frame < mostFrames; ++frame)
	{
		const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
		if (!engine.update())
			break;
		const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
		onFrame(frame, ms);
		if (frame < 9)
			frames.before = std::max(frames.before, ms);
		else if (loadWorkWaiting(engine) || frames.loadingFrames == 0 || frame < loadingUntil)
		{
			frames.loading = std::max(frames.loading, ms);
			++frames.loadingFrames;
		}
		else
		{
			frames.after = std::max(frames.after, ms);
			if (++quietFrames >= 10)
				break;
		}
	}
	return frames;
}

//! The same, with nothing to see of each frame.
inline SLoadFrames framesAroundLoad(CGameEngine& engine, int mostFrames, int loadingUntil = 0)
{
	return framesAroundLoad(engine, mostFrames, loadingUntil, [](int, double) {});
}

} // namespace bench
} // namespace orv
