// Budgets that stack: one Update loads two heavy levels, whose objects'
// code fills each load's build budget and whose Created calls are left
// waiting, some of them running to the end of their own time. Every frame
// goes through the engine's own update on the null device, with the
// monotonic clock; prints the longest frame of the loading, the longest
// frame after it and the peak resident memory on its last lines.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/CGameEngine.h"
#include "script/CScriptModule.h"
#include "world/CObjectManager.h"

#include "support/FreshEngine.h"
#include "support/NoAudioDevice.h"

using namespace orv;

namespace {

// Objects of one level with code to build, and among them those whose
// Created runs until its time is gone.
const int CODE_OBJECTS = 100;
const int ENDLESS_CREATED = 6;
// Functions of one object's code: about 150 KB, below a module's bound.
const int FUNCTIONS = 1500;
// Frames after the loading: enough for every waiting Created to have run.
const int MOST_FRAMES = 400;

typedef std::chrono::steady_clock Clock;

// Code of its own for every object, so that no build is the same as another.
std::string objectCode(int level, int object, bool endless)
{
	std::string code = endless ? "void Created(SceneObject@+ self) { while (true) {} }\n"
							   : "int made = 0; void Created(SceneObject@+ self) { made++; }\n";
	const std::string tag = std::to_string(level) + "_" + std::to_string(object);
	for (int i = 0; i < FUNCTIONS; ++i)
		code += "int f" + tag + "_" + std::to_string(i) + "(int a) { return a * " + std::to_string(i) + " + 1; }\n";
	return code;
}

void writeLevel(const bench::CFreshEngine& fresh, int level)
{
	const std::string name = "heavy" + std::to_string(level);
	std::ofstream xml(fresh.folder() / (name + ".xml"));
	xml << "<orvlevel version=\"1\"><sceneobjects>";
	for (int i = 0; i < CODE_OBJECTS; ++i)
	{
		const std::string file = name + "_" + std::to_string(i) + ".as";
		std::ofstream(fresh.folder() / file) << objectCode(level, i, i < ENDLESS_CREATED);
		xml << "<object><script file=\"" << file << "\"/></object>";
	}
	xml << "</sceneobjects></orvlevel>";
}

double peakRssMb()
{
	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main()
{
	bench::withoutAudioDevice();
	bench::CFreshEngine fresh("frame-budget");
	writeLevel(fresh, 1);
	writeLevel(fresh, 2);
	CGameEngine* engine = fresh.start();
	if (!engine)
		return 1;
	engine->getClientModule()->load("bool loaded = false;\nvoid Update(SceneObject@+ self, uint t) {"
									" if (!loaded) { loaded = true; Engine.load_level(\"heavy1.xml\");"
									" Engine.load_level(\"heavy2.xml\"); } }",
		"main");
	engine->setGameRunning(true);

	const std::size_t allObjects = 2 * CODE_OBJECTS;
	double longestLoading = 0.0, longestAfter = 0.0, total = 0.0;
	int loadingFrames = 0, framesAfter = 0;
	for (int frame = 0; frame < MOST_FRAMES; ++frame)
	{
		const std::size_t before = CObjectManager::getInstance()->getSceneObjects().size();
		const Clock::time_point start = Clock::now();
		if (!engine->update())
			break;
		const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
		total += ms;
		const bool loading = CObjectManager::getInstance()->getSceneObjects().size() != before ||
			CObjectManager::getInstance()->getSceneObjects().size() < allObjects;
		if (loading)
		{
			longestLoading = std::max(longestLoading, ms);
			++loadingFrames;
		}
		else
		{
			longestAfter = std::max(longestAfter, ms);
			++framesAfter;
		}
		std::printf("frame %d: %.1f ms%s\n", frame, ms, loading ? " (loading)" : "");
		if (!loading && engine->getWaitingCreatedCount() == 0 && framesAfter >= 10)
			break;
	}
	std::printf("objects: %zu, Created calls still waiting: %zu\n",
		CObjectManager::getInstance()->getSceneObjects().size(), engine->getWaitingCreatedCount());
	std::printf("all frames: %.1f s\n", total / 1000.0);
	std::printf("longest frame of the loading (%d frames): %.1f ms\n", loadingFrames, longestLoading);
	std::printf("longest frame after the loading (%d frames): %.1f ms\n", framesAfter, longestAfter);
	std::printf("peak resident memory: %.1f MiB\n", peakRssMb());
	return 0;
}
