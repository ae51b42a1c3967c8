// A level loaded during play, on the engine's real frame: its objects, with
// their builds, are units of the frame's work, so a load of many of them
// spreads over the frames after, each frame its budget and the one object
// that crossed it. Each build spends a stretch of the test's own clock from its
// globals' initialiser, so the figures are builds per frame, not time.

#include "base/ClientLimits.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "support/CLogLines.h"
#include "support/engine_fixture.h"
#include "world/CObjectManager.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace orv;

namespace {

irr::u32 clockMs = 1000;
irr::u32 builds = 0;
std::set<int> objectsUpdated;
irr::u32 updatesBeforeCreated = 0;
std::vector<int> createdOrder;

int built(irr::u32 ms)
{
	clockMs += ms;
	++builds;
	return 0;
}

void created(int index)
{
	createdOrder.push_back(index);
}

void objectUpdated(int index, bool wasCreated)
{
	objectsUpdated.insert(index);
	if (!wasCreated)
		++updatesBeforeCreated;
}

std::string objectCode(int index, irr::u32 buildMs)
{
	const std::string i = std::to_string(index);
	return "int spent = built(" + std::to_string(buildMs) + "); bool wasCreated = false;\n" +
		"void Created(SceneObject@+ self) { wasCreated = true; created(" + i + "); }\n" +
		"void Update(SceneObject@+ self, uint t) { objectUpdated(" + i + ", wasCreated); }";
}

std::string level(int objects, irr::u32 buildMs, int first = 0)
{
	std::string xml = "<orvlevel version=\"1\"><sceneobjects>";
	for (int i = first; i < first + objects; ++i)
		xml += "<object><script><![CDATA[" + objectCode(i, buildMs) + "]]></script></object>";
	return xml + "</sceneobjects></orvlevel>";
}

void resetCounters()
{
	clockMs = 1000;
	builds = 0;
	updatesBeforeCreated = 0;
	createdOrder.clear();
}

void registerCounters(CGameEngine& engine)
{
	AngelScript::asIScriptEngine* scripts = engine.getScriptManager()->getEngine();
	ASSERT_GE(scripts->RegisterGlobalFunction(
				  "int built(uint ms)", AngelScript::asFUNCTION(built), AngelScript::asCALL_CDECL),
		0);
	ASSERT_GE(scripts->RegisterGlobalFunction(
				  "void created(int index)", AngelScript::asFUNCTION(created), AngelScript::asCALL_CDECL),
		0);
	ASSERT_GE(scripts->RegisterGlobalFunction("void objectUpdated(int index, bool wasCreated)",
				  AngelScript::asFUNCTION(objectUpdated), AngelScript::asCALL_CDECL),
		0);
}

TEST(LevelLoadUnits, AMidGameLoadReadsAndBuildsItsObjectsOverFramesWithinTheBudgetAndPlaysComplete)
{
	struct Case
	{
		const char* name;
		int objects;
		irr::u32 buildMs;
		//! Frames that build, the load's included.
		int buildingFrames;
	};
	// 250 ms of work a frame: builds start while the frame has room, so a frame
	// builds ceil(250 / build) of them.
	const Case cases[] = {
		{"within the bound: the load builds all in its frame", 3, 100, 1},
		{"just past it: the last build waits", 4, 100, 2},
		{"a few builds a frame", 12, 100, 4},
		{"a whole frame each", 4, 250, 4},
		{"past a frame each", 3, 450, 3},
		{"many small builds", 60, 10, 3},
	};
	const irr::u64 frameWorkMs = SClientLimits()[EL_FRAME_WORK_MS];
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		resetCounters();
		test::CEngineSandbox sandbox(
			{{"heavy.xml", level(c.objects, c.buildMs)}}, {}, SClientLimits(), [] { return clockMs; });
		ASSERT_TRUE(sandbox.started());
		CGameEngine& e = *sandbox.engine();
		registerCounters(e);
		e.getClientModule()->load("bool loaded = false;\nvoid Update(SceneObject@+ self, uint t) {"
								  " if (!loaded) { loaded = true; Engine.load_level(\"heavy.xml\"); } }",
			"main");
		e.setGameRunning(true);

		const irr::u32 perFrame = static_cast<irr::u32>((frameWorkMs + c.buildMs - 1) / c.buildMs);
		const irr::u32 all = static_cast<irr::u32>(c.objects);
		int buildingFrames = 0;
		// Generous: every build alone in a frame, and the turns besides.
		const int mostFrames = 3 * (c.objects + 4);
		for (int frame = 0; frame < mostFrames && (builds < all || createdOrder.size() < all); ++frame)
		{
			const irr::u32 clockBefore = clockMs, buildsBefore = builds;
			const size_t madeBefore = CObjectManager::getInstance()->getSceneObjects().size();
			ASSERT_TRUE(e.update());
			// The budget, and the one object that crossed it with its build.
			EXPECT_LE(clockMs - clockBefore, frameWorkMs + c.buildMs) << "frame " << frame;
			EXPECT_LE(builds - buildsBefore, perFrame) << "frame " << frame;
			const size_t made = CObjectManager::getInstance()->getSceneObjects().size();
			EXPECT_LE(made - madeBefore, perFrame) << "frame " << frame;
			// The load stops before an object once the budget is spent, so
			// each object read was built with it.
			EXPECT_EQ(made, builds) << "frame " << frame;
			if (builds > buildsBefore)
				++buildingFrames;
		}
		EXPECT_EQ(builds, all) << "every object built, once";
		EXPECT_EQ(buildingFrames, c.buildingFrames);
		EXPECT_EQ(e.getWaitingBuildCount(), 0u);
		EXPECT_EQ(e.getWaitingCreatedCount(), 0u);
		// Created ran once for each, in the level's order, and no object ran before it.
		ASSERT_EQ(createdOrder.size(), all);
		for (int i = 0; i < c.objects; ++i)
			EXPECT_EQ(createdOrder[i], i);
		EXPECT_EQ(updatesBeforeCreated, 0u);

		// The level plays complete: every object's Update runs each frame.
		for (int i = 0; i < 3; ++i)
		{
			objectsUpdated.clear();
			ASSERT_TRUE(e.update());
			EXPECT_EQ(objectsUpdated.size(), all) << "frame " << i << " after";
		}
		EXPECT_EQ(builds, all);
	}
}

// A level asked for while an earlier load goes on over frames waits behind
// it: its objects come after all of the earlier level's, in order, whichever
// frame asked for it.
TEST(LevelLoadUnits, ALoadAskedForWhileOneGoesOnComesAfterIt)
{
	resetCounters();
	const int first = 12, second = 3;
	test::CEngineSandbox sandbox({{"heavy.xml", level(first, 100)}, {"next.xml", level(second, 100, 100)}}, {},
		SClientLimits(), [] { return clockMs; });
	ASSERT_TRUE(sandbox.started());
	CGameEngine& e = *sandbox.engine();
	registerCounters(e);
	e.getClientModule()->load("int frames = 0;\nvoid Update(SceneObject@+ self, uint t) {"
							  " if (++frames == 1) Engine.load_level(\"heavy.xml\");"
							  " if (frames == 2) Engine.load_level(\"next.xml\"); }",
		"main");
	e.setGameRunning(true);
	for (int frame = 0; frame < 3 * (first + second + 4) && createdOrder.size() < first + second; ++frame)
		ASSERT_TRUE(e.update());
	std::vector<int> expected;
	for (int i = 0; i < first; ++i)
		expected.push_back(i);
	for (int i = 0; i < second; ++i)
		expected.push_back(100 + i);
	EXPECT_EQ(createdOrder, expected);
	EXPECT_FALSE(e.isLevelLoadWaiting());
	EXPECT_EQ(e.getWaitingLoadCount(), 0u);
}

// The code that waits for a later frame's build is bounded. One object whose
// code is given five times (each replaces the last) builds the first in the
// load's frame and leaves the rest waiting: when that code fits, all five
// build; one byte less and the last is refused with one line, and the
// object plays on its fourth.
TEST(LevelLoadUnits, CodeWaitingForItsBuildIsBoundedWithOneLine)
{
	const int scripts = 5;
	// A build of a whole frame: the first builds in the load's frame, the rest wait.
	const irr::u32 buildMs = 250;
	std::string xml = "<orvlevel version=\"1\"><sceneobjects><object>";
	for (int i = 0; i < scripts; ++i)
		xml += "<script><![CDATA[" + objectCode(0, buildMs) + "]]></script>";
	xml += "</object></sceneobjects></orvlevel>";
	const irr::u64 waitingBytes = (scripts - 1) * objectCode(0, buildMs).size() * sizeof(irr::u16);
	struct Case
	{
		const char* name;
		irr::u64 bound;
		irr::u32 built;
		size_t lines;
	};
	const Case cases[] = {
		{"just within", waitingBytes, scripts, 0},
		{"just past", waitingBytes - 1, scripts - 1, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		resetCounters();
		test::CEngineSandbox sandbox(
			{{"heavy.xml", xml}}, {}, SClientLimits().set(EL_WAITING_BUILD_BYTES, c.bound), [] { return clockMs; });
		ASSERT_TRUE(sandbox.started());
		CGameEngine& e = *sandbox.engine();
		test::CLogLines log;
		e.getDevice()->setEventReceiver(&log);
		registerCounters(e);
		e.getClientModule()->load("bool loaded = false;\nvoid Update(SceneObject@+ self, uint t) {"
								  " if (!loaded) { loaded = true; Engine.load_level(\"heavy.xml\"); } }",
			"main");
		e.setGameRunning(true);
		for (int frame = 0; frame < 3 * (scripts + 4); ++frame)
			ASSERT_TRUE(e.update());
		EXPECT_EQ(builds, c.built);
		EXPECT_EQ(createdOrder, std::vector<int>{0}) << "Created once, on the last code built";
		EXPECT_EQ(log.count("script: The code of object"), c.lines) << testing::PrintToString(log.lines);
		objectsUpdated.clear();
		ASSERT_TRUE(e.update());
		EXPECT_EQ(objectsUpdated, std::set<int>{0}) << "the level plays";
		e.getDevice()->setEventReceiver(nullptr);
	}
}

} // namespace
