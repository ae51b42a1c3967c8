/*
 * Checks that the script accessors of static, animated and tiled scene objects change what they
 * name and mark only the engine attributes they really change. The fixture starts a sandboxed
 * engine with two animation files and stops its timer. It creates four objects through the object
 * manager and hangs a sprite node on one animated object through the engine's scene-node map. It
 * then registers the scene object API and exposes the four objects to scripts as handle globals.
 * The first test runs a table of script snippets in order, clearing the marks before each one and
 * comparing what is marked after it. The second test drives the sprite node from script and reads
 * its frames and times back.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <angelscript.h>
#include <irrlicht.h>

#include "engine_fixture.h"
#include "scene/C2DImageSceneNode.h"
#include "scene/CAnimatedSpriteSceneNode.h"
#include "script/api/SceneObjectTypes.h"
#include "script_runner.h"
#include "world/CAnimatedSceneObject.h"
#include "world/CObjectManager.h"
#include "world/CStaticSceneObject.h"
#include "world/CTiledSceneObject.h"

using namespace orv;

namespace {

// Sandbox files the engine loads by name for set_animation. In the table, setting walk.gani again
// marks 2:14, while setting steady.gani again, whose text carries CONTINUOUS, marks nothing.
const test::SandboxFiles ANIMATIONS = {
	{"walk.gani",
		"GANI0001SPRITE 1 a.png 0 0 32 32 x\nANI\n1 0 0\n1 0 0\n1 0 0\n1 0 0\n1 1 0\n1 1 0\n1 1 0\n"
		"1 1 0\nANIEND\n"},
	{"steady.gani", "GANI0001SPRITE 1 a.png 0 0 32 32 x\nSINGLEDIRECTION\nCONTINUOUS\nANI\n1 0 0\n1 1 0\nANIEND\n"},
};

// Scripts see a static object s, an animated object a with a sprite node, an
// animated object bare without one and a tiled object t.
class SceneObjectKindsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A fresh sandbox for every test, so no animation, object or node carries over from one
		// test to the next.
		sandbox = std::make_unique<test::CEngineSandbox>(ANIMATIONS);
		// A fatal failure here ends SetUp, and gtest then skips the test body.
		ASSERT_TRUE(sandbox->started());
		CGameEngine& engine = *sandbox->engine();
		// With the timer stopped, time moves only through setTime, so the animation test can
		// expect exact frame times such as 2050.
		engine.getDevice()->getTimer()->stop();

		CObjectManager* objects = CObjectManager::getInstance();
		// The static_casts rely on the type enum passed to createSceneObject; the assertion below
		// only catches a null result.
		staticObject = static_cast<CStaticSceneObject*>(objects->createSceneObject(1, ESOT_STATIC, ""));
		animated = static_cast<CAnimatedSceneObject*>(objects->createSceneObject(2, ESOT_ANIMATED, ""));
		bare = static_cast<CAnimatedSceneObject*>(objects->createSceneObject(3, ESOT_ANIMATED, ""));
		tiled = static_cast<CTiledSceneObject*>(objects->createSceneObject(4, ESOT_TILED, ""));
		ASSERT_TRUE(staticObject && animated && bare && tiled);

		// Sprites of an object draw the image its class names for theirs.
		animated->getClassAttributes().setString("a.png", -1, "a.png");

		irr::scene::ISceneManager* scene = engine.getDevice()->getSceneManager();
		node = new CAnimatedSpriteSceneNode(engine.getSceneBounds(), scene->getRootSceneNode(), scene);
		// An entry in this map, keyed by the object, is what gives `a` a node; `bare` has none, so
		// set_animation on it fails in the table.
		engine.getSceneNodes()[animated] = node;

		// The script engine belongs to the runner, not the sandbox, so the API is registered on it
		// in every SetUp.
		AngelScript::asIScriptEngine* script = runner.engine();
		script::registerSceneObjectEnums(script);
		script::registerSceneObjectAPI(script);
		// Each global is registered with the address of a fixture pointer field, so a script reads
		// whatever that field holds when it runs.
		script->RegisterGlobalProperty("StaticSceneObject@ s", &staticObject);
		script->RegisterGlobalProperty("AnimatedSceneObject@ a", &animated);
		script->RegisterGlobalProperty("AnimatedSceneObject@ bare", &bare);
		script->RegisterGlobalProperty("TiledSceneObject@ t", &tiled);
	}
	// Teardown order matters. The engine's map entry is erased first so the engine holds no
	// pointer to the node once it is freed. remove() detaches the node from the scene root, and
	// drop() releases the reference taken by new. The sandbox goes last.
	void TearDown() override
	{
		// If SetUp failed before the engine existed, there is no map entry or node to undo.
		if (sandbox && sandbox->engine())
		{
			sandbox->engine()->getSceneNodes().erase(animated);
			node->remove();
			node->drop();
		}
		sandbox.reset();
	}

	// The engine-attribute ids marked on all four objects, as "object:id" words.
	std::string marks() const
	{
		// Objects are written in the order s, a, bare, t, each mark followed by a space. Nothing
		// marked gives "", and one rotation mark on `a` gives "2:14 ".
		std::ostringstream out;
		const CSceneObject* all[] = {staticObject, animated, bare, tiled};
		for (const CSceneObject* object : all)
			for (irr::s32 id : object->getChangedEngineAttributes())
				out << object->getId() << ":" << id << " ";
		return out.str();
	}
	void clearMarks()
	{
		// Each element is cast to the base because a braced list needs one element type. Clearing
		// before every case means each expectation sees only that case's own marks.
		for (CSceneObject* object : {static_cast<CSceneObject*>(staticObject), static_cast<CSceneObject*>(animated),
				 static_cast<CSceneObject*>(bare), static_cast<CSceneObject*>(tiled)})
			object->getChangedEngineAttributes().clear();
	}

	std::unique_ptr<test::CEngineSandbox> sandbox;
	test::CScriptRunner runner;
	CStaticSceneObject* staticObject = nullptr;
	CAnimatedSceneObject* animated = nullptr;
	CAnimatedSceneObject* bare = nullptr;
	CTiledSceneObject* tiled = nullptr;
	CAnimatedSpriteSceneNode* node = nullptr;
};

} // namespace

TEST_F(SceneObjectKindsTest, AccessorsMarkWhatTheyChange)
{
	struct Case
	{
		// Script statements run before the check; an empty one runs only the check.
		const char* statements;
		// The expected output of marks() after the statements, in the same "id:attr " form.
		const char* marks;
		// A script boolean expression that must hold after the statements.
		const char* check;
	};
	// In order: each case sees what the ones before it left.
	const Case cases[] = {
		{"s.Image = \"a.png\";", "1:14 ", "s.Image == \"a.png\""},
		{"s.Image = \"a.png\";", "", "s.Image == \"a.png\""},
		{"a.Direction = 0;", "", "a.Direction == 0"},
		{"a.Direction = 3;", "2:13 ", "a.Direction == 3"},
		{"bare.Direction = 1;", "3:13 ", "bare.Direction == 1"},
		{"check(!a.set_animation(\"\"), \"empty name\");", "", "a.Animation == \"\""},
		{"check(!bare.set_animation(\"walk.gani\"), \"no node\");", "", "bare.Animation == \"\""},
		{"check(a.set_animation(\"walk.gani\"), \"first\");", "2:14 ", "a.Animation == \"walk.gani\""},
		{"check(a.set_animation(\"walk.gani\"), \"again\");", "2:14 ", "a.Animation == \"walk.gani\""},
		{"check(!a.set_animation(\"missing.gani\"), \"missing\");", "", "a.Animation == \"walk.gani\""},
		{"a.Animation = \"steady.gani\";", "2:14 ", "a.Animation == \"steady.gani\""},
		{"check(a.set_animation(\"steady.gani\"), \"continuous again\");", "", "a.Animation == \"steady.gani\""},
		{"t.Tileset = \"tiles.png\";", "4:14 ", "t.Tileset == \"tiles.png\""},
		{"t.Tileset = \"tiles.png\";", "4:14 ", "t.Tileset == \"tiles.png\""},
		{"t.Tileset_Tile_Dimension = dimension2di(16, 8);", "4:14 ", "t.Tileset_Tile_Dimension == dimension2di(16, 8)"},
		{"t.Tile_Dimension = dimension2di(-1, 2);", "4:14 ", "t.Tile_Dimension == dimension2di(-1, 2)"},
		{"", "", "t.Tiles !is null && t.Tiles.length() == 0"},
		{"array<uint8> b = {1, 2, 3}; @t.Tiles = b;", "4:14 ", "t.Tiles.length() == 3 && t.Tiles[2] == 3"},
		{"array<uint8> e; @t.Tiles = e;", "", "t.Tiles.length() == 3"},
		{"@t.Tiles = null;", "", "t.Tiles.length() == 3"},
	};
	// The cases share the objects, so order matters. The second identical s.Image assignment marks
	// nothing because the value is already set. a.Direction = 0 marks nothing because 0 is already
	// the direction. Setting an empty Tiles array or null leaves the three bytes set before it.
	for (const Case& c : cases)
	{
		clearMarks();
		// For example, the first case becomes: void main() { s.Image = "a.png"; check(s.Image ==
		// "a.png", "after"); }
		const std::string code = std::string("void main() { ") + c.statements + " check(" + c.check + ", \"after\"); }";
		// Streaming the statements names the failing case, since the loop gives gtest no other
		// trace.
		EXPECT_TRUE(runner.runScript(code)) << c.statements;
		EXPECT_EQ(marks(), c.marks) << c.statements;
	}
	// dimension2di(-1, 2) set Tile_Dimension, and the -1 arrives as its 32-bit unsigned pattern
	// 0xFFFFFFFF.
	EXPECT_EQ(tiled->getColumns(), 0xFFFFFFFFu) << "signed sizes move bit for bit";
	// The 16 comes from Tileset_Tile_Dimension = dimension2di(16, 8), set earlier in the table.
	EXPECT_EQ(tiled->getTileWidth(), 16u);
}

TEST_F(SceneObjectKindsTest, AnimationAndDirectionDriveTheSpriteNode)
{
	irr::ITimer* timer = sandbox->engine()->getDevice()->getTimer();
	// The animation starts at 1000, so its first frame ends at 1050.
	timer->setTime(1000);
	ASSERT_TRUE(runner.runScript("void main() { check(a.set_animation(\"walk.gani\"), \"set\"); }"));
	EXPECT_FALSE(node->isStopped());
	EXPECT_EQ(node->getAnimation(), sandbox->engine()->getAnimation("walk.gani"));
	// 1051 is past the first frame's end at 1050, so the node steps to frame 1.
	node->OnAnimate(1051);
	EXPECT_EQ(node->getCurrentFrame(), 1u);

	timer->setTime(2000);
	// Setting the animation that already plays restarts it at the current time, 2000.
	ASSERT_TRUE(runner.runScript("void main() { check(a.set_animation(\"walk.gani\"), \"restart\"); }"));
	EXPECT_EQ(node->getCurrentFrame(), 0u) << "the animation that plays starts over";
	// 2000 plus the 50 ms first frame seen above.
	EXPECT_EQ(node->getNextFrameTime(), 2050u);

	// A direction change reaches the node, which shows exactly one sprite for frame 0 in direction
	// 2, and makes that sprite visible.
	ASSERT_TRUE(runner.runScript("void main() { a.Direction = 2; }"));
	EXPECT_EQ(node->getDirection(), 2u);
	ASSERT_EQ(node->getShownSprites().size(), 1u);
	EXPECT_EQ(node->getShownFrame(), 0u);
	EXPECT_EQ(node->getShownDirection(), 2u);
	EXPECT_TRUE(node->getShownSprites()[0]->isVisible());
}
