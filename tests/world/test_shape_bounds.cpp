// The world's bounds on collision shapes, which the server's, the levels'
// and the scripts' paths all ask, and the physics world's bound on what
// waits for a step to end.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Refusal.h"
#include "support/CRecordingLogger.h"
#include "world/CPhysicsManager.h"
#include "world/ShapeBounds.h"

using namespace orv;

namespace {

// Bodies with circles of radius 0.25, the world made afresh for each case.
class ShapeBounds : public ::testing::Test
{
protected:
	void SetUp() override
	{
		forgetRefusals();
		setLogger(&logger);
	}
	void TearDown() override
	{
		setLogger(nullptr);
		forgetRefusals();
	}

	b2Body* body(b2Vec2 position)
	{
		bodies.emplace_back(new b2Body*(nullptr));
		b2BodyDef def;
		def.position = position;
		physics->createBody(*bodies.back(), def);
		return *bodies.back();
	}

	static b2CircleShape circle()
	{
		b2CircleShape shape;
		shape.m_radius = 0.25f;
		return shape;
	}

	void addCircles(b2Body* to, std::size_t count)
	{
		const b2CircleShape shape = circle();
		b2FixtureDef def;
		def.shape = &shape;
		for (std::size_t i = 0; i < count; ++i)
			physics->createFixture(to, def);
	}

	// `count` bodies with one circle each, all at the position.
	void pile(b2Vec2 at, std::size_t count)
	{
		for (std::size_t i = 0; i < count; ++i)
			addCircles(body(at), 1);
	}

	std::size_t linesWith(const std::string& text) const
	{
		std::size_t n = 0;
		for (const test::SLoggedLine& line : logger.lines)
			n += (line.text + ": " + line.hint).find(text) != std::string::npos;
		return n;
	}

	test::CRecordingLogger logger;
	std::unique_ptr<CPhysicsManager> physics{new CPhysicsManager()};
	std::vector<std::unique_ptr<b2Body*>> bodies;
};

TEST_F(ShapeBounds, EachBoundRefusesTheShapePastIt)
{
	const SShapeBounds bounds = physics->getShapeBounds();
	const std::size_t perObject = bounds.perObject;
	const std::size_t world = bounds.world;
	struct Case
	{
		const char* name;
		std::function<void()> build;
		EShapeOwner owner;
		EShapeRoom room;
		std::size_t limit;
	};
	const Case cases[] = {
		{"an object's last shape",
			[&] {
				addCircles(body({0, 0}), perObject - 1);
			},
			ESO_OBJECT, ESR_FITS, 0},
		{"one past an object's shapes",
			[&] {
				addCircles(body({0, 0}), perObject);
			},
			ESO_OBJECT, ESR_OBJECT_FULL, perObject},
		{"a level's object of more shapes than a script's",
			[&] {
				addCircles(body({0, 0}), perObject);
			},
			ESO_LEVEL_OBJECT, ESR_FITS, 0},
		{"one past a level object's shapes",
			[&] {
				addCircles(body({0, 0}), bounds.perLevelObject);
			},
			ESO_LEVEL_OBJECT, ESR_OBJECT_FULL, bounds.perLevelObject},
		{"a tile map of more shapes than a level object's",
			[&] {
				addCircles(body({0, 0}), 2 * bounds.perLevelObject);
			},
			ESO_TILE_MAP, ESR_FITS, 0},
		{"the world's last shape",
			[&] {
				for (std::size_t i = 0; i < world / perObject; ++i)
					addCircles(body({static_cast<float>(i) * 4.0f, 0}), perObject - (i == 0));
				body({-100, 0});
			},
			ESO_OBJECT, ESR_FITS, 0},
		{"a full world",
			[&] {
				for (std::size_t i = 0; i < world / perObject; ++i)
					addCircles(body({static_cast<float>(i) * 4.0f, 0}), perObject);
				body({-100, 0});
			},
			ESO_OBJECT, ESR_WORLD_FULL, world},
		{"a full world for a tile map",
			[&] {
				for (std::size_t i = 0; i < world / perObject; ++i)
					addCircles(body({static_cast<float>(i) * 4.0f, 0}), perObject);
				body({-100, 0});
			},
			ESO_TILE_MAP, ESR_WORLD_FULL, world},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		bodies.clear();
		physics.reset(new CPhysicsManager());
		c.build();
		const SShapeRoom room = findShapeRoom(**bodies.back(), circle(), c.owner, physics->getShapeBounds());
		EXPECT_EQ(room.room, c.room);
		EXPECT_EQ(room.limit, c.limit);
	}
}

// The world keeps to the limits it is made with, not to the ledger's own.
TEST_F(ShapeBounds, TheWorldKeepsToTheLimitsItIsMadeWith)
{
	SClientLimits limits;
	limits.set(EL_SHAPES_PER_OBJECT, 3)
		.set(EL_LEVEL_OBJECT_SHAPES, 5)
		.set(EL_WORLD_SHAPES, 8)
		.set(EL_STACKED_SHAPES, 2);
	struct Case
	{
		EShapeOwner owner;
		std::size_t shapes; // on the body already
		EShapeRoom room;
	};
	const Case cases[] = {
		{ESO_OBJECT, 2, ESR_FITS},
		{ESO_OBJECT, 3, ESR_OBJECT_FULL},
		{ESO_LEVEL_OBJECT, 4, ESR_FITS},
		{ESO_LEVEL_OBJECT, 5, ESR_OBJECT_FULL},
		{ESO_TILE_MAP, 7, ESR_FITS},
		{ESO_TILE_MAP, 8, ESR_WORLD_FULL},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.owner << " " << c.shapes);
		bodies.clear();
		physics.reset(new CPhysicsManager(limits));
		addCircles(body({0, 0}), c.shapes);
		EXPECT_EQ(findShapeRoom(**bodies.back(), circle(), c.owner, physics->getShapeBounds()).room, c.room);
	}

	// Three bodies on one spot: each lies on two others, the most a place takes.
	bodies.clear();
	physics.reset(new CPhysicsManager(limits));
	pile({0, 0}, 4);
	physics->update(0.02f);
	EXPECT_EQ(physics->getWorld()->GetProxyCount(), 3);
	EXPECT_EQ(linesWith("Collision shapes that lie on more than 2 shapes of other objects in one place are taken "
						"away as the world steps."),
		1u);
}

// Objects start at the origin and take their places as the world syncs
// them: a pile is looked for as the world steps, among the shapes made or
// moved since the step before, and what lies on more than the bound of
// others goes, the shapes placed last staying.
TEST_F(ShapeBounds, ShapesPiledInOnePlaceAreTakenAwayAsTheWorldSteps)
{
	const std::size_t stacked = physics->getShapeBounds().stacked;
	const std::size_t many = stacked + 100;
	struct Case
	{
		const char* name;
		std::function<void()> build;
		std::size_t atOrigin;
		bool line;
	};
	const Case cases[] = {
		{"bodies piled on one spot",
			[&] {
				pile({0, 0}, many);
			},
			stacked + 1, true},
		{"as many as a place takes",
			[&] {
				pile({0, 0}, stacked + 1);
			},
			stacked + 1, false},
		{"one body's own shapes",
			[&] {
				addCircles(body({0, 0}), many);
			},
			many, false},
		{"bodies made on one spot and moved apart before the step",
			[&] {
				pile({0, 0}, many);
				for (std::size_t i = 1; i < bodies.size(); ++i)
					physics->setTransform(*bodies[i], b2Vec2(static_cast<float>(i), 0), 0.0f);
			},
			1, false},
		{"bodies moved onto a pile",
			[&] {
				pile({0, 0}, stacked);
				physics->update(0.02f);
				pile({50, 0}, 100);
				for (std::size_t i = stacked; i < bodies.size(); ++i)
					physics->setTransform(*bodies[i], b2Vec2(0, 0), 0.0f);
			},
			stacked + 1, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		bodies.clear();
		physics.reset(new CPhysicsManager());
		logger.lines.clear();
		forgetRefusals();
		c.build();
		physics->update(0.02f);
		b2AABB origin;
		origin.lowerBound = b2Vec2(-0.01f, -0.01f);
		origin.upperBound = b2Vec2(0.01f, 0.01f);
		EXPECT_EQ(countShapesAt(*physics->getWorld(), origin, nullptr, 100000), c.atOrigin);
		EXPECT_EQ(linesWith("Collision shapes that lie on more than 1024 shapes of other objects in one place are "
							"taken away as the world steps."),
			c.line ? 1u : 0u);
	}
}

// Piles each within the bound on stacked shapes still make a contact for
// every two shapes in them: the world holds a bounded number, and shapes past
// it pass through each other.
TEST_F(ShapeBounds, TheWorldsContactsAreBounded)
{
	for (int i = 0; i < 3; ++i)
		pile(b2Vec2(100.0f * static_cast<float>(i), 0.0f), 256);
	for (const std::unique_ptr<b2Body*>& made : bodies)
		physics->setType(*made, b2_dynamicBody);
	physics->update(0.02f);
	EXPECT_EQ(static_cast<std::size_t>(physics->getWorld()->GetContactCount()), limitOf(EL_WORLD_CONTACTS));
	EXPECT_EQ(
		linesWith("Collision shapes that meet pass through each other while the world holds 65536 contacts."), 1u);
}

// A script inside a contact callback may ask for changes in a loop: what
// waits for the step is bounded, and the rest is refused with one line.
TEST_F(ShapeBounds, ChangesThatWaitForTheWorldAreBounded)
{
	std::size_t ran = 0;
	physics->runWhenUnlocked([&] {
		ASSERT_TRUE(physics->isLocked());
		for (std::size_t i = 0; i < limitOf(EL_PHYSICS_QUEUED_CHANGES) + 1000; ++i)
			physics->runWhenUnlocked([&ran] { ++ran; });
	});
	EXPECT_EQ(ran, limitOf(EL_PHYSICS_QUEUED_CHANGES));
	EXPECT_EQ(linesWith("A change to the physics world is refused: 65536 wait for the step to end already."), 1u);

	// Once the world is free, changes are made again.
	physics->runWhenUnlocked([&ran] { ++ran; });
	EXPECT_EQ(ran, limitOf(EL_PHYSICS_QUEUED_CHANGES) + 1);
}

// Each change of a body walks its shapes: what waits is weighed by them, so a
// body of many shapes changed in a loop waits a few times, not 65,536.
TEST_F(ShapeBounds, ChangesThatWaitAreWeighedByTheShapesOfTheirBody)
{
	b2Body* large = body(b2Vec2(0, 0));
	addCircles(large, 1023);
	const std::size_t asked = 10000;
	physics->runWhenUnlocked([&] {
		for (std::size_t i = 0; i < asked; ++i)
			physics->setFixedRotation(large, i % 2 == 0);
	});
	const std::size_t waited = limitOf(EL_PHYSICS_QUEUED_WORK) / 1024;
	EXPECT_EQ(countRefusals("script: physics work waiting"), asked - waited);
	EXPECT_EQ(linesWith("the changes waiting for the step to end would walk more than 1048576 collision shapes"), 1u);
}

} // namespace
