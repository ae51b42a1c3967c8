// The physics step against the worst shapes content can make (StepShapes.h):
// levels of stacked many-shape objects, of piles and couples of objects, a
// wall of boxes, scripts' stacked objects and piles that only motion makes,
// and a server's piled shapes. Each case runs in a child process of its own
// (a fresh engine on the null device, its peak memory its own, a CPU limit
// for the shapes that would run for minutes): the shape is made through the
// engine's own path, then the world steps frame after frame. Each line gives
// how long the shape took to make, the longest the bodies made since a step
// took to join the world, the longest step and the longest frame (the
// engine's update with its scripts and syncs, the joining and the step),
// what the shape left in the world
// (shapes, contacts), the most a step of it may pair and walk by the census
// (world/StepCensus.h), the most pairs a frame's searches for new contacts
// found, the most bodies a step held back for its pairs (world/MoveBound.h),
// and the peak resident memory. The last lines are the
// worst of all cases. A word given as the argument runs only the cases whose
// names have it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <ITimer.h>

#include "engine/CGameEngine.h"
#include "level/CLevelLoader.h"
#include "script/CScriptModule.h"
#include "script/SScriptBinding.h"
#include "script/ScriptCallbacks.h"
#include "world/CPhysicsManager.h"
#include "world/StepCensus.h"

#include "support/FreshEngine.h"
#include "support/InChild.h"
#include "support/NoAudioDevice.h"
#include "world/StepShapes.h"

using namespace orv;

namespace {

const int FRAMES = 90;
// A shape whose steps run for minutes is stopped here, and says so.
const rlim_t CHILD_CPU_SECONDS = 90;

typedef std::chrono::steady_clock Clock;

double millisecondsSince(Clock::time_point start)
{
	return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct SFigures
{
	bool finished = false;
	int frames = 0;
	double makeMs = 0;
	double longestStepMs = 0;
	double longestFrameMs = 0;
	// The most the bodies made since a step took to join the world.
	double longestJoinMs = 0;
	std::size_t shapes = 0;
	std::size_t contacts = 0;
	// The most over all steps.
	std::size_t pairs = 0;
	std::size_t ownPairs = 0;
	std::size_t walks = 0;
	std::size_t mostContactsOfABody = 0;
	// Found by the frame's searches, and bodies held back by a step.
	std::size_t found = 0;
	std::size_t held = 0;
	double peakMiB = 0;
};

struct SCase
{
	const char* name;
	//! Makes the shape in the started engine, whose folder is given.
	std::function<void(CGameEngine&, const std::string&)> make;
};

void loadLevel(CGameEngine& engine, const std::string& folder, const std::string& text)
{
	std::ofstream(folder + "/shape.xml", std::ios::binary) << text;
	CLevelLoader::getInstance()->loadLevel(engine.getDevice(), engine.getWorld(), "shape.xml");
}

void runClientScript(CGameEngine& engine, const std::string& code)
{
	script::CScriptModule* client = engine.getClientModule();
	client->load(code.c_str(), "main");
	engine.getClientBinding()->callCallback(script::ESC_CREATED, net::packet(), nullptr);
}

SFigures measure(const SCase& shape)
{
	SFigures figures;
	bench::CFreshEngine fresh("step");
	CGameEngine* engine = fresh.start();
	if (!engine)
		return figures;
	engine->setGameRunning(true);
	irr::ITimer* timer = engine->getDevice()->getTimer();
	timer->stop();
	CPhysicsManager* physics = CPhysicsManager::getInstance();
	physics->setGravity(irr::core::vector2df(0.0f, 10.0f));

	const Clock::time_point made = Clock::now();
	shape.make(*engine, fresh.folder().string());
	figures.makeMs = millisecondsSince(made);

	std::vector<b2AABB> boxes = takeFatBoxes(*physics->getWorld());
	for (int frame = 0; frame < FRAMES; ++frame)
	{
		// The engine's frame without the step, the waiting bodies joining the
		// world, then the step alone.
		engine->setLastFrameTime(timer->getTime());
		const Clock::time_point start = Clock::now();
		engine->update();
		const double work = millisecondsSince(start);
		const Clock::time_point joinStart = Clock::now();
		physics->admitWaitingBodies();
		const double join = millisecondsSince(joinStart);
		physics->setAccumulator(0.0f);
		const Clock::time_point stepStart = Clock::now();
		physics->update(CPhysicsManager::STEP_SECONDS * 1.5f);
		const double step = millisecondsSince(stepStart);
		figures.longestJoinMs = std::max(figures.longestJoinMs, join);
		figures.longestStepMs = std::max(figures.longestStepMs, step);
		figures.longestFrameMs = std::max(figures.longestFrameMs, work + join + step);
		const SStepCensus census = takeStepCensus(*physics->getWorld());
		figures.shapes = census.shapes;
		figures.contacts = census.contacts;
		figures.pairs = std::max(figures.pairs, census.pairs());
		figures.ownPairs = std::max(figures.ownPairs, census.ownPairs);
		figures.walks = std::max(figures.walks, census.walks);
		figures.mostContactsOfABody = std::max(figures.mostContactsOfABody, census.mostContactsOfABody);
		figures.found = std::max(figures.found, countPairsFoundSince(*physics->getWorld(), boxes));
		figures.held = std::max(figures.held, physics->getMoveBound().getHeldBodies());
		boxes = takeFatBoxes(*physics->getWorld());
		figures.frames = frame + 1;
	}
	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	figures.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
	figures.finished = true;
	return figures;
}

SFigures measureInChild(const SCase& shape)
{
	std::fflush(stdout);
	return bench::inChild<SFigures>(
		[&shape] {
			// The figures' lines are the parent's; the engine's own go nowhere.
			if (!std::freopen("/dev/null", "w", stdout))
				return SFigures();
			rlimit cpu{CHILD_CPU_SECONDS, CHILD_CPU_SECONDS};
			setrlimit(RLIMIT_CPU, &cpu);
			return measure(shape);
		},
		SFigures());
}

} // namespace

int main(int argc, char** argv)
{
	// A word of a case's name runs only the cases that have it.
	const std::string only = argc > 1 ? argv[1] : "";
	bench::withoutAudioDevice();
	const SCase cases[] = {
		{"level: 2 dynamic objects of 256 boxes on one spot",
			[](CGameEngine& e, const std::string& f) { loadLevel(e, f, bench::stackedObjects(2, 256)); }},
		{"level: 4 dynamic objects of 128 boxes on one spot",
			[](CGameEngine& e, const std::string& f) { loadLevel(e, f, bench::stackedObjects(4, 128)); }},
		{"level: 64 dynamic objects of 1024 boxes on one spot",
			[](CGameEngine& e, const std::string& f) { loadLevel(e, f, bench::stackedObjects(64, 1024)); }},
		{"level: 64 piles of 1024 one-circle objects",
			[](CGameEngine& e, const std::string& f) { loadLevel(e, f, bench::pilesOfObjects(64, 1024)); }},
		{"level: 65536 one-circle objects on one spot",
			[](CGameEngine& e, const std::string& f) { loadLevel(e, f, bench::pilesOfObjects(1, 65536)); }},
		{"level: 128 couples of objects of 16 boxes",
			[](CGameEngine& e, const std::string& f) { loadLevel(e, f, bench::couplesOfObjects(128, 16)); }},
		{"level: 512 couples of objects of 8 boxes",
			[](CGameEngine& e, const std::string& f) { loadLevel(e, f, bench::couplesOfObjects(512, 8)); }},
		{"level: a wall of 128 x 128 boxes",
			[](CGameEngine& e, const std::string& f) { loadLevel(e, f, bench::wallOfBoxes(128, 128)); }},
		{"level: 16384 boxes each over 1100 circles apart",
			[](CGameEngine& e, const std::string& f) { loadLevel(e, f, bench::boxesOverARow(16384, 1100)); }},
		{"level: 65536 one-circle objects falling apart",
			[](CGameEngine& e, const std::string& f) { loadLevel(e, f, bench::fallingObjects(65536)); }},
		{"script: 256 dynamic objects of 256 boxes on one spot",
			[](CGameEngine& e, const std::string&) { runClientScript(e, bench::scriptStackedObjects(256, 256)); }},
		{"script: 64 x 64 kinematic circles meeting on one spot",
			[](CGameEngine& e, const std::string&) { runClientScript(e, bench::scriptKinematicMeeting(64)); }},
		{"script: 4096 boxes moved over 1100 circles apart",
			[](CGameEngine& e, const std::string&) {
				runClientScript(e, bench::scriptBoxesMovedOverARow(4096, 1100));
			}},
		{"script: 256 couples of objects of 16 boxes meeting",
			[](CGameEngine& e, const std::string&) { runClientScript(e, bench::scriptCouplesMeeting(256, 16)); }},
		{"server: 4096 objects of 16 boxes on one spot",
			[](CGameEngine& e, const std::string&) { bench::serverPiledObjects(e, 1000, 4096, 16); }},
	};

	std::printf("%d frames a case; times in ms, memory in MiB; pairs and walks are the census's most\n", FRAMES);
	std::printf("%-54s %8s %8s %8s %8s %6s %8s %9s %9s %10s %6s %9s %5s %5s\n", "shape", "make", "join", "step",
		"frame", "shapes", "contacts", "pairs", "own pairs", "walks", "of one", "found", "held", "peak");
	double worstStep = 0, worstFrame = 0, worstPeak = 0;
	const char* worstStepName = "";
	const char* worstFrameName = "";
	for (const SCase& shape : cases)
	{
		if (std::string(shape.name).find(only) == std::string::npos)
			continue;
		const SFigures f = measureInChild(shape);
		if (!f.finished)
		{
			std::printf("%-54s did not finish within %d s of CPU\n", shape.name, static_cast<int>(CHILD_CPU_SECONDS));
			worstStep = worstFrame = static_cast<double>(CHILD_CPU_SECONDS) * 1000.0;
			worstStepName = worstFrameName = shape.name;
			continue;
		}
		std::printf("%-54s %8.1f %8.1f %8.1f %8.1f %6zu %8zu %9zu %9zu %10zu %6zu %9zu %5zu %5.0f\n", shape.name,
			f.makeMs, f.longestJoinMs, f.longestStepMs, f.longestFrameMs, f.shapes, f.contacts, f.pairs, f.ownPairs,
			f.walks, f.mostContactsOfABody, f.found, f.held, f.peakMiB);
		if (f.longestStepMs > worstStep)
		{
			worstStep = f.longestStepMs;
			worstStepName = shape.name;
		}
		if (f.longestFrameMs > worstFrame)
		{
			worstFrame = f.longestFrameMs;
			worstFrameName = shape.name;
		}
		worstPeak = std::max(worstPeak, f.peakMiB);
	}
	std::printf("longest step of all:  %.1f ms (%s)\n", worstStep, worstStepName);
	std::printf("longest frame of all: %.1f ms (%s)\n", worstFrame, worstFrameName);
	std::printf("peak resident memory: %.0f MiB\n", worstPeak);
	return 0;
}
