// Hostile scripts against the engine's natives, each past one bound of what
// a script can make the client spend outside the scripts' own memory and
// time: GUI elements and their texts, the console, collision shapes, the
// names the content caches keep, refused values asked for in a loop. Each
// ends with one line or one script exception, and the next frame runs.

#include "base/Limits.h"
#include "base/Refusal.h"
#include "script/CScriptModule.h"
#include "script/SScriptBinding.h"
#include "script/ScriptCallbacks.h"
#include "script/api/CGUIElement.h"
#include "script/api/CGUIEngine.h"
#include "script/api/CGUIStaticText.h"
#include "script/api/GUIBounds.h"
#include "scene/CImage.h"
#include "scene/SceneBounds.h"
#include "support/CLogLines.h"
#include "support/TestPictures.h"
#include "support/engine_fixture.h"
#include "text/TextLayout.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"
#include "world/ShapeBounds.h"
#include "world/StepCensus.h"

#include <IGUIStaticText.h>
#include <ITimer.h>
#include <angelscript.h>
#include <box2d/box2d.h>

#include <functional>
#include <string>
#include <vector>

using namespace orv;

namespace {

class ScriptNatives : public test::EngineTest
{
protected:
	void SetUp() override { start(SClientLimits()); }

	void TearDown() override
	{
		stop();
		test::EngineTest::TearDown();
	}

	//! A running game on an engine made with the limits, in place of the one before.
	void start(const SClientLimits& limits)
	{
		stop();
		sandbox = std::make_unique<test::CEngineSandbox>(test::SandboxFiles(), test::SSandboxLinks(), limits);
		ASSERT_TRUE(sandbox->started());
		engine().getDevice()->getLogger()->setLogLevel(irr::ELL_INFORMATION);
		engine().getDevice()->setEventReceiver(&log);
		engine().setGameRunning(true);
		forgetRefusals();
	}

	void stop()
	{
		if (CGameEngine* running = sandbox ? sandbox->engine() : nullptr)
			running->getDevice()->setEventReceiver(nullptr);
		sandbox.reset();
	}

	void frame()
	{
		engine().setLastFrameTime(engine().getDevice()->getTimer()->getTime() - 20);
		ASSERT_TRUE(engine().update());
		engine().render();
	}

	// The client script's Created runs the code.
	void runCreated(const std::string& body)
	{
		script::CScriptModule* client = engine().getClientModule();
		client->load(
			("bool done = false;\nvoid Created(SceneObject@+ self)\n{\n" + body + "\ndone = true;\n}\n").c_str(),
			"main");
		ASSERT_GE(client->getCallbackId(script::ESC_CREATED), 0) << "the hostile code builds";
		engine().getClientBinding()->callCallback(script::ESC_CREATED, net::packet(), nullptr);
	}

	bool global(const char* name)
	{
		AngelScript::asIScriptModule* code = engine().getClientModule()->getEngineModule();
		const int index = code ? code->GetGlobalVarIndexByName(name) : -1;
		return index >= 0 && *static_cast<bool*>(code->GetAddressOfGlobalVar(index));
	}

	std::size_t linesWith(const std::string& text) const
	{
		std::size_t n = 0;
		for (const std::string& line : log.lines)
			n += line.find(text) != std::string::npos;
		return n;
	}

	// Fixtures of any body whose boxes overlap the point, in pixels.
	static std::size_t shapesAt(float x, float y) { return shapesAlong(x, x, y); }

	// Fixtures of any body whose boxes overlap the line from x0 to x1 at y, in pixels.
	static std::size_t shapesAlong(float x0, float x1, float y)
	{
		CPhysicsManager* physics = CPhysicsManager::getInstance();
		const float ppu = physics->getPixelsPerUnit();
		b2AABB box;
		box.lowerBound = b2Vec2(x0 / ppu - 0.01f, y / ppu - 0.01f);
		box.upperBound = b2Vec2(x1 / ppu + 0.01f, y / ppu + 0.01f);
		return countShapesAt(*physics->getWorld(), box, nullptr, 1000000);
	}

	// The most shapes on one spot whose pairs stay within the bound.
	static std::size_t largestPileWithin(std::size_t pairs)
	{
		std::size_t pile = 1;
		while ((pile + 1) * pile / 2 <= pairs)
			++pile;
		return pile;
	}

	// Removes every object, as a new game would find the world.
	void clearObjects()
	{
		std::vector<irr::u32> ids;
		for (const auto& entry : CObjectManager::getInstance()->getSceneObjects())
			ids.push_back(entry.first);
		for (irr::u32 id : ids)
			engine().removeSceneObject(id);
	}

	test::CLogLines log;
};

const char* const LONG_TEXT = "string s = \"x\"; while (s.size() < 4194304) s += s;";

// Texts of one character a line: `texts` of `characters` each, in rectangles one pixel wide.
std::string narrowTexts(int texts, int characters)
{
	return "{ string s; for (int i = 0; i < " + std::to_string(characters) + "; ++i) s += \"W\";" +
		"for (int i = 0; i < " + std::to_string(texts) +
		"; ++i) GUI.create_statictext(s, recti(i, 0, i + 1, 100000)); }";
}

TEST_F(ScriptNatives, EachHostileCallEndsAtItsBoundWithOneLine)
{
	struct Case
	{
		const char* name;
		std::string body; // of Created
		//! The one line it ends with, and whether the run ends there with an exception.
		const char* line;
		bool exception;
		std::function<void()> check;
	};
	const Case cases[] = {
		{"GUI elements", "for (int i = 0; i < 1100; ++i) GUI.create_statictext(\"x\", recti(0, 0, 10, 10));",
			"1024 GUI elements are alive, the most scripts may have; remove some first", true,
			[] { EXPECT_EQ(gui::countGUIElements(), limitOf(EL_GUI_ELEMENTS)); }},
		{"GUI collections",
			"array<GUICollection@> kept; for (int i = 0; i < 1100; ++i) kept.insertLast(GUI.create_collection());",
			"1024 GUI collections are alive, the most scripts may have; remove some first", true,
			[] { EXPECT_EQ(gui::countGUICollections(), 0u) << "the script let go of them"; }},
		{"a long GUI text",
			std::string(LONG_TEXT) +
				"GUIStaticText@ t = GUI.create_statictext(s, recti(0, 0, 100, 100));"
				"if (t.Text.size() != 4096) return;",
			"script: A GUI text of more than 4096 characters keeps its first 4096.", false,
			[] {
				const gui::CGUIElement* text = gui::CGUIEngine::getInstance()->getElements().back();
				const auto* element = static_cast<const gui::CGUIStaticText*>(text)->getTextElement();
				ASSERT_NE(element, nullptr);
				// It shows what its rectangle holds of the text.
				EXPECT_GT(element->getTextHeight(), 50);
				EXPECT_LE(element->getTextHeight(), 100);
				EXPECT_LT(irr::core::stringw(element->getText()).size(), limitOf(EL_GUI_TEXT_CHARACTERS));
			}},
		{"GUI text lines together, just within", narrowTexts(8, 128), nullptr, false,
			[] { EXPECT_EQ(gui::countGUITextLines(), limitOf(EL_GUI_TEXTS_SHOWN_LINES)); }},
		{"GUI text lines together, just past", narrowTexts(8, 128) + narrowTexts(1, 1),
			"script: GUI texts show 1024 lines together, the most they may; a new text shows what fits of them.", false,
			[] {
				EXPECT_EQ(gui::countGUITextLines(), limitOf(EL_GUI_TEXTS_SHOWN_LINES));
				const gui::CGUIElement* last = gui::CGUIEngine::getInstance()->getElements().back();
				const auto* element = static_cast<const gui::CGUIStaticText*>(last)->getTextElement();
				ASSERT_NE(element, nullptr);
				EXPECT_EQ(irr::core::stringw(element->getText()), irr::core::stringw(L""));
			}},
		{"GUI texts together",
			std::string(LONG_TEXT) +
				"s = s.subString(0, 4096); for (int i = 0; i < 20; ++i) "
				"GUI.create_statictext(s, recti(0, 0, 100, 100));",
			"script: GUI texts hold 65536 characters together, the most they may; a new text keeps what fits.", false,
			[] { EXPECT_EQ(gui::countGUITextCharacters(), limitOf(EL_GUI_TEXTS_CHARACTERS)); }},
		{"a long log line", std::string(LONG_TEXT) + "Engine.log(s);",
			"script: Engine.log cuts a line of more than 4096 characters there.", false,
			[this] { EXPECT_EQ(linesWith("script: " + std::string(4096, 'x')), 1u); }},
		{"log lines", "for (int i = 0; i < 1000; ++i) Engine.log(\"again\");",
			"script: Engine.log wrote 256 lines of 1280 characters in one frame, the most a frame writes is 256 lines "
			"of 65536; the rest of such a frame's lines are dropped.",
			false, [this] { EXPECT_EQ(linesWith("script: again"), 256u); }},
		{"shapes on one object",
			"SceneObject@ o = Engine.create_sceneobject(\"\", ESOT_DEFAULT);"
			"for (int i = 0; i < 300; ++i) o.Physics.add_collision_circle(0.25, vector2df(1000 + i, 100));",
			"has 256 collision shapes, the most one object takes.", false,
			[] { EXPECT_EQ(shapesAlong(16000, 16000 + 16 * 300, 1600), limitOf(EL_SHAPES_PER_OBJECT)); }},
		// Each is paired with every other: the world's pairs end the pile.
		{"shapes piled in one place",
			"for (int i = 0; i < 1100; ++i) "
			"Engine.create_sceneobject(\"\", ESOT_DEFAULT).Physics.add_collision_circle(0.25, vector2df(-1000, 0));",
			"core: Collision shapes that would take the world past 16384 pairs of overlapping shapes are left out",
			false, [] { EXPECT_EQ(shapesAt(-16000, 0), largestPileWithin(limitOf(EL_WORLD_SHAPE_PAIRS))); }},
		{"shapes made in one place and moved apart",
			"for (int i = 0; i < 1100; ++i) { SceneObject@ o = Engine.create_sceneobject(\"\", ESOT_DEFAULT);"
			"o.Physics.add_collision_circle(0.25, vector2df(-2000, 0)); o.Position = vector3df(i * 16, 0, 0); }",
			nullptr, false, [] { EXPECT_EQ(shapesAt(-32000 + 16 * 1099, 0), 1u); }},
		{"a refused camera depth", "for (int i = 0; i < 1000; ++i) Camera.FarZ = 0;",
			"script: Camera FarZ must be finite and not 0; it is left unchanged.", false, nullptr},
		{"a refused velocity",
			"SceneObject@ o = Engine.create_sceneobject(\"\", ESOT_DEFAULT);"
			"for (int i = 0; i < 1000; ++i) o.Physics.Velocity = vector2df(1e30, 0);",
			"script: Velocity refused by the physics world.", false, nullptr},
		{"missing animations",
			"AnimatedSceneObject@ a = cast<AnimatedSceneObject>(Engine.create_sceneobject(\"\", ESOT_ANIMATED));"
			"for (int i = 0; i < 5000; ++i) a.set_animation(\"missing\" + i + \".gani\");",
			"core: More than 4096 animations could not be had; names of further ones are not looked for.", false,
			[this] {
				sandbox->folder().write("late.gani", "GANI0001\nSINGLEDIRECTION\nANI\n0 0 0\nANIEND\n");
				EXPECT_EQ(engine().getAnimation("late.gani"), nullptr) << "past the bound no new name is looked for";
			}},
		{"missing pictures",
			"GUIImage@ image = GUI.create_image(\"none.png\");"
			"for (int i = 0; i < 5000; ++i) image.Image = \"missing\" + i + \".png\";",
			"core: More than 4096 pictures could not be had; names of further ones are not looked for.", false,
			nullptr},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		log.lines.clear();
		const irr::u64 measured = countMeasuredCharacters();
		runCreated(c.body);
		// What the texts show is measured, not what they hold: each at most its characters and "...".
		EXPECT_LE(
			countMeasuredCharacters() - measured, gui::countGUIElements() * (limitOf(EL_SHOWN_TEXT_CHARACTERS) + 3));
		EXPECT_EQ(global("done"), !c.exception);
		// The world steps and draws what the script made.
		frame();
		if (c.line)
		{
			EXPECT_EQ(linesWith(c.line), 1u) << testing::PrintToString(log.lines);
		}
		EXPECT_EQ(linesWith(": Script of module \"client\" stopped at main (r "), c.exception ? 1u : 0u);
		if (c.check)
			c.check();

		// The game goes on: the next frame runs the next script.
		engine().getClientModule()->load(
			"bool done = false;\nvoid Update(SceneObject@+ self, uint t) { done = true; }\n", "main");
		frame();
		EXPECT_TRUE(global("done"));
		gui::CGUIEngine::getInstance()->clear();
	}
}

// Script code of a Created that makes `count` objects of one circle,
// `stepPixels` apart along x from the origin, of the body type given.
std::string circles(std::size_t count, int stepPixels, const char* type = "EBT_STATIC")
{
	return "for (int i = 0; i < " + std::to_string(count) +
		"; ++i) { SceneObject@ o = Engine.create_sceneobject(\"\", ESOT_DEFAULT);"
		"o.Physics.add_collision_circle(0.25, vector2df(0, 0)); o.Physics.Type = " +
		type + "; o.Position = vector3df(i * " + std::to_string(stepPixels) + ", 0, 0); }";
}

// One object of a box over a row of `row` circles two units apart.
std::string boxOverRow(std::size_t row, float halfHeight = 1.0f)
{
	return "{ SceneObject@ o = Engine.create_sceneobject(\"\", ESOT_DEFAULT);"
		   "o.Physics.add_collision_box(vector2df(" +
		std::to_string(row + 1) + ", " + std::to_string(halfHeight) + "), vector2df(0, 0)); o.Position = vector3df(" +
		std::to_string(row * 16) + ", 0, 0); }";
}

// What scripts make the physics world pair, and what each of its bounds on
// it leaves out, just within and just past it: the objects join the world as
// it steps, each where the script put it, the shapes past a bound are left
// out with one line, and the next game plays. The step stays within what
// the ledger's rows promise together, counted as Box2D would pair and walk.
TEST_F(ScriptNatives, ShapesMadeByScriptsJoinTheWorldWithinTheStepsBounds)
{
	CPhysicsManager* physics = CPhysicsManager::getInstance();
	const std::size_t pile = largestPileWithin(limitOf(EL_WORLD_SHAPE_PAIRS));
	// The floor is made first, and a floor holds contacts with every circle on it.
	const std::string floor = boxOverRow(limitOf(EL_OBJECT_CONTACTS) + 1, 0.5f);
	struct Case
	{
		const char* name;
		std::string created;
		std::size_t shapes;
		std::size_t mostContactsOfABody;
		const char* refusal;
	};
	const Case cases[] = {
		{"objects piled as many as the world's pairs take", circles(pile, 0), pile, 0, nullptr},
		{"one more", circles(pile + 1, 0), pile, 0, "core: Collision shapes that would take the world past 16384"},
		{"a box over as many apart as one place takes",
			circles(limitOf(EL_STACKED_SHAPES), 32) + boxOverRow(limitOf(EL_STACKED_SHAPES)),
			limitOf(EL_STACKED_SHAPES) + 1, 0, nullptr},
		{"a box over one more",
			circles(limitOf(EL_STACKED_SHAPES) + 1, 32) + boxOverRow(limitOf(EL_STACKED_SHAPES) + 1),
			limitOf(EL_STACKED_SHAPES) + 1, 0,
			"core: Collision shapes that would lie on more than 1024 shapes in one place"},
		{"a floor under as many objects as it holds contacts",
			floor + circles(limitOf(EL_OBJECT_CONTACTS), 32, "EBT_DYNAMIC"), limitOf(EL_OBJECT_CONTACTS) + 1,
			limitOf(EL_OBJECT_CONTACTS), nullptr},
		{"one more", floor + circles(limitOf(EL_OBJECT_CONTACTS) + 1, 32, "EBT_DYNAMIC"),
			limitOf(EL_OBJECT_CONTACTS) + 2, limitOf(EL_OBJECT_CONTACTS),
			"core: Collision shapes of an object that holds 256 contacts pass through"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		clearObjects();
		EXPECT_EQ(physics->getWorldShapePairs(), 0u) << "what left the world gave its pairs back";
		forgetRefusals();
		log.lines.clear();
		runCreated(c.created);
		EXPECT_TRUE(global("done"));
		// The objects take their places, then join the world as it steps.
		frame();
		frame();
		EXPECT_EQ(static_cast<std::size_t>(physics->getWorld()->GetProxyCount()), c.shapes);
		const SStepCensus census = takeStepCensus(*physics->getWorld());
		EXPECT_EQ(census.mostContactsOfABody, c.mostContactsOfABody);
		EXPECT_LE(census.pairs(), limitOf(EL_WORLD_SHAPE_PAIRS) + limitOf(EL_WORLD_CONTACTS));
		EXPECT_LE(census.walks, limitOf(EL_STEP_WALKS));
		std::size_t lines = 0;
		for (const std::string& line : log.lines)
			lines += line.rfind("core: ", 0) == 0;
		EXPECT_EQ(lines, c.refusal ? 1u : 0u) << testing::PrintToString(log.lines);
		if (c.refusal)
		{
			EXPECT_EQ(linesWith(c.refusal), 1u) << testing::PrintToString(log.lines);
		}

		// The next game: a script's object joins the world.
		clearObjects();
		runCreated(circles(1, 0, "EBT_DYNAMIC"));
		frame();
		EXPECT_EQ(physics->getWorld()->GetProxyCount(), 1);
	}
	clearObjects();
}

// A level asked for inside a step loads after it, outside any run: a
// contact callback that asks in a loop gets 16 of them.
TEST_F(ScriptNatives, LevelsAskedForInsideAStepWaitSixteenAtMost)
{
	sandbox->folder().write("room.xml", "<orvlevel version=\"1\"><sceneobjects><object/></sceneobjects></orvlevel>");
	// Box2D tells the object of the contact's first fixture: both ask.
	for (irr::u32 id = 1; id <= 2; ++id)
	{
		CSceneObject* object = engine().createSceneObject(id, ESOT_DEFAULT, "");
		object->Physics.addCollisionCircle(1.0f, irr::core::vector2df(0, 0));
		object->Physics.setType(EBT_DYNAMIC);
		object->getModule()->load("void OnBeginContact(SceneObject@+ self, SceneObject@+ other)"
								  "{ for (int i = 0; i < 100; ++i) Engine.load_level(\"room.xml\"); }",
			"main");
	}
	const std::size_t before = CObjectManager::getInstance()->getSceneObjects().size();
	frame();
	EXPECT_EQ(CObjectManager::getInstance()->getSceneObjects().size(), before + 16);
	EXPECT_EQ(linesWith("script: load_level is refused: 16 levels wait for the physics step to end already."), 1u)
		<< testing::PrintToString(log.lines);
	frame();
	EXPECT_EQ(CObjectManager::getInstance()->getSceneObjects().size(), before + 16) << "nothing more waits";
}

// A call that costs the script nothing starts the composition of a whole
// tile map: a map changed every frame is composed again within the frames'
// budget of pixels, and the last change is shown once the changes stop.
// A map weighs its own pixels, its cells and its tileset's pixels, decoded
// again for it: a map of one pixel on a large tileset composes no more often
// than the tileset's decodes fit the budget, what it weighs beyond the
// budget repaid by the frames after it.
TEST_F(ScriptNatives, AMapChangedEveryFrameIsComposedWithinTheBudget)
{
	const irr::u64 aFrame = 4096;
	const irr::u64 kept = 65536;
	const irr::u64 weight = 8;
	const irr::u64 cellWeight = 10;
	struct Case
	{
		const char* name;
		irr::u32 tilesetSide;
		irr::u32 tileSide;
		irr::u32 columns;
		irr::u32 rows;
	} cases[] = {
		{"a map of many tiles", 16, 4, 16, 32},
		{"a map of one pixel on a large tileset", 64, 1, 1, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		start(SClientLimits()
				  .set(EL_TILED_MAP_PIXELS_A_FRAME, aFrame)
				  .set(EL_TILED_MAP_PIXELS_KEPT, kept)
				  .set(EL_TILED_MAP_DECODED_PIXEL_WEIGHT, weight)
				  .set(EL_TILED_MAP_CELL_WEIGHT, cellWeight));
		const irr::u64 cells = irr::u64(c.columns) * c.rows;
		const irr::u64 mapWeight = cells * c.tileSide * c.tileSide + cells * cellWeight +
			irr::u64(c.tilesetSide) * c.tilesetSide * weight;
		const CTiledMapRebuilds& rebuilds = engine().getSceneBounds().TiledMaps;
		sandbox->folder().write("tiles.tga", test::solidTga(c.tilesetSide, c.tilesetSide, {255, 0, 0}, {0, 0, 255}));
		const std::string side = std::to_string(c.tileSide);
		const std::string size = std::to_string(c.columns) + ", " + std::to_string(c.rows);
		engine().getClientModule()->load((R"AS(
TiledSceneObject@ map;
bool changing = true;
void Created(SceneObject@+ self)
{
	@map = cast<TiledSceneObject>(Engine.create_sceneobject("", ESOT_TILED));
	map.Tileset_Tile_Dimension = dimension2di()AS" +
											 side + ", " + side + R"AS();
	map.Tile_Dimension = dimension2di()AS" + size +
											 R"AS();
	@map.Tiles = array<uint8>()AS" + std::to_string(c.columns * c.rows * 2) +
											 R"AS(, 0);
	map.Tileset = "tiles.tga";
}
void Update(SceneObject@+ self, uint t)
{
	if (changing)
		map.Tileset_Tile_Dimension = dimension2di()AS" +
											 side + ", " + side + R"AS();
}
)AS")
											 .c_str(),
			"main");
		engine().getClientBinding()->callCallback(script::ESC_CREATED, net::packet(), nullptr);
		// The first composing finds what the tileset weighs.
		frame();
		frame();
		const irr::u64 before = rebuilds.countRebuilds();
		const int frames = 40;
		for (int i = 0; i < frames; ++i)
			frame();
		const irr::u64 composed = rebuilds.countRebuilds() - before;
		EXPECT_LE(composed * mapWeight, kept + frames * aFrame + mapWeight) << composed;
		EXPECT_GE(composed * mapWeight + mapWeight, frames * aFrame - kept) << "the map keeps being composed";
		irr::u32 mapId = 0;
		for (const auto& entry : CObjectManager::getInstance()->getSceneObjects())
			if (entry.second->getType() == ESOT_TILED)
				mapId = entry.second->getId();
		const CImage* composedMap = engine().getCachedImage(
			irr::core::ustring16(("TiledObject_" + std::to_string(mapId)).c_str()));
		ASSERT_NE(composedMap, nullptr);
		EXPECT_EQ(composedMap->getSize(), irr::core::dimension2du(c.columns * c.tileSide, c.rows * c.tileSide))
			<< "the map is composed";

		// Once the changes stop, what waits is composed, and then nothing more.
		AngelScript::asIScriptModule* code = engine().getClientModule()->getEngineModule();
		*static_cast<bool*>(code->GetAddressOfGlobalVar(code->GetGlobalVarIndexByName("changing"))) = false;
		for (int i = 0; i < 40; ++i)
			frame();
		const irr::u64 settled = rebuilds.countRebuilds();
		for (int i = 0; i < 4; ++i)
			frame();
		EXPECT_EQ(rebuilds.countRebuilds(), settled);
	}
}

// Composing a map is a unit of the frame's work, as a picture's decoding is:
// while the frame's work is spent, a changed map waits.
TEST_F(ScriptNatives, AMapWaitsWhileTheFramesWorkIsSpent)
{
	for (const irr::u64 workMs : {irr::u64(0), limitOf(EL_FRAME_WORK_MS)})
	{
		SCOPED_TRACE(workMs);
		start(SClientLimits().set(EL_FRAME_WORK_MS, workMs));
		sandbox->folder().write("tiles.tga", test::solidTga(8, 8, {255, 0, 0}, {0, 0, 255}));
		engine().getClientModule()->load(R"AS(
void Created(SceneObject@+ self)
{
	TiledSceneObject@ map = cast<TiledSceneObject>(Engine.create_sceneobject("", ESOT_TILED));
	map.Tileset_Tile_Dimension = dimension2di(4, 4);
	map.Tile_Dimension = dimension2di(2, 2);
	@map.Tiles = array<uint8>(8, 0);
	map.Tileset = "tiles.tga";
}
)AS",
			"main");
		engine().getClientBinding()->callCallback(script::ESC_CREATED, net::packet(), nullptr);
		for (int i = 0; i < 4; ++i)
			frame();
		EXPECT_EQ(engine().getSceneBounds().TiledMaps.countRebuilds(), workMs ? 1u : 0u);
	}
}

} // namespace
