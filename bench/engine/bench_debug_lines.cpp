// A settings file that turns on the physics debug view ([Physics]
// debug_draw = on) and a level whose objects, each with a small picture in
// view, carry as many collision shapes as the world takes: 64 objects of
// 1,024 edges each (65,536), every edge as long as a shape may be (20,000
// units, so it crosses the window) and none on another's row, so that no
// bound of piled or paired shapes leaves one out. Every drawn object's
// shapes are drawn as lines after the scene's pictures, on the frame's
// clock or not.
//
// Shapes:
//   rows      horizontal edges one under the other, a third of a unit apart
//             (most lie outside the window);
//   columns   the same turned upright;
//   off       the same level as rows without the debug view.
// Driver: "software" (default) or "opengl" as the second argument; needs an
// X display (`xvfb-run -a bench/bench_debug_lines rows`).
// Printed per shape: the load, the longest and mean of 30 frames (update and
// render) after 5 of warm-up, and the peak resident memory (VmHWM).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <ILogger.h>
#include <IrrlichtDevice.h>

#include "level/CLevelLoader.h"
#include "support/FreshEngine.h"
#include "support/InChild.h"
#include "support/NoAudioDevice.h"
#include "support/ProcessStatus.h"
#include "world/CObjectManager.h"
#include "world/CSceneObject.h"

#include <box2d/box2d.h>

using namespace orv;
using Clock = std::chrono::steady_clock;

namespace {

const int OBJECTS = 64;
const int EDGES = 1024;
const double SPACING = 0.3;
const int WARM_UP = 5;
const int MEASURED = 30;

struct SFigures
{
	double loadMs;
	double longestMs;
	double meanMs;
	double peakMiB;
	unsigned objects;
};

double msSince(Clock::time_point start)
{
	return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string tga()
{
	std::string file(18, '\0');
	file[2] = 2;
	file[12] = 32;
	file[14] = 32;
	file[16] = 32;
	file[17] = 0x28;
	file += std::string(32 * 32 * 4, '\x80');
	return file;
}

std::string level(bool columns)
{
	std::string text = "<?xml version=\"1.0\"?>\n<orvlevel version=\"1\">\n<sceneobjects>\n";
	char buf[160];
	for (int i = 0; i < OBJECTS; ++i)
	{
		text += "<object type=\"static\" class=\"blank\"><property name=\"x\" type=\"float\" value=\"0\"/>"
				"<property name=\"y\" type=\"float\" value=\"0\"/>"
				"<property name=\"image\" type=\"string\" value=\"tile.tga\"/><collision type=\"static\">";
		for (int j = 0; j < EDGES; ++j)
		{
			const double at = -9900.0 + (i * EDGES + j) * SPACING;
			if (columns)
				std::snprintf(buf, sizeof buf, "<edge v1=\"%.2f -10000\" v2=\"%.2f 10000\"/>", at, at);
			else
				std::snprintf(buf, sizeof buf, "<edge v1=\"-10000 %.2f\" v2=\"10000 %.2f\"/>", at, at);
			text += buf;
		}
		text += "</collision></object>\n";
	}
	return text + "</sceneobjects>\n</orvlevel>\n";
}

SFigures run(bool columns, bool debug, const std::string& driver)
{
	SFigures f{-1, -1, -1, -1, 0};
	bench::CFreshEngine fresh("debug-lines");
	std::ofstream(fresh.folder() / "tile.tga", std::ios::binary) << tga();
	std::ofstream(fresh.folder() / "level.xml", std::ios::binary) << level(columns);
	// What a settings file says: the window, and the debug view.
	std::ofstream(fresh.folder() / "settings.ini", std::ios::binary)
		<< "[Window]\ndriver = " << driver << "\nwidth = 800\nheight = 600\n"
		<< (debug ? "[Physics]\ndebug_draw = on\n" : "");
	SEngineLaunch launch;
	launch.programDirectory = irr::core::ustring16((fresh.folder().string() + "/").c_str()).toWCHAR_s();
	launch.nullDevice = false;
	CGameEngine::setLaunch(launch);
	CGameEngine* engine = CGameEngine::getInstance();
	if (!engine || !engine->init())
		return f;
	engine->getDevice()->getLogger()->setLogLevel(irr::ELL_NONE);
	engine->setGameRunning(true);
	const Clock::time_point load = Clock::now();
	CLevelLoader::getInstance()->loadLevel(engine->getDevice(), engine->getWorld(), "level.xml");
	f.loadMs = msSince(load);
	f.objects = 0;
	for (const auto& entry : CObjectManager::getInstance()->getSceneObjects())
		if (entry.second && entry.second->getBody())
			for (const b2Fixture* fixture = entry.second->getBody()->GetFixtureList(); fixture;
				 fixture = fixture->GetNext())
				++f.objects;
	double sum = 0;
	f.longestMs = 0;
	for (int i = 0; i < WARM_UP + MEASURED; ++i)
	{
		const Clock::time_point start = Clock::now();
		if (!engine->update())
			break;
		engine->render();
		const double ms = msSince(start);
		if (i >= WARM_UP)
		{
			f.longestMs = std::max(f.longestMs, ms);
			sum += ms;
		}
	}
	f.meanMs = sum / MEASURED;
	f.peakMiB = bench::statusKiB("VmHWM:") / 1024.0;
	return f;
}

} // namespace

int main(int argc, char** argv)
{
	bench::withoutAudioDevice();
	if (!std::getenv("DISPLAY"))
	{
		std::printf("needs an X display: xvfb-run -a %s\n", argv[0]);
		return 1;
	}
	const std::string only = argc > 1 ? argv[1] : "";
	const std::string driver = argc > 2 ? argv[2] : "software";
	struct
	{
		const char* name;
		bool columns;
		bool debug;
	} shapes[] = {{"rows", false, true}, {"columns", true, true}, {"off", false, false}};
	std::printf("%d objects of %d edges of 20,000 units, debug view from the settings, %s driver\n", OBJECTS, EDGES,
		driver.c_str());
	std::printf("%-8s %8s %10s %12s %10s %10s\n", "shape", "shapes", "load ms", "longest ms", "mean ms", "peak MiB");
	double longest = 0, peak = 0;
	for (const auto& s : shapes)
	{
		if (std::string(s.name).find(only) == std::string::npos)
			continue;
		const SFigures f = bench::inChild<SFigures>(
			[&] { return run(s.columns, s.debug, driver); }, SFigures{-1, -1, -1, -1, 0});
		std::printf(
			"%-8s %8u %10.0f %12.1f %10.1f %10.1f\n", s.name, f.objects, f.loadMs, f.longestMs, f.meanMs, f.peakMiB);
		std::fflush(stdout);
		longest = std::max(longest, f.longestMs);
		peak = std::max(peak, f.peakMiB);
	}
	std::printf("longest frame after loading: %.1f ms\n", longest);
	std::printf("peak resident (VmHWM): %.1f MiB\n", peak);
	return 0;
}
