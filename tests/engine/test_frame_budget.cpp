// One budget for a frame's loads, Created calls and script runs, on the
// engine's real frame: an Update that loads two levels whose Created calls
// each take a stretch of the frame's clock. The clock is the test's own and
// moves only as the scripts spend it, so the figures are units, not time.

#include "base/ClientLimits.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "support/engine_fixture.h"
#include "world/CObjectManager.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <string>

using namespace orv;

namespace {

irr::u32 clockMs = 1000;
irr::u32 createdRuns = 0;
irr::u32 updateRuns = 0;

void spend(irr::u32 ms)
{
	clockMs += ms;
	++createdRuns;
}

void updated()
{
	++updateRuns;
}

std::string level(int objects, irr::u32 spentMs)
{
	std::string xml = "<orvlevel version=\"1\"><sceneobjects>";
	for (int i = 0; i < objects; ++i)
		xml += "<object><script><![CDATA[void Created(SceneObject@+ self) { spend(" + std::to_string(spentMs) +
			"); }]]></script></object>";
	return xml + "</sceneobjects></orvlevel>";
}

TEST(FrameBudget, AnUpdateThatLoadsTwoHeavyLevelsSpreadsOverFramesAndTheGamePlaysOn)
{
	struct Case
	{
		const char* name;
		int objectsPerLevel;
		irr::u32 createdMs;
	};
	const Case cases[] = {
		{"Created calls of a few units a frame", 12, 100},
		{"Created calls of a whole frame each", 4, 250},
		{"Created calls far past a frame each", 3, 700},
		{"many small Created calls", 60, 10},
	};
	const irr::u64 frameWorkMs = SClientLimits()[EL_FRAME_WORK_MS];
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		clockMs = 1000;
		createdRuns = 0;
		updateRuns = 0;
		test::CEngineSandbox sandbox({{"heavy1.xml", level(c.objectsPerLevel, c.createdMs)},
										 {"heavy2.xml", level(c.objectsPerLevel, c.createdMs)}},
			{}, SClientLimits(), [] { return clockMs; });
		ASSERT_TRUE(sandbox.started());
		CGameEngine& e = *sandbox.engine();
		AngelScript::asIScriptEngine* scripts = e.getScriptManager()->getEngine();
		ASSERT_GE(scripts->RegisterGlobalFunction(
					  "void spend(uint ms)", AngelScript::asFUNCTION(spend), AngelScript::asCALL_CDECL),
			0);
		ASSERT_GE(scripts->RegisterGlobalFunction(
					  "void updated()", AngelScript::asFUNCTION(updated), AngelScript::asCALL_CDECL),
			0);
		e.getClientModule()->load("bool loaded = false;\nvoid Update(SceneObject@+ self, uint t) { updated();"
								  " if (!loaded) { loaded = true; Engine.load_level(\"heavy1.xml\");"
								  " Engine.load_level(\"heavy2.xml\"); } }",
			"main");
		e.setGameRunning(true);

		const irr::u32 allCreated = 2 * c.objectsPerLevel;
		int frames = 0;
		// Generous: every unit of work alone in a frame, and the turns besides.
		const int mostFrames = 4 * (allCreated + 4);
		for (; frames < mostFrames && (createdRuns < allCreated || e.getWaitingLoadCount() > 0); ++frames)
		{
			const irr::u32 before = clockMs;
			ASSERT_TRUE(e.update());
			// The budget, and the one unit that crossed it.
			EXPECT_LE(clockMs - before, frameWorkMs + c.createdMs) << "frame " << frames;
		}
		EXPECT_EQ(createdRuns, allCreated) << "every Created ran, once";
		EXPECT_EQ(CObjectManager::getInstance()->getSceneObjects().size(), allCreated) << "both levels loaded";
		EXPECT_EQ(e.getWaitingCreatedCount(), 0u);
		if (c.createdMs * allCreated > frameWorkMs)
			EXPECT_GT(frames, 1) << "the work was spread";
		// The scripts have the head of every fourth frame at least.
		EXPECT_GE(4 * updateRuns + 4, static_cast<irr::u32>(frames));

		// The game goes on as before once the work is done.
		const irr::u32 updatesBefore = updateRuns;
		for (int i = 0; i < 5; ++i)
			ASSERT_TRUE(e.update());
		EXPECT_EQ(updateRuns, updatesBefore + 5);
	}
}

} // namespace
