#pragma once
// The level benchmarks' frames around a load the client script starts at its
// tenth frame (frame 9), mid-game: the longest frame before it, while the
// engine still has its work waiting, and after, until ten quiet frames.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/CGameEngine.h"
#include "script/CScriptModule.h"
#include "world/CObjectManager.h"

#include "support/InChild.h"
#include "support/ProcessStatus.h"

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

//! The client script that loads "level.xml" at its tenth frame, and the game running.
inline void loadLevelAtTenthFrame(CGameEngine& engine)
{
	engine.getClientModule()->load("int frames = 0;\nvoid Update(SceneObject@+ self, uint t) {"
								   " if (++frames == 10) Engine.load_level(\"level.xml\"); }",
		"main");
	engine.setGameRunning(true);
}

//! A shape's frames around its load and the peak resident memory.
struct SLoadFigures
{
	SLoadFrames frames;
	double peakMiB;
};

//! Loads "level.xml" at the tenth frame and plays around the load; with ORV_BENCH_FRAMES set,
//! prints every frame as it ends.
inline SLoadFigures playLevelLoad(CGameEngine& engine, int mostFrames)
{
	loadLevelAtTenthFrame(engine);
	SLoadFigures figures;
	figures.frames = framesAroundLoad(engine, mostFrames, 0, [](int frame, double ms) {
		if (std::getenv("ORV_BENCH_FRAMES"))
			std::printf("  frame %d: %.1f ms, %zu objects\n", frame, ms,
				CObjectManager::getInstance()->getSceneObjects().size());
		std::fflush(stdout);
	});
	figures.peakMiB = peakResidentMiB();
	return figures;
}

//! Plays each shape whose name holds `only` in a child process (`play(shape)`) and prints a row
//! of its figures, then the longest frame after loading and the peak memory on the last lines.
template <typename Shape, std::size_t Count, typename Play>
void printLoadShapes(const Shape (&shapes)[Count], const std::string& only, Play play)
{
	std::printf("%-12s %9s %12s %14s %8s %11s %10s\n", "shape", "elements", "before ms", "loading ms", "frames",
		"after ms", "peak MiB");
	std::fflush(stdout);
	double longest = 0.0, peak = 0.0;
	for (const Shape& shape : shapes)
	{
		if (std::string(shape.name).find(only) == std::string::npos)
			continue;
		const SLoadFigures f = inChild<SLoadFigures>([&] { return play(shape); }, SLoadFigures{{-1, -1, 0, -1}, -1});
		std::printf("%-12s %9d %12.1f %14.1f %8d %11.1f %10.1f\n", shape.name, shape.elements, f.frames.before,
			f.frames.loading, f.frames.loadingFrames, f.frames.after, f.peakMiB);
		std::fflush(stdout);
		longest = std::max({longest, f.frames.loading, f.frames.after});
		peak = std::max(peak, f.peakMiB);
	}
	std::printf("longest frame after loading: %.1f ms\n", longest);
	std::printf("peak resident (VmHWM): %.1f MiB\n", peak);
}

} // namespace bench
} // namespace orv
