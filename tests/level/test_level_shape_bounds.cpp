// A level's collision shapes keep to the bounds on shapes, the world's and
// one object's: shapes past one are skipped with one line, and the rest of
// the level loads. A level of
// many objects keeps them all: they take their places as the world syncs them.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Refusal.h"
#include "level_fixture.h"
#include "base/Limits.h"
#include "world/CPhysicsManager.h"
#include "world/ShapeBounds.h"
#include "world/StepCensus.h"

namespace orv {
namespace {

using test::LevelTest;

std::string objectsWithCircles(int objects, int circles, const char* center)
{
	std::string circle = "<circle radius=\"0.25\" center=\"" + std::string(center) + "\"/>";
	std::string shapes;
	for (int i = 0; i < circles; ++i)
		shapes += circle;
	std::string level = "<orvlevel version=\"1\"><sceneobjects>\n";
	for (int i = 0; i < objects; ++i)
		level += "<object><collision>" + shapes + "</collision></object>\n";
	return level + "</sceneobjects></orvlevel>\n";
}

// Each at its own place, as a level puts them: they take it as the world
// syncs them, after their shapes joined them at the origin.
std::string objectsInARow(int objects)
{
	std::string level = "<orvlevel version=\"1\"><sceneobjects>\n";
	for (int i = 0; i < objects; ++i)
		level += "<object><property name=\"x\" type=\"float\" value=\"" + std::to_string(i * 16) +
			"\"/><collision><circle radius=\"0.25\"/></collision></object>\n";
	return level + "</sceneobjects></orvlevel>\n";
}

// Those of objects waiting to join the world at the next step included.
std::size_t allFixtures()
{
	return CPhysicsManager::getInstance()->countWorldShapes();
}

TEST_F(LevelTest, ShapesPastTheWorldsBoundsAreSkippedWithOneLine)
{
	b2Body* filler = nullptr;
	struct Case
	{
		const char* name;
		std::function<void()> before;
		std::string level;
		std::size_t fixtures;
		const char* line;
	};
	const Case cases[] = {
		{"many objects in their places", [] {}, objectsInARow(1100), 1100, nullptr},
		// Each would be paired with every other as the world steps.
		{"one object of many shapes on one spot", [] {}, objectsWithCircles(1, 2000, "0 0"),
			limitOf(EL_LEVEL_OBJECT_SHAPES), "collision shapes past the object's 1024 are skipped."},
		{"a world nearly full",
			[&filler] {
				CPhysicsManager* physics = CPhysicsManager::getInstance();
				b2BodyDef def;
				def.position.Set(-500.0f, 0.0f);
				physics->createBody(filler, def);
				b2CircleShape circle;
				circle.m_radius = 0.25f;
				b2FixtureDef fixture;
				fixture.shape = &circle;
				for (std::size_t i = 0; i < limitOf(EL_WORLD_SHAPES) - 4; ++i)
					physics->createFixture(filler, fixture);
			},
			objectsWithCircles(2, 5, "40 0"), limitOf(EL_WORLD_SHAPES),
			"collision shapes past the world's 65536 are skipped."},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		clearObjects();
		if (filler)
			CPhysicsManager::getInstance()->destroyBody(filler);
		forgetRefusals();
		log.lines.clear();
		c.before();
		write("shapes.xml", c.level);
		load("shapes.xml");
		EXPECT_EQ(allFixtures(), c.fixtures);
		std::vector<std::string> refusals;
		for (const std::string& line : log.lines)
			if (line.rfind("level: Level shapes.xml, object (", 0) == 0)
				refusals.push_back(line);
		ASSERT_EQ(refusals.size(), c.line ? 1u : 0u) << testing::PrintToString(log.lines);
		if (c.line)
		{
			EXPECT_NE(refusals[0].find(c.line), std::string::npos) << refusals[0];
		}
	}
	if (filler)
		CPhysicsManager::getInstance()->destroyBody(filler);
}

// Levels of the shapes the step's bounds are about, sized by them.
std::string circleAt(int xPixels, const char* type = "static")
{
	return "<object><property name=\"x\" type=\"float\" value=\"" + std::to_string(xPixels) + "\"/><collision type=\"" +
		type + "\"><circle radius=\"0.25\"/></collision></object>\n";
}

std::string level(const std::string& objects)
{
	return "<orvlevel version=\"1\"><sceneobjects>\n" + objects + "</sceneobjects></orvlevel>\n";
}

// Circles two units apart, none over another.
std::string rowOfCircles(std::size_t count, const char* type = "static")
{
	std::string objects;
	for (std::size_t i = 0; i < count; ++i)
		objects += circleAt(static_cast<int>(i) * 32, type);
	return objects;
}

// `count` objects of one box lying over a row of `row` circles, written after it.
std::string boxesOverRow(std::size_t count, std::size_t row)
{
	std::string box = "<object><property name=\"x\" type=\"float\" value=\"" + std::to_string(row * 16) +
		"\"/><collision><box radius=\"" + std::to_string(row + 1) + " 1\"/></collision></object>\n";
	std::string objects;
	for (std::size_t i = 0; i < count; ++i)
		objects += box;
	return objects;
}

std::string pileOfObjects(std::size_t count)
{
	std::string objects;
	for (std::size_t i = 0; i < count; ++i)
		objects += circleAt(0);
	return objects;
}

std::string objectOfCircles(std::size_t circles)
{
	std::string shapes;
	for (std::size_t i = 0; i < circles; ++i)
		shapes += "<circle radius=\"0.25\"/>";
	return "<object><collision>" + shapes + "</collision></object>\n";
}

// A floor as long as the row, and a row of dynamic circles lying on it.
std::string floorUnder(std::size_t circles)
{
	return "<object><property name=\"x\" type=\"float\" value=\"" + std::to_string(circles * 16) +
		"\"/><collision><box radius=\"" + std::to_string(circles + 1) + " 0.5\"/></collision></object>\n" +
		rowOfCircles(circles, "dynamic");
}

std::size_t largestPileWithin(std::size_t pairs)
{
	std::size_t pile = 1;
	while ((pile + 1) * pile / 2 <= pairs)
		++pile;
	return pile;
}

// What a level makes the physics world pair, and what each of the world's
// bounds on it leaves out, just within it and just past it: shapes past a
// bound are left out as the level's objects join the world at the next step,
// with one line, and the next level plays. The step stays within what the
// ledger's rows promise together, counted as Box2D would pair and walk.
TEST_F(LevelTest, ShapesJoinTheWorldWithinTheStepsBounds)
{
	CPhysicsManager* physics = CPhysicsManager::getInstance();
	const std::size_t pile = largestPileWithin(limitOf(EL_WORLD_SHAPE_PAIRS));
	// Boxes each over a full place, refused, look at a place and one.
	const std::size_t lookingBoxes = limitOf(EL_STEP_SHAPE_LOOKS) / (limitOf(EL_STACKED_SHAPES) + 1) + 1;
	struct Case
	{
		const char* name;
		std::string level;
		std::size_t shapes;
		std::size_t mostContactsOfABody;
		std::vector<std::string> refusals;
	};
	const Case cases[] = {
		{"a box over as many as one place takes",
			level(rowOfCircles(limitOf(EL_STACKED_SHAPES)) + boxesOverRow(1, limitOf(EL_STACKED_SHAPES))),
			limitOf(EL_STACKED_SHAPES) + 1, 0, {}},
		{"a box over one more",
			level(rowOfCircles(limitOf(EL_STACKED_SHAPES) + 1) + boxesOverRow(1, limitOf(EL_STACKED_SHAPES) + 1)),
			limitOf(EL_STACKED_SHAPES) + 1, 0, {"world: stacked shapes"}},
		{"a pile of objects the world's pairs take", level(pileOfObjects(pile)), pile, 0, {}},
		{"one more", level(pileOfObjects(pile + 1)), pile, 0, {"world: shape pairs"}},
		{"an object's own shapes the world's pairs take", level(objectOfCircles(pile)), pile, 0, {}},
		{"one more of its own", level(objectOfCircles(pile + 1)), pile, 0, {"world: shape pairs"}},
		{"a floor under as many objects as it holds contacts", level(floorUnder(limitOf(EL_OBJECT_CONTACTS))),
			limitOf(EL_OBJECT_CONTACTS) + 1, limitOf(EL_OBJECT_CONTACTS), {}},
		{"one more", level(floorUnder(limitOf(EL_OBJECT_CONTACTS) + 1)), limitOf(EL_OBJECT_CONTACTS) + 2,
			limitOf(EL_OBJECT_CONTACTS), {"world: contacts of an object"}},
		{"as many boxes over a full place as one step looks at",
			level(rowOfCircles(limitOf(EL_STACKED_SHAPES) + 1) +
				boxesOverRow(lookingBoxes, limitOf(EL_STACKED_SHAPES) + 1)),
			limitOf(EL_STACKED_SHAPES) + 1, 0, {"world: stacked shapes"}},
		// The last one waits for the next step.
		{"one more",
			level(rowOfCircles(limitOf(EL_STACKED_SHAPES) + 1) +
				boxesOverRow(lookingBoxes + 1, limitOf(EL_STACKED_SHAPES) + 1)),
			limitOf(EL_STACKED_SHAPES) + 1, 0, {"world: stacked shapes", "world: shape looks"}},
	};
	const std::vector<std::string> kinds = {"world: stacked shapes", "world: shape pairs",
		"world: contacts of an object", "world: contacts", "world: shape looks"};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		clearObjects();
		EXPECT_EQ(physics->getWorldShapePairs(), 0u) << "what left the world gave its pairs back";
		forgetRefusals();
		log.lines.clear();
		write("shapes.xml", c.level);
		load("shapes.xml");
		physics->update(0.02f);
		EXPECT_EQ(static_cast<std::size_t>(physics->getWorld()->GetProxyCount()), c.shapes);
		const SStepCensus census = takeStepCensus(*physics->getWorld());
		EXPECT_EQ(census.mostContactsOfABody, c.mostContactsOfABody);
		EXPECT_LE(census.pairs(), limitOf(EL_WORLD_SHAPE_PAIRS) + limitOf(EL_WORLD_CONTACTS));
		EXPECT_LE(census.walks, limitOf(EL_STEP_WALKS));
		for (const std::string& kind : kinds)
			EXPECT_EQ(countRefusals(kind.c_str()) != 0,
				std::find(c.refusals.begin(), c.refusals.end(), kind) != c.refusals.end())
				<< kind;
		std::size_t lines = 0;
		for (const std::string& line : log.lines)
			lines += line.rfind("core: ", 0) == 0;
		EXPECT_EQ(lines, c.refusals.size()) << testing::PrintToString(log.lines);

		// The next level plays: its object joins the world at the step.
		clearObjects();
		write("next.xml", level(circleAt(0, "dynamic")));
		load("next.xml");
		physics->update(0.02f);
		EXPECT_EQ(physics->getWorld()->GetProxyCount(), 1);
	}
	clearObjects();
}

} // namespace
} // namespace orv
