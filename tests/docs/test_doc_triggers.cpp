// The script page's trigger and its way of finding another object, played as
// the page lays them out: a switch of the page's code that the hero walks
// through, and a door of the page's code that answers the switch.

#include <algorithm>

#include <gtest/gtest.h>

#include "DocGame.h"
#include "DocPages.h"
#include "world/CObjectManager.h"
#include "world/CObjectClass.h"
#include "world/CSceneObject.h"

namespace orv::test {
namespace {

// The code of the page's example whose first line is the one given.
std::string exampleStartingWith(const std::string& firstLine)
{
	for (const SDocExample& example : examplesOf("docs/script-api.md"))
		if (example.Code.rfind(firstLine, 0) == 0)
			return example.Code;
	ADD_FAILURE() << "docs/script-api.md has no example starting \"" << firstLine << "\"";
	return "";
}

// An object without a picture, of the class, at (x, 464) on the ground's
// top, with a static box of those half extents in units and its own code.
std::string placed(const char* className, int x, const char* radius, const std::string& code)
{
	return std::string("<object type=\"none\" class=\"") + className +
		"\"><property name=\"x\" type=\"float\" value=\"" + std::to_string(x) +
		"\"/><property name=\"y\" type=\"float\" value=\"464\"/><script><![CDATA[\n" + code +
		"]]></script><collision type=\"static\"><box radius=\"" + radius + "\"/></collision></object>\n";
}

// The hero walks right by its velocity, which keeps its body awake.
const char* const WALKER = R"(
void Created(SceneObject@+ self)
{
	@Engine.Player = self;
	self.Physics.add_collision_box(vector2df(0.75f, 1), vector2df(0, 0), 0.0f, 1.0f, 0.0f);
	self.Physics.FixedRotation = true;
}

void Update(SceneObject@+ self, uint timeMS)
{
	self.Physics.Velocity = vector2df(8, self.Physics.Velocity.Y);
}
)";

const int SWITCH_X = 300;
const int DOOR_X = SWITCH_X + 96;

TEST(DocTriggers, TheHeroWalksThroughTheSwitchWhichFindsTheDoor)
{
	SDocScripts scripts;
	scripts.Client = "void Created(SceneObject@+ self)\n{\n\tPhysics.Gravity = vector2df(0, 20);\n"
					 "\tEngine.load_level(\"switch_level.xml\");\n}\n";
	scripts.Files["walker.as"] = WALKER;
	scripts.Files["switch_level.xml"] =
		"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvlevel version=\"1\"><sceneobjects>\n"
		"<object type=\"none\" class=\"ground\"><property name=\"x\" type=\"float\" value=\"480\"/>"
		"<property name=\"y\" type=\"float\" value=\"496\"/>"
		"<collision type=\"static\"><box radius=\"30 1\"/></collision></object>\n"
		"<object type=\"animated\" class=\"hero\"><property name=\"x\" type=\"float\" value=\"100\"/>"
		"<property name=\"y\" type=\"float\" value=\"460\"/><property name=\"image\" value=\"hero_idle.gani\"/>"
		"<script file=\"walker.as\"/><collision type=\"dynamic\"/></object>\n" +
		placed("switch", SWITCH_X, "1", exampleStartingWith("// A switch's own script")) +
		placed("door", DOOR_X, "0.5", exampleStartingWith("// The door's own script")) + "</sceneobjects></orvlevel>\n";

	bool played = false;
	bool found = false;
	bool passed = false;
	std::vector<std::string> failures;
	std::vector<std::string> lines;
	{
		CDocGame game(scripts);
		played = game.play();
		const auto hero = [] {
			for (const auto& entry : CObjectManager::getInstance()->getSceneObjects())
				if (entry.second->getObjectClass()->getName() == irr::core::ustring16("hero"))
					return entry.second;
			return static_cast<CSceneObject*>(nullptr);
		};
		// Past the switch's far side: nothing of it held the hero back.
		if (played)
			passed = game.framesUntil([&] { return hero() && hero()->getPosition().X > SWITCH_X + 16 + 12; });
		found = game.countStarting("script: the switch found the door") == 1;
		failures = game.scriptFailures();
		lines = game.lines();
	}
	ASSERT_TRUE(played);
	EXPECT_TRUE(passed) << "the hero did not pass through the switch";
	EXPECT_TRUE(found) << testing::PrintToString(lines);
	EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
}

} // namespace
} // namespace orv::test
