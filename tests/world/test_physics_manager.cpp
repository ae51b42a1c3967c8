/*
 * Checks CPhysicsManager directly on small Box2D scenes: the fixed-step clock and its catch-up
 * cap, forces held until the next step, mass recomputed on fixed rotation, the per-body bound on
 * changes between steps, contact callbacks and their veto, the debug-line builder and drawing, the
 * bytes of contact argument packets, and the singleton's lifetime. Most tests build a private
 * manager and make bodies through it with the two helpers. The contact tests share a file-level
 * call log, which each of them clears before use. Tests that use the singleton destroy it first
 * and last, so what one leaves does not reach the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <irrlicht.h>

#include "base/Refusal.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"
#include "world/ContactArguments.h"
#include "world/PhysicsDebugView.h"
#include "world/PhysicsGuard.h"

using namespace orv;

namespace {

// Creates the body through the manager, which writes the new body into the caller's slot.
b2Body* makeBody(CPhysicsManager& physics, b2Body*& slot, b2BodyType type, b2Vec2 position)
{
	b2BodyDef def;
	def.type = type;
	def.position = position;
	physics.createBody(slot, def);
	return slot;
}

// Density 1 makes the mass equal to the area, so a radius of 0.5 gives pi * 0.25, the mass the
// fixed-rotation test expects back.
void addCircle(CPhysicsManager& physics, b2Body* body, float radius)
{
	b2CircleShape circle;
	circle.m_radius = radius;
	b2FixtureDef def;
	def.shape = &circle;
	def.density = 1.0f;
	physics.createFixture(body, def);
}

} // namespace

// A new manager has 16 pixels per unit, an empty accumulator, no gravity and no bodies; later
// tests rely on the 16 when turning pixels into units.
TEST(PhysicsManager, StartsEmptyWithSixteenPixelsPerUnit)
{
	CPhysicsManager physics;
	EXPECT_EQ(physics.getPixelsPerUnit(), 16);
	EXPECT_EQ(physics.getAccumulator(), 0.0f);
	EXPECT_EQ(physics.getGravity(), irr::core::vector2df(0.0f, 0.0f));
	EXPECT_EQ(physics.getWorld()->GetBodyCount(), 0);
}

TEST(PhysicsManager, FixedStepsAtMostFivePerUpdateWithAFrameOfStepsKept)
{
	struct Case
	{
		const char* name;
		std::vector<float> updates;
		int steps;
		float remainder;
	};
	// A step is 1/60 s, and the "exactly one step waits" case shows a step runs only once more
	// than that has gathered. Half a second is 30 steps' worth, but only ten are ever taken: five
	// on that update with 5/60 s left over, five on the next zero-length update, and none on a
	// third. The rest of the long frame is dropped, however long it was.
	const Case cases[] = {
		{"less than a step", {0.010f}, 0, 0.010f},
		{"two small frames make one step", {0.010f, 0.010f}, 1, 0.02f - 1.0f / 60.0f},
		{"exactly one step waits", {1.0f / 60.0f}, 0, 1.0f / 60.0f},
		{"half a second is capped at five", {0.5f}, 5, 5.0f / 60.0f},
		{"the next frame works off one frame's steps", {0.5f, 0.0f}, 10, 0.0f},
		{"a long frame is forgotten, not repaid", {0.5f, 0.0f, 0.0f}, 10, 0.0f},
		{"a jumped clock costs no more", {4.29e6f, 0.0f}, 10, 0.0f},
		{"nothing", {0.0f}, 0, 0.0f},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CPhysicsManager physics;
		// A kinematic body moving one unit per step counts the steps.
		b2Body* body = nullptr;
		makeBody(physics, body, b2_kinematicBody, b2Vec2(0, 0));
		// At 60 units a second and 1/60 s a step the body moves one unit a step, so its x is the
		// number of steps taken.
		physics.setLinearVelocity(body, b2Vec2(60.0f, 0.0f));
		for (float seconds : c.updates)
			physics.update(seconds);
		EXPECT_NEAR(body->GetPosition().x, static_cast<float>(c.steps), 1e-3f);
		// The remainder is what the accumulator holds after the last update, in seconds.
		EXPECT_NEAR(physics.getAccumulator(), c.remainder, 1e-5f);
	}
}

TEST(PhysicsManager, ForcesAreKeptUntilTheNextStep)
{
	CPhysicsManager physics;
	b2Body* body = nullptr;
	makeBody(physics, body, b2_dynamicBody, b2Vec2(0, 0));
	addCircle(physics, body, 0.5f);
	// Torque is r x F: the force (2, 0) at (0, 1) gives 0 * 0 - 1 * 2 = -2. The second force acts
	// at the centre and adds 1 to the force and nothing to the torque, which gives the 3 and -2
	// read below.
	physics.applyForce(body, b2Vec2(2, 0), b2Vec2(0, 1));
	physics.applyForce(body, b2Vec2(1, 0), b2Vec2(0, 0));
	EXPECT_EQ(physics.getAccumulatedForce(body).x, 3.0f);
	EXPECT_EQ(physics.getAccumulatedTorque(body), -2.0f);
	// 0.02 s is more than one step, so a step runs, and after it the accumulated force and torque
	// read zero.
	physics.update(0.02f);
	EXPECT_EQ(physics.getAccumulatedForce(body).x, 0.0f);
	EXPECT_EQ(physics.getAccumulatedTorque(body), 0.0f);

	// A static body does not take forces, here as in Box2D.
	b2Body* ground = nullptr;
	makeBody(physics, ground, b2_staticBody, b2Vec2(5, 5));
	physics.applyForce(ground, b2Vec2(2, 0), b2Vec2(0, 0));
	EXPECT_EQ(physics.getAccumulatedForce(ground).x, 0.0f);
}

TEST(PhysicsManager, FixedRotationRecomputesTheMassEvenWhenUnchanged)
{
	CPhysicsManager physics;
	b2Body* body = nullptr;
	makeBody(physics, body, b2_dynamicBody, b2Vec2(0, 0));
	addCircle(physics, body, 0.5f);
	const float inertia = body->GetInertia();
	// Fixing the rotation zeroes the inertia.
	physics.setFixedRotation(body, true);
	EXPECT_EQ(body->GetInertia(), 0.0f);
	b2MassData odd{5.0f, b2Vec2(0, 0), 9.0f};
	// Overwrites the mass by hand, so the next call can show that the mass is recomputed from the
	// fixtures and not left as set.
	body->SetMassData(&odd);
	// The flag is already true, yet the mass returns to pi * 0.25 for the circle of density 1 and
	// radius 0.5.
	physics.setFixedRotation(body, true);
	EXPECT_FLOAT_EQ(body->GetMass(), b2_pi * 0.25f);
	physics.setFixedRotation(body, false);
	// Freeing the rotation restores the inertia the circle had before.
	EXPECT_FLOAT_EQ(body->GetInertia(), inertia);
}

TEST(PhysicsManager, ChangesOfABodyBetweenStepsAreBoundedByWhatTheStepWouldPair)
{
	// Every change puts all 200 shapes up for the next step to pair with
	// all 200 again: 16,000 flips overran Box2D's count of pairs.
	CPhysicsManager physics;
	// Refusals are counted process-wide by name, so the counts are cleared before and after to
	// keep other tests out of them.
	forgetRefusals();
	b2Body* heavy = nullptr;
	makeBody(physics, heavy, b2_dynamicBody, b2Vec2(0, 0));
	for (int i = 0; i < 200; ++i)
		addCircle(physics, heavy, 0.5f);
	b2Body* light = nullptr;
	makeBody(physics, light, b2_dynamicBody, b2Vec2(50, 0));
	addCircle(physics, light, 0.5f);
	// Before they join the world their shapes are paired with nothing, and
	// changes cost no pairs.
	physics.admitWaitingBodies();
	// Joining the bodies to the world first gives their shapes pairs that cost something. The
	// 16,000 changes then alternate between static and dynamic, so each one is a real change.
	for (int i = 0; i < 16000; ++i)
		physics.setType(heavy, i % 2 ? b2_dynamicBody : b2_staticBody);
	const unsigned long refused = countRefusals("script: physics changes of one body");
	// More than 7,900 of the 16,000 flips are refused, so the bound cuts in long before the loop
	// ends.
	EXPECT_GT(refused, 7900u);
	// Once the bound has refused it, the heavy body also refuses a move and stays at the origin.
	physics.setTransform(heavy, b2Vec2(5, 0), 0.0f);
	EXPECT_EQ(heavy->GetPosition(), b2Vec2(0, 0));
	// A type that stays is no change.
	physics.setType(heavy, heavy->GetType());
	EXPECT_EQ(countRefusals("script: physics changes of one body"), refused + 1);
	// Once one is refused, so are the rest until the step.
	physics.setTransform(light, b2Vec2(50, 0), 0.0f);
	physics.setTransform(light, b2Vec2(50, 0), 1.0f);
	EXPECT_EQ(light->GetAngle(), 0.0f);

	// One and a half steps' worth makes sure a step runs, since exactly one step's worth waits.
	// The step lifts the refusals.
	physics.update(CPhysicsManager::STEP_SECONDS * 1.5f);
	physics.setTransform(heavy, b2Vec2(5, 0), 0.0f);
	EXPECT_EQ(heavy->GetPosition(), b2Vec2(5, 0)) << "a step lets the body change again";
	// A body that overlaps little changes as often as asked, within the bound.
	for (int i = 1; i <= 100; ++i)
		physics.setTransform(light, b2Vec2(50, 0), 0.01f * i);
	// A hundred small turns end at 0.01 * 100 = 1 radian, so each of them took effect.
	EXPECT_FLOAT_EQ(light->GetAngle(), 1.0f);
	// The one refusal added since the previous reading came before the step; every move after the
	// step was let through.
	EXPECT_EQ(countRefusals("script: physics changes of one body"), refused + 2);
	forgetRefusals();
}

// Contact callbacks record what they were given.
namespace {

// One record per callback. kind tells which callback ran, object and other are the pair as passed,
// and the vectors are filled only for solve calls.
struct SCall
{
	int kind; // 0 begin, 1 end, 2 solve
	CSceneObject* object;
	CSceneObject* other;
	b2Vec2 normal, first, second;
};
// Shared by the callbacks, which are plain functions; each contact test clears it before use.
std::vector<SCall> calls;
// What recordSolve answers; false vetoes the contact.
bool solveAnswer = true;

void recordBegin(CSceneObject* o, CSceneObject* other)
{
	calls.push_back({0, o, other, {}, {}, {}});
}
void recordEnd(CSceneObject* o, CSceneObject* other)
{
	calls.push_back({1, o, other, {}, {}, {}});
}
bool recordSolve(CSceneObject* o, CSceneObject* other, const b2Vec2* n, const b2Vec2* p1, const b2Vec2* p2)
{
	calls.push_back({2, o, other, *n, *p1, *p2});
	return solveAnswer;
}

// Counts the log entries of one kind.
int count(int kind)
{
	int n = 0;
	for (const SCall& c : calls)
		n += c.kind == kind;
	return n;
}

} // namespace

TEST(PhysicsManager, ContactCallbacksGetTheObjectsTheNormalAndThePoints)
{
	// secondAsked: whether each solve call is followed by one for the other object with the pair
	// swapped. passesThrough: whether the ball ends beyond the wall.
	struct Case
	{
		const char* name;
		bool answer;
		bool secondAsked;
		bool passesThrough;
	};
	const Case cases[] = {
		{"both scripts allow the contact", true, true, false},
		{"the first script vetoes it", false, false, true},
	};
	// The ints only give distinct addresses for the object pointers; the test compares these
	// pointers and never reads through them.
	int objects[3];
	CSceneObject* wall = reinterpret_cast<CSceneObject*>(&objects[0]);
	CSceneObject* ball = reinterpret_cast<CSceneObject*>(&objects[1]);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		calls.clear();
		solveAnswer = c.answer;
		CPhysicsManager physics;
		physics.setContactCallbacks(recordBegin, recordEnd, recordSolve);
		b2Body* wallBody = nullptr;
		b2Body* ballBody = nullptr;
		b2Body* loneBody = nullptr;
		makeBody(physics, wallBody, b2_staticBody, b2Vec2(0, 0));
		makeBody(physics, ballBody, b2_dynamicBody, b2Vec2(2, 0));
		// The lone circle sits inside the wall's circle from the start, but it has no object, so
		// it must add nothing to the log. The single begin call checked below covers this.
		makeBody(physics, loneBody, b2_dynamicBody, b2Vec2(-0.5f, 0)); // no object: never reported
		CPhysicsManager::setBodyObject(wallBody, wall);
		CPhysicsManager::setBodyObject(ballBody, ball);
		addCircle(physics, wallBody, 0.5f);
		addCircle(physics, ballBody, 0.5f);
		addCircle(physics, loneBody, 0.1f);
		// The ball starts 2 units from the wall's centre. Circles of radius 0.5 touch when its
		// centre reaches 1, about 1/6 s later at 6 units a second, well inside the one second
		// simulated.
		physics.setLinearVelocity(ballBody, b2Vec2(-6.0f, 0));
		physics.setLinearVelocity(loneBody, b2Vec2(0, 0));

		// Each frame is slightly over 1/60 s, so every update runs exactly one step, 60 steps in
		// all.
		for (int frame = 0; frame < 60; ++frame)
			physics.update(1.0f / 60.0f + 0.0001f);

		ASSERT_FALSE(calls.empty());
		EXPECT_EQ(count(0), 1);
		const SCall& begin = calls.front();
		EXPECT_EQ(begin.kind, 0);
		// Either order of the pair is accepted, because the test does not fix which fixture Box2D
		// makes A.
		EXPECT_TRUE((begin.object == wall && begin.other == ball) || (begin.object == ball && begin.other == wall));
		int solves = 0;
		for (size_t i = 0; i < calls.size(); ++i)
		{
			const SCall& call = calls[i];
			if (call.kind != 2)
				continue;
			++solves;
			if (solves == 1)
			{
				// Where the circles first meet: the normal points from fixture A
				// (the first call's object) to B, the point lies between the centres.
				EXPECT_NEAR(call.normal.x, call.object == wall ? 1.0f : -1.0f, 1e-4f);
				EXPECT_NEAR(call.normal.y, 0.0f, 1e-4f);
				EXPECT_NEAR(call.first.x, 0.5f, 0.1f);
			}
			EXPECT_EQ(call.second.x, 0.0f); // circles touch in one point only
			EXPECT_EQ(call.second.y, 0.0f);
			// When both scripts allow the contact, each solve call is followed at once by the same
			// contact for the other object. That call has the pair swapped and the same normal and
			// point, and the index steps past it.
			if (c.secondAsked)
			{
				ASSERT_LT(i + 1, calls.size());
				const SCall& swapped = calls[++i];
				EXPECT_EQ(swapped.kind, 2);
				EXPECT_EQ(swapped.object, call.other);
				EXPECT_EQ(swapped.other, call.object);
				EXPECT_EQ(swapped.normal, call.normal);
				EXPECT_EQ(swapped.first, call.first);
			}
			else if (i + 1 < calls.size())
			{
				// After a veto the other side is not asked, so no swapped solve call follows.
				EXPECT_NE(calls[i + 1].kind == 2 && calls[i + 1].object == call.other, true);
			}
		}
		EXPECT_GT(solves, 0);
		if (c.passesThrough)
		{
			// With the contact vetoed every step, the ball keeps its speed and ends near 2 - 6 =
			// -4.
			EXPECT_LT(ballBody->GetPosition().x, -1.0f);
			EXPECT_EQ(count(1), 1); // ends once it is through
		}
		else
			EXPECT_GT(ballBody->GetPosition().x, 0.9f);
	}
	// Leaves the shared log empty for later tests.
	calls.clear();
}

TEST(PhysicsManager, WithoutCallbacksContactsStayAsBox2DMadeThem)
{
	CPhysicsManager physics;
	b2Body* wall = nullptr;
	b2Body* ball = nullptr;
	int objects[2];
	makeBody(physics, wall, b2_staticBody, b2Vec2(0, 0));
	makeBody(physics, ball, b2_dynamicBody, b2Vec2(2, 0));
	CPhysicsManager::setBodyObject(wall, reinterpret_cast<CSceneObject*>(&objects[0]));
	CPhysicsManager::setBodyObject(ball, reinterpret_cast<CSceneObject*>(&objects[1]));
	addCircle(physics, wall, 0.5f);
	addCircle(physics, ball, 0.5f);
	physics.setLinearVelocity(ball, b2Vec2(-6.0f, 0));
	for (int frame = 0; frame < 60; ++frame)
		physics.update(1.0f / 60.0f + 0.0001f);
	// With no callbacks set, Box2D's contact stands and the ball stops against the wall, with its
	// centre above 0.9, near the touching distance of 1.
	EXPECT_GT(ball->GetPosition().x, 0.9f);
}

TEST(PhysicsManager, DebugViewVertices)
{
	struct SPoint
	{
		float x, y;
	};
	struct Case
	{
		const char* name;
		std::function<void(b2Body*)> shape;
		irr::core::vector3df position;
		float angle;
		bool drawn;
		irr::u32 colour;
		std::vector<SPoint> vertices;
		std::vector<irr::u16> indices;
	};
	// Each case puts one fixture on a body at the origin and draws it at a pixel position and
	// angle, at 16 pixels per unit. The box's half-extent 1 becomes 16 pixels on each side of
	// (100, 100). The edge from (1, 0) to (2, 0), turned a quarter, lies on the y axis at 16 and
	// 32 pixels. y is not flipped.
	const Case cases[] = {
		{"box of half-extents 1 at 16 pixels per unit",
			[](b2Body* b) {
				b2PolygonShape box;
				box.SetAsBox(1.0f, 1.0f);
				b->CreateFixture(&box, 0.0f);
			},
			{100, 100, 0}, 0.0f, true, 0xFFFF0000, {{84, 84}, {116, 84}, {116, 116}, {84, 116}},
			{0, 1, 1, 2, 2, 3, 3, 0}},
		{"turned a quarter",
			[](b2Body* b) {
				b2EdgeShape edge;
				edge.SetTwoSided(b2Vec2(1, 0), b2Vec2(2, 0));
				b->CreateFixture(&edge, 0.0f);
			},
			{0, 0, 5}, b2_pi / 2, true, 0xFFFFFFFF, {{0, 16}, {0, 32}}, {0, 1}},
		{"chain closes back over its repeated first vertex",
			[](b2Body* b) {
				const b2Vec2 points[3] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1)};
				b2ChainShape chain;
				// An open chain of three points; its ghost points are not drawn. The vertex list
				// holds the three points plus the first one again, and the last pair of indices
				// closes the outline.
				chain.CreateChain(points, 3, b2Vec2(-1, 0), b2Vec2(1, 2));
				b->CreateFixture(&chain, 0.0f);
			},
			{10, 20, 0}, 0.0f, true, 0xFFFFFFFF, {{10, 20}, {26, 20}, {26, 36}, {10, 20}}, {0, 1, 1, 2, 2, 3, 3, 0}},
		{"circle is not drawn",
			[](b2Body* b) {
				// A circle gives no lines, and the builder returns false.
				b2CircleShape circle;
				circle.m_radius = 1.0f;
				b->CreateFixture(&circle, 0.0f);
			},
			{0, 0, 0}, 0.0f, false, 0, {}, {}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		b2World world(b2Vec2(0, 0));
		b2BodyDef def;
		b2Body* body = world.CreateBody(&def);
		c.shape(body);
		SPhysicsDebugLines lines;
		EXPECT_EQ(buildFixtureDebugLines(*body->GetFixtureList(), c.position, c.angle, 16.0f, lines), c.drawn);
		ASSERT_EQ(lines.vertices.size(), c.vertices.size());
		for (irr::u32 i = 0; i < lines.vertices.size(); ++i)
		{
			const irr::video::S3DVertex& v = lines.vertices[i];
			EXPECT_NEAR(v.Pos.X, c.vertices[i].x, 1e-3f);
			EXPECT_NEAR(v.Pos.Y, c.vertices[i].y, 1e-3f);
			// Each vertex lies at the given depth, faces the viewer with normal (0, 0, -1), has no
			// texture coordinates and carries the case's colour; in these cases the polygon's
			// colour differs from the edge's and the chain's.
			EXPECT_EQ(v.Pos.Z, c.position.Z);
			EXPECT_EQ(v.Normal, irr::core::vector3df(0, 0, -1));
			EXPECT_EQ(v.Color.color, c.colour);
			EXPECT_EQ(v.TCoords, irr::core::vector2df(0, 0));
		}
		// Indices come in pairs, one pair per line, so the box's eight indices make four lines.
		std::vector<irr::u16> indices(
			lines.indices.const_pointer(), lines.indices.const_pointer() + lines.indices.size());
		EXPECT_EQ(indices, c.indices);
	}
}

TEST(PhysicsManager, DebugDrawOfABodyDrawsOnlyItsLines)
{
	irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
	ASSERT_NE(device, nullptr);
	irr::video::IVideoDriver* driver = device->getVideoDriver();
	CPhysicsManager physics;
	b2Body* body = nullptr;
	makeBody(physics, body, b2_dynamicBody, b2Vec2(0, 0));
	addCircle(physics, body, 1.0f);
	b2PolygonShape box;
	fitBox(box, 1.0f, 1.0f, b2Vec2(0, 0), 0.0f);
	b2FixtureDef def;
	def.shape = &box;
	physics.createFixture(body, def);

	driver->beginScene();
	physics.debugDrawBody(driver, body, irr::core::vector3df(100, 100, 0));
	physics.debugDrawBody(nullptr, body, irr::core::vector3df(100, 100, 0));
	driver->endScene();
	// The null driver still counts primitives: the box draws its four lines, the circle draws
	// none, and the call with no driver adds none.
	EXPECT_EQ(driver->getPrimitiveCountDrawn(0), 4u);
	device->drop();
}

TEST(PhysicsManager, ContactArgumentPackets)
{
	struct Case
	{
		const char* name;
		net::packet built;
		std::vector<irr::u8> bytes;
	};
	// The packet from each maker must equal one built from the listed bytes, so these tables fix
	// the order and width of every field.
	const Case cases[] = {
		{"begin or end", makeContactArguments(0x01020304), {1, 2, 3, 4}},
		{"solve", makeSolveContactArguments(7, b2Vec2(1.0f, 0.0f), b2Vec2(-2.0f, 0.5f), b2Vec2(0.0f, 0.0f)),
			{0, 0, 0, 7, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.built, net::packet::fromBytes(c.bytes.data(), c.bytes.data() + c.bytes.size()));
	}
}

TEST(PhysicsManager, SingletonIsMadeOnFirstUseAndGoneAfterDestroy)
{
	CPhysicsManager::destroyInstance(); // whatever an earlier test left
	EXPECT_EQ(CPhysicsManager::getExistingInstance(), nullptr);
	// getInstance makes the manager on first use and returns the same one afterwards;
	// getExistingInstance only reads it.
	CPhysicsManager* physics = CPhysicsManager::getInstance();
	ASSERT_NE(physics, nullptr);
	EXPECT_EQ(CPhysicsManager::getInstance(), physics);
	EXPECT_EQ(CPhysicsManager::getExistingInstance(), physics);

	b2Body* body = nullptr;
	b2BodyDef def;
	physics->createBody(body, def);
	// The body made through the singleton counts as live.
	EXPECT_TRUE(physics->isLiveBody(body));
	CPhysicsManager::destroyInstance();
	// What is torn down later (an object a script still holds) finds no
	// manager and makes none.
	EXPECT_EQ(CPhysicsManager::getExistingInstance(), nullptr);
	// A second destroy, with nothing left to destroy, changes nothing.
	CPhysicsManager::destroyInstance();
	EXPECT_EQ(CPhysicsManager::getExistingInstance(), nullptr);
}

TEST(PhysicsManager, DebugViewShowsDrawnObjectsWithBodiesOnly)
{
	// Both singletons are destroyed first, so objects and bodies from earlier tests are not drawn.
	CObjectManager::destroyInstance();
	CPhysicsManager::destroyInstance();
	CObjectManager* objects = CObjectManager::getInstance();
	ASSERT_NE(objects->getObjectClass(nullptr, irr::core::ustring16("blank")), nullptr);
	CPhysicsManager* physics = CPhysicsManager::getInstance();
	b2PolygonShape box;
	fitBox(box, 1.0f, 1.0f, b2Vec2(0, 0), 0.0f);
	b2FixtureDef def;
	def.shape = &box;
	struct Case
	{
		irr::u32 id;
		bool drawn;
	};
	// Object 1 is drawn and has a body. Object 2 has a body but is not drawn this frame. Object 3
	// is drawn but loses its body below.
	const Case cases[] = {{1, true}, {2, false}, {3, true}};
	for (const Case& c : cases)
	{
		CSceneObject* object = objects->createSceneObject(c.id, 0, irr::core::ustring16());
		ASSERT_NE(object, nullptr);
		object->setDrawnThisFrame(c.drawn);
		// Each object made this way has a body in Physics.body, and the box is added to it.
		physics->createFixture(object->Physics.body, def);
	}
	physics->destroyBody(objects->getSceneObject(3)->Physics.body); // drawn, but without a body

	irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
	ASSERT_NE(device, nullptr);
	irr::video::IVideoDriver* driver = device->getVideoDriver();
	driver->beginScene();
	physics->debugDraw(driver);
	// With no driver the call draws nothing, and the count below is unchanged.
	physics->debugDraw(nullptr);
	driver->endScene();
	EXPECT_EQ(driver->getPrimitiveCountDrawn(0), 4u); // object 1's box alone
	device->drop();
	// Torn down at the end too, so the next test starts without these objects.
	CObjectManager::destroyInstance();
	CPhysicsManager::destroyInstance();
}
