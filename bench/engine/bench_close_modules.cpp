// What a package leaves behind for the close: many objects, each with a
// script module of its own. A level loaded mid-game by the client script
// gives every object a few lines of code; the load goes on frame after
// frame within the frame's work until every object is made and built. Then
// the engine is torn down as the program's close does (tearDownSingletons),
// and the close is timed.
//
// Shapes (a word of a shape's name runs it alone; numbers after it set
// the objects of the level and the loads):
//   one load     a level of 4,096 objects, each with `<script>` of one
//                global int, loaded once.
//   loads        a level of 3,072 such objects, asked for in 16 frames
//                running (16 levels may wait); each load builds for its own
//                5 s, 49,150 objects fit the world's 384 MiB.
// Every module discarded at the close walks what the script engine holds:
// 4,097 modules closed in 82 ms, 10,759 in 1.3 s, 30,153 in 10.3 s; the
// modules with code are now bounded (8,192: the loads shape closes in
// some 0.7 s).
//
// Printed per shape: the longest frame while loading and after, the close,
// and the peak resident memory (VmHWM) on the last line.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/CGameEngine.h"
#include "engine/EngineTeardown.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"

#include <angelscript.h>
#include "world/CObjectManager.h"

#include "support/FreshEngine.h"
#include "support/InChild.h"
#include "support/MidgameLoadFrames.h"
#include "support/NoAudioDevice.h"
#include "support/ProcessStatus.h"

using namespace orv;

namespace {

const int MOST_FRAMES = 20000;

typedef std::chrono::steady_clock Clock;

struct SShape
{
	const char* name;
	int objects;
	int loads;
};

struct SFigures
{
	double loading;
	int loadingFrames;
	double after;
	int objects;
	int modules;
	double closeMs;
	double peakMiB;
};

std::string levelText(const SShape& shape)
{
	std::string xml = "<orvlevel version=\"1\"><sceneobjects>";
	for (int i = 0; i < shape.objects; ++i)
	{
		xml += "<object class=\"";
		xml += "c";
		xml += "\"><script><![CDATA[int v = " + std::to_string(i) + ";]]></script></object>";
	}
	xml += "</sceneobjects></orvlevel>";
	return xml;
}

SFigures play(const SShape& shape)
{
	SFigures figures{-1, 0, -1, 0, 0, -1, -1};
	bench::CFreshEngine fresh("close-modules");
	std::ofstream(fresh.folder() / "level.xml", std::ios::binary) << levelText(shape);
	CGameEngine* engine = fresh.start();
	if (!engine)
		return figures;
	engine->getClientModule()->load(irr::core::ustring16(("int frames = 0;\nvoid Update(SceneObject@+ self, uint t) {"
														  " ++frames; if (frames >= 10 && frames < 10 + " +
										std::to_string(shape.loads) + ") Engine.load_level(\"level.xml\"); }")
															 .c_str()),
		"main");
	engine->setGameRunning(true);

	const bench::SLoadFrames frames = bench::framesAroundLoad(*engine, MOST_FRAMES, 10 + shape.loads);
	figures.loading = frames.loading;
	figures.loadingFrames = frames.loadingFrames;
	figures.after = frames.after;
	figures.objects = static_cast<int>(CObjectManager::getInstance()->getSceneObjects().size());
	figures.modules = static_cast<int>(engine->getScriptManager()->getEngine()->GetModuleCount());
	if (std::getenv("ORV_BENCH_RESET"))
	{
		// What the player's next Login click runs after a lost online session.
		const Clock::time_point reset = Clock::now();
		engine->resetSession();
		std::fprintf(
			stderr, "resetSession: %.1f ms\n", std::chrono::duration<double, std::milli>(Clock::now() - reset).count());
	}
	if (std::getenv("ORV_BENCH_SAY_CLOSE"))
		std::fprintf(stderr, "close begins in %d\n", static_cast<int>(getpid()));
	const Clock::time_point start = Clock::now();
	tearDownSingletons();
	figures.closeMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
	figures.peakMiB = static_cast<double>(bench::statusKiB("VmHWM:")) / 1024.0;
	return figures;
}

} // namespace

int main(int argc, char** argv)
{
	bench::withoutAudioDevice();
	const std::string only = argc > 1 ? argv[1] : "";
	const int count = argc > 2 ? std::atoi(argv[2]) : 0;
	const int loads = argc > 3 ? std::atoi(argv[3]) : 0;
	SShape shapes[] = {
		{"one load", 4096, 1},
		{"loads", 3072, 16},
	};
	std::printf("%-9s %6s %8s %8s %8s %12s %8s %10s %10s %10s\n", "shape", "loads", "asked", "made", "modules",
		"loading ms", "frames", "after ms", "close ms", "peak MiB");
	std::fflush(stdout);
	double longest = 0.0, close = 0.0, peak = 0.0;
	for (SShape& shape : shapes)
	{
		if (std::string(shape.name).find(only) == std::string::npos)
			continue;
		if (count > 0)
			shape.objects = count;
		if (loads > 0)
			shape.loads = loads;
		const SFigures f = bench::inChild<SFigures>([&] { return play(shape); }, SFigures{-1, 0, -1, 0, 0, -1, -1});
		std::printf("%-9s %6d %8d %8d %8d %12.1f %8d %10.1f %10.1f %10.1f\n", shape.name, shape.loads, shape.objects,
			f.objects, f.modules, f.loading, f.loadingFrames, f.after, f.closeMs, f.peakMiB);
		std::fflush(stdout);
		longest = std::max({longest, f.loading, f.after});
		close = std::max(close, f.closeMs);
		peak = std::max(peak, f.peakMiB);
	}
	std::printf("longest close: %.1f ms\n", close);
	std::printf("longest frame after loading: %.1f ms\n", longest);
	std::printf("peak resident (VmHWM): %.1f MiB\n", peak);
	return 0;
}
