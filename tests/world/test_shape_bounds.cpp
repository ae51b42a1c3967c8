// The world's bounds on collision shapes, which the server's, the levels'
// and the scripts' paths all ask, on its contacts, on what a step searches,
// and the physics world's bound on what waits for a step to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Refusal.h"
#include "support/CRecordingLogger.h"
#include "world/CPhysicsManager.h"
#include "world/ShapeBounds.h"
#include "world/ShapePairs.h"
#include "world/StepCensus.h"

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

	void dynamicPile(b2Vec2 at, std::size_t count)
	{
		for (std::size_t i = 0; i < count; ++i)
		{
			b2Body* made = body(at);
			addCircles(made, 1);
			physics->setType(made, b2_dynamicBody);
		}
	}

	// `count` bodies with one circle each, a unit apart along x from the position: none overlaps another.
	void row(b2Vec2 at, std::size_t count)
	{
		for (std::size_t i = 0; i < count; ++i)
			addCircles(body(at + b2Vec2(static_cast<float>(i), 0)), 1);
	}

	// The same, two units apart and dynamic, falling onto what lies below.
	void dynamicRow(b2Vec2 at, std::size_t count)
	{
		for (std::size_t i = 0; i < count; ++i)
		{
			b2Body* made = body(at + b2Vec2(2.0f * static_cast<float>(i), 0));
			addCircles(made, 1);
			physics->setType(made, b2_dynamicBody);
		}
	}

	// A static body of one box half a unit high and `halfWidth` wide each way from the position.
	void cover(b2Vec2 at, float halfWidth)
	{
		b2PolygonShape box;
		box.SetAsBox(halfWidth, 0.5f);
		b2FixtureDef def;
		def.shape = &box;
		physics->createFixture(body(at), def);
	}

	// A box of a tile map's, a unit wide: it overlaps the neighbours half a unit away.
	void addSideBySide(b2Body* to, b2Vec2 center)
	{
		b2PolygonShape box;
		box.SetAsBox(0.5f, 0.5f, center, 0.0f);
		b2FixtureDef def;
		def.shape = &box;
		markSideBySide(def);
		physics->createFixture(to, def);
	}

	// `count` static floors, each under a row of `perFloor` dynamic circles
	// two units apart that touch it, or lie just above it: their boxes
	// overlap, which is a contact, and their shapes do not, which is one
	// the step does not solve. The floors lie far apart.
	void floors(std::size_t count, std::size_t perFloor, bool touching = true, float y = 0.0f)
	{
		for (std::size_t i = 0; i < count; ++i)
		{
			const b2Vec2 at(0.0f, y + 10.0f * static_cast<float>(i));
			cover(at + b2Vec2(static_cast<float>(perFloor), 0.5f), static_cast<float>(perFloor) + 1);
			dynamicRow(at + b2Vec2(1.0f, touching ? 0.0f : -0.3f), perFloor);
		}
	}

	static std::size_t contactsOf(b2Body& of)
	{
		std::size_t contacts = 0;
		for (const b2ContactEdge* edge = of.GetContactList(); edge; edge = edge->next)
			++contacts;
		return contacts;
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
		const SShapeRoom room = findShapeRoom(
			**bodies.back(), circle(), c.owner, physics->getShapeBounds(), physics->countWorldShapes());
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
		EXPECT_EQ(
			findShapeRoom(**bodies.back(), circle(), c.owner, physics->getShapeBounds(), physics->countWorldShapes())
				.room,
			c.room);
	}

	// The bounds on what a step pairs and walks, each set low: what passes
	// one is left out, or passes through, with its one line.
	struct SStepCase
	{
		ELimit row;
		std::function<void()> build;
		std::size_t shapes;
		std::size_t contacts;
		const char* refusal;
	};
	const SStepCase stepCases[] = {
		{EL_STACKED_SHAPES,
			[&] {
				pile({0, 0}, 4);
			},
			3, 0, "world: stacked shapes"},
		{EL_WORLD_SHAPE_PAIRS,
			[&] {
				pile({0, 0}, 4);
			},
			2, 0, "world: shape pairs"},
		{EL_OBJECT_CONTACTS, [&] { floors(1, 3); }, 4, 2, "world: contacts of an object"},
		{EL_WORLD_CONTACTS, [&] { floors(1, 3); }, 4, 2, "world: contacts"},
		{EL_TOUCHING_CONTACTS, [&] { floors(1, 3); }, 4, 3, "world: touching contacts"},
	};
	for (const SStepCase& c : stepCases)
	{
		SCOPED_TRACE(c.refusal);
		bodies.clear();
		physics.reset(new CPhysicsManager(SClientLimits().set(c.row, 2)));
		logger.lines.clear();
		forgetRefusals();
		c.build();
		physics->update(0.02f);
		EXPECT_EQ(static_cast<std::size_t>(physics->getWorld()->GetProxyCount()), c.shapes);
		EXPECT_EQ(static_cast<std::size_t>(physics->getWorld()->GetContactCount()), c.contacts);
		EXPECT_NE(countRefusals(c.refusal), 0u);
		EXPECT_EQ(logger.lines.size(), 1u);
	}
}

// The most shapes on one spot whose pairs stay within the bound.
std::size_t largestPileWithin(std::size_t pairs)
{
	std::size_t pile = 1;
	while ((pile + 1) * pile / 2 <= pairs)
		++pile;
	return pile;
}

// Bodies made since the last step join the world as it steps, each where it
// took its place, the shapes made first first; bodies in the world take new
// shapes and moves where they are. What would lie on more than a place takes,
// or take the world past its pairs, is left out (a move: not made), with one
// line, and the world goes on: a shape made elsewhere afterwards joins it.
TEST_F(ShapeBounds, ShapesJoinTheWorldWithinItsPlacesAndPairs)
{
	const std::size_t pile = largestPileWithin(limitOf(EL_WORLD_SHAPE_PAIRS));
	const float span = static_cast<float>(limitOf(EL_STACKED_SHAPES));
	struct Case
	{
		const char* name;
		std::function<void()> build;
		//! Shapes in the world after the step, and the refusal said.
		std::size_t shapes;
		const char* refusal;
	};
	const Case cases[] = {
		{"a shape over as many apart as one place takes",
			[&] {
				row({0, 0}, limitOf(EL_STACKED_SHAPES));
				cover({span / 2, 0}, span / 2);
			},
			limitOf(EL_STACKED_SHAPES) + 1, nullptr},
		{"a shape over one more",
			[&] {
				row({0, 0}, limitOf(EL_STACKED_SHAPES) + 1);
				cover({span / 2, 0}, span / 2 + 1);
			},
			limitOf(EL_STACKED_SHAPES) + 1, "world: stacked shapes"},
		{"a pile the world's pairs take",
			[&] {
				this->pile({0, 0}, pile);
			},
			pile, nullptr},
		{"one more on it",
			[&] {
				this->pile({0, 0}, pile + 1);
			},
			pile, "world: shape pairs"},
		{"one body's own shapes",
			[&] {
				addCircles(body({0, 0}), pile);
			},
			pile, nullptr},
		{"one more of its own",
			[&] {
				addCircles(body({0, 0}), pile + 1);
			},
			pile, "world: shape pairs"},
		{"a tile map's shapes side by side",
			[&] {
				b2Body* map = body({0, 0});
				for (std::size_t i = 0; i < 2 * limitOf(EL_WORLD_SHAPE_PAIRS); ++i)
					addSideBySide(map, {static_cast<float>(i % 256) * 0.5f, static_cast<float>(i / 256) * 0.5f});
			},
			2 * limitOf(EL_WORLD_SHAPE_PAIRS), nullptr},
		{"bodies made on one spot and moved apart before the step",
			[&] {
				this->pile({0, 0}, 2 * pile);
				for (std::size_t i = 0; i < bodies.size(); ++i)
					physics->setTransform(*bodies[i], b2Vec2(static_cast<float>(i), 0), 0.0f);
			},
			2 * pile, nullptr},
		{"a body in the world moved onto a full pile",
			[&] {
				this->pile({0, 0}, pile);
				addCircles(body({50, 0}), 1);
				physics->update(0.02f);
				physics->setTransform(*bodies.back(), b2Vec2(0, 0), 0.0f);
				EXPECT_EQ((*bodies.back())->GetPosition(), b2Vec2(50, 0)) << "it stays where it is";
			},
			pile + 1, "world: shape pairs"},
		{"a shape made on a full pile",
			[&] {
				this->pile({0, 0}, pile);
				physics->update(0.02f);
				addCircles(*bodies.front(), 1);
			},
			pile, "world: shape pairs"},
		// Each box moved over a full place looks at a place and one: once a
		// step's looks are spent, the moves after wait for the step.
		{"moves of bodies in the world once the step's looks are spent",
			[&] {
				row({0, 0}, limitOf(EL_STACKED_SHAPES) + 1);
				const std::size_t boxes = limitOf(EL_STEP_SHAPE_LOOKS) / (limitOf(EL_STACKED_SHAPES) + 1) + 1;
				for (std::size_t i = 0; i < boxes; ++i)
					cover({span / 2, 10.0f + 5.0f * static_cast<float>(i)}, span / 2 + 1);
				addCircles(body({-100, 0}), 1);
				physics->update(0.02f);
				for (std::size_t i = 0; i < boxes; ++i)
					physics->setTransform(*bodies[limitOf(EL_STACKED_SHAPES) + 1 + i], b2Vec2(span / 2, 0), 0.0f);
				physics->setTransform(*bodies.back(), b2Vec2(-200, 0), 0.0f);
				EXPECT_EQ((*bodies.back())->GetPosition(), b2Vec2(-100, 0));
				physics->update(0.02f);
				physics->setTransform(*bodies.back(), b2Vec2(-200, 0), 0.0f);
				EXPECT_EQ((*bodies.back())->GetPosition(), b2Vec2(-200, 0)) << "a step later it moves";
			},
			limitOf(EL_STACKED_SHAPES) + 2 + limitOf(EL_STEP_SHAPE_LOOKS) / (limitOf(EL_STACKED_SHAPES) + 1) + 1,
			"world: stacked shapes"},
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
		EXPECT_EQ(static_cast<std::size_t>(physics->getWorld()->GetProxyCount()), c.shapes);
		EXPECT_LE(physics->getWorldShapePairs(), limitOf(EL_WORLD_SHAPE_PAIRS));
		const bool looksSpent = std::string(c.name).find("looks") != std::string::npos;
		for (const char* kind : {"world: stacked shapes", "world: shape pairs"})
			EXPECT_EQ(countRefusals(kind) != 0, c.refusal && std::string(kind) == c.refusal) << kind;
		EXPECT_EQ(countRefusals("world: shape looks") != 0, looksSpent);
		EXPECT_EQ(logger.lines.size(), (c.refusal ? 1u : 0u) + (looksSpent ? 1u : 0u));

		// The world goes on: a shape made apart joins it.
		addCircles(body({-5000, 0}), 1);
		physics->update(0.02f);
		EXPECT_EQ(static_cast<std::size_t>(physics->getWorld()->GetProxyCount()), c.shapes + 1);
	}
}

// Each pair of two bodies' shapes whose boxes overlap is a contact, and each
// pair found walks the contacts of one of its bodies: the world holds a
// bounded number, and so does each body, and a step solves a bounded number
// of those that touch. Shapes past them pass through each other, with one
// line, while the world steps on.
TEST_F(ShapeBounds, ContactsAreBoundedInTheWorldOnEachBodyAndInAStep)
{
	const std::size_t perFloor = 128;
	struct Case
	{
		const char* name;
		std::function<void()> build;
		std::size_t contacts;
		//! Those the body of the first shape made holds.
		std::size_t ofTheFirst;
		std::vector<std::string> refusals;
	};
	const Case cases[] = {
		{"a floor under as many as a body holds", [&] { floors(1, limitOf(EL_OBJECT_CONTACTS)); },
			limitOf(EL_OBJECT_CONTACTS), limitOf(EL_OBJECT_CONTACTS), {}},
		{"a floor under one more", [&] { floors(1, limitOf(EL_OBJECT_CONTACTS) + 1); }, limitOf(EL_OBJECT_CONTACTS),
			limitOf(EL_OBJECT_CONTACTS), {"world: contacts of an object"}},
		{"as many touching as a step solves", [&] { floors(limitOf(EL_TOUCHING_CONTACTS) / perFloor, perFloor); },
			limitOf(EL_TOUCHING_CONTACTS), perFloor, {}},
		{"one more touching",
			[&] {
				floors(limitOf(EL_TOUCHING_CONTACTS) / perFloor, perFloor);
				floors(1, 1, true, 1000.0f);
			},
			limitOf(EL_TOUCHING_CONTACTS) + 1, perFloor, {"world: touching contacts"}},
		{"as many contacts as the world holds", [&] { floors(limitOf(EL_WORLD_CONTACTS) / perFloor, perFloor, false); },
			limitOf(EL_WORLD_CONTACTS), perFloor, {}},
		// The world's pairs hold what a level lays on its floors to the
		// world's contacts: one more comes by falling onto them.
		{"one more falling onto them",
			[&] {
				floors(limitOf(EL_WORLD_CONTACTS) / perFloor, perFloor, false);
				b2Body* falling = body({1.0f, -3.0f});
				addCircles(falling, 1);
				physics->setType(falling, b2_dynamicBody);
				physics->setLinearVelocity(falling, b2Vec2(0, 30.0f));
				for (int step = 0; step < 60 && falling->GetPosition().y < 3.0f; ++step)
					physics->update(0.02f);
				EXPECT_GE(falling->GetPosition().y, 3.0f) << "it passed through the floor";
			},
			limitOf(EL_WORLD_CONTACTS), perFloor, {"world: contacts"}},
	};
	const std::vector<std::string> kinds = {
		"world: contacts", "world: contacts of an object", "world: touching contacts"};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		bodies.clear();
		physics.reset(new CPhysicsManager());
		logger.lines.clear();
		forgetRefusals();
		c.build();
		physics->update(0.02f);
		EXPECT_EQ(static_cast<std::size_t>(physics->getWorld()->GetContactCount()), c.contacts);
		EXPECT_EQ(contactsOf(**bodies.front()), c.ofTheFirst);
		for (const std::string& kind : kinds)
			EXPECT_EQ(countRefusals(kind.c_str()) != 0,
				std::find(c.refusals.begin(), c.refusals.end(), kind) != c.refusals.end())
				<< kind;
		EXPECT_EQ(logger.lines.size(), c.refusals.size());

		// The world steps on, and a body apart joins it.
		addCircles(body({-5000, 0}), 1);
		physics->update(0.02f);
		EXPECT_TRUE((*bodies.back())->IsEnabled());
	}
}

// What a step may pair and walk, counted as Box2D's broad phase and contact
// manager would for every shape of the world had it moved: the worst shapes
// within the bounds stay within what the ledger's rows promise together.
TEST_F(ShapeBounds, WhatAStepSearchesStaysWithinTheLedger)
{
	const std::size_t pile = largestPileWithin(limitOf(EL_WORLD_SHAPE_PAIRS));
	// Two bodies of n stacked shapes on one spot hold n * n contacts each.
	const std::size_t stacked = 16;
	struct Case
	{
		const char* name;
		std::function<void()> build;
	};
	const Case cases[] = {
		{"a pile of bodies",
			[&] {
				dynamicPile({0, 0}, 4 * pile);
			}},
		{"a pile of one body's own shapes",
			[&] {
				b2Body* own = body({0, 0});
				addCircles(own, 4 * pile);
				physics->setType(own, b2_dynamicBody);
			}},
		{"couples of bodies of stacked shapes, each as many contacts as a body holds",
			[&] {
				for (std::size_t i = 0; i < 4 * limitOf(EL_WORLD_SHAPE_PAIRS) / (stacked * stacked); ++i)
					for (int side = 0; side < 2; ++side)
					{
						b2Body* made = body({100.0f * static_cast<float>(i), 0});
						addCircles(made, stacked);
						physics->setType(made, b2_dynamicBody);
					}
			}},
		{"two bodies of a level's most shapes on one spot",
			[&] {
				for (int side = 0; side < 2; ++side)
				{
					b2Body* made = body({0, 0});
					addCircles(made, limitOf(EL_LEVEL_OBJECT_SHAPES));
					physics->setType(made, b2_dynamicBody);
				}
			}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		bodies.clear();
		physics.reset(new CPhysicsManager());
		forgetRefusals();
		c.build();
		for (int step = 0; step < 3; ++step)
		{
			physics->update(0.02f);
			const SStepCensus census = takeStepCensus(*physics->getWorld());
			EXPECT_LE(census.pairs(), limitOf(EL_WORLD_SHAPE_PAIRS) + limitOf(EL_WORLD_CONTACTS));
			EXPECT_LE(census.mostContactsOfABody, limitOf(EL_OBJECT_CONTACTS));
			EXPECT_LE(census.walks, limitOf(EL_STEP_WALKS));
			EXPECT_LE(census.contacts, limitOf(EL_WORLD_CONTACTS));
		}
	}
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
