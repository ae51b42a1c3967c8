// Piles that only motion makes: objects whose velocities, set by a script,
// bring them onto one spot, and objects a script places onto a pile. The
// pairs each step finds for what moved stay within EL_STEP_PAIRS, counted as
// Box2D's broad phase finds them; past it the objects wait with one line,
// keep their velocities and pass on once the step has room, and the world
// steps on.

#include <cmath>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "base/Refusal.h"
#include "script/CScriptModule.h"
#include "script/SScriptBinding.h"
#include "script/ScriptCallbacks.h"
#include "support/CLogLines.h"
#include "support/engine_fixture.h"
#include "world/CPhysicsManager.h"
#include "world/StepCensus.h"

namespace orv {
namespace {

// Small, so each case is quick; the ledger's value is chosen by the benchmark.
const std::size_t STEP_PAIRS = 240;
// Far enough apart that no two boxes of a ring overlap before they meet.
const float RING_UNITS = 6.0f;
const float PIXELS_PER_UNIT = 16.0f;

// A ring of `count` objects of one circle each, of the type, that the
// script's second Update sends towards the centre, all to meet there a
// second later and pass on.
std::string ringMeeting(int count, const char* type)
{
	std::string code = "array<SceneObject@> ring;\n"
					   "void make(float x, float y)\n{\n"
					   "\tSceneObject@ o = Engine.create_sceneobject(\"\", ESOT_DEFAULT);\n"
					   "\to.Physics.add_collision_circle(0.5f, vector2df(0, 0));\n"
					   "\to.Physics.Type = " +
		std::string(type) +
		";\n\to.Position = vector3df(x, y, 0);\n\tring.insertLast(o);\n}\n"
		"void Created(SceneObject@+ self)\n{\n\tPhysics.Gravity = vector2df(0, 0);\n";
	for (int i = 0; i < count; ++i)
	{
		const double angle = 2.0 * M_PI * i / count;
		code += "\tmake(" + std::to_string(std::cos(angle) * RING_UNITS * PIXELS_PER_UNIT) + ", " +
			std::to_string(std::sin(angle) * RING_UNITS * PIXELS_PER_UNIT) + ");\n";
	}
	return code +
		"}\nint frames = 0;\nvoid Update(SceneObject@+ self, uint t)\n{\n\tif (++frames != 2)\n\t\treturn;\n"
		"\tfor (uint i = 0; i < ring.length(); ++i)\n\t{\n\t\tvector3df p = ring[i].Position / 16;\n"
		"\t\tring[i].Physics.Velocity = vector2df(-p.X, -p.Y);\n\t}\n}\n";
}

// A pile of `pile` objects of one circle on the origin, and `placed` objects
// apart that the script's third Update places onto it.
std::string placedOntoAPile(int pile, int placed)
{
	return "array<SceneObject@> placed;\n"
		   "SceneObject@ make(float x)\n{\n\tSceneObject@ o = Engine.create_sceneobject(\"\", ESOT_DEFAULT);\n"
		   "\to.Physics.add_collision_circle(0.5f, vector2df(0, 0));\n"
		   "\to.Position = vector3df(x, 0, 0);\n\treturn o;\n}\n"
		   "void Created(SceneObject@+ self)\n{\n\tfor (int i = 0; i < " +
		std::to_string(pile) + "; ++i)\n\t\tmake(0);\n\tfor (int i = 0; i < " + std::to_string(placed) +
		"; ++i)\n\t\tplaced.insertLast(make((i + 1) * 64));\n}\n"
		"int frames = 0;\nvoid Update(SceneObject@+ self, uint t)\n{\n\tif (++frames != 3)\n\t\treturn;\n"
		"\tfor (uint i = 0; i < placed.length(); ++i)\n\t\tplaced[i].Position = vector3df(0, 0, 0);\n}\n";
}

// Objects whose single shapes meet all pair with one another.
int largestMeetingWithin(std::size_t pairs)
{
	int count = 1;
	while (static_cast<std::size_t>((count + 1) * count / 2) <= pairs)
		++count;
	return count;
}

class StepMoves : public test::EngineTest
{
protected:
	//! One engine frame, then one physics step; the pairs it found.
	std::size_t frame()
	{
		CPhysicsManager* physics = CPhysicsManager::getInstance();
		EXPECT_TRUE(engine().update());
		physics->setAccumulator(0.0f);
		physics->update(CPhysicsManager::STEP_SECONDS * 1.5f);
		const std::size_t found = countPairsFoundSince(*physics->getWorld(), Boxes);
		Boxes = takeFatBoxes(*physics->getWorld());
		return found;
	}

	std::vector<b2AABB> Boxes;
};

TEST_F(StepMoves, PilesThatMotionMakesStayWithinTheStepsPairs)
{
	const int within = largestMeetingWithin(STEP_PAIRS);
	const int past = within + 1;
	const int pile = 10;
	// The placed ones pair with the pile and with those placed before.
	int placedWithin = 0;
	while (static_cast<std::size_t>((placedWithin + 1) * pile + (placedWithin + 1) * placedWithin / 2) <= STEP_PAIRS)
		++placedWithin;
	struct Case
	{
		const char* name;
		std::string code;
		// Contacts in the world; none, and dynamic objects pass through
		// one another as they would past the contacts' bound.
		std::size_t contacts;
		// Objects that end where they were sent, and those held a step.
		bool ringPasses;
		int placed;
		bool held;
	};
	const Case cases[] = {
		{"a kinematic ring meeting within the bound", ringMeeting(within, "EBT_KINETIC"), 16384, true, 0, false},
		{"a kinematic ring meeting past it", ringMeeting(past, "EBT_KINETIC"), 16384, true, 0, true},
		{"dynamic objects passing through within the bound", ringMeeting(within, "EBT_DYNAMIC"), 0, true, 0, false},
		{"dynamic objects passing through past it", ringMeeting(past, "EBT_DYNAMIC"), 0, true, 0, true},
		{"objects placed onto a pile within the bound", placedOntoAPile(pile, placedWithin), 16384, false, placedWithin,
			false},
		{"one more placed", placedOntoAPile(pile, placedWithin + 1), 16384, false, placedWithin, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		sandbox.reset();
		forgetRefusals();
		sandbox.reset(new test::CEngineSandbox({}, {},
			SClientLimits().set(EL_STEP_PAIRS, STEP_PAIRS).set(EL_WORLD_CONTACTS, c.contacts),
			[] { return irr::u32(1000); }));
		ASSERT_TRUE(sandbox->started());
		test::CLogLines log;
		engine().getDevice()->getLogger()->setLogLevel(irr::ELL_WARNING);
		engine().getDevice()->setEventReceiver(&log);
		engine().setGameRunning(true);
		engine().getClientModule()->load(c.code.c_str(), "main");
		engine().getClientBinding()->callCallback(script::ESC_CREATED, net::packet(), nullptr);
		CPhysicsManager* physics = CPhysicsManager::getInstance();
		Boxes = takeFatBoxes(*physics->getWorld());

		std::size_t mostFound = 0, mostHeld = 0;
		bool passed = false;
		// A second to meet; those held pass on later. The deadline is generous.
		for (int frames = 0; frames < 600 && !(frames > 120 && passed); ++frames)
		{
			mostFound = std::max(mostFound, frame());
			mostHeld = std::max(mostHeld, physics->getMoveBound().getHeldBodies());
			if (!c.ringPasses)
				continue;
			// Each is as far past the centre as it started before it.
			passed = true;
			for (const b2Body* body = physics->getWorld()->GetBodyList(); body; body = body->GetNext())
				passed = passed && body->GetPosition().Length() > RING_UNITS &&
					body->GetLinearVelocity().Length() > 0 && b2Dot(body->GetPosition(), body->GetLinearVelocity()) > 0;
		}
		engine().getDevice()->setEventReceiver(nullptr);

		EXPECT_LE(mostFound, STEP_PAIRS);
		EXPECT_EQ(mostHeld != 0, c.held && c.ringPasses);
		EXPECT_EQ(countRefusals("world: step pairs") != 0, c.held);
		std::size_t lines = 0;
		for (const std::string& line : log.lines)
			lines += line.find("stay where they are for that step") != std::string::npos;
		EXPECT_EQ(lines, c.held ? 1u : 0u) << testing::PrintToString(log.lines);
		if (c.ringPasses)
			EXPECT_TRUE(passed) << "every object passed the centre with its velocity";
		else
		{
			int onThePile = 0;
			for (const b2Body* body = physics->getWorld()->GetBodyList(); body; body = body->GetNext())
				onThePile += body->GetPosition().Length() < 0.01f;
			EXPECT_EQ(onThePile, pile + c.placed);
		}
		// The world steps on.
		const int before = physics->getWorld()->GetBodyCount();
		frame();
		EXPECT_EQ(physics->getWorld()->GetBodyCount(), before);
	}
}

} // namespace
} // namespace orv
