/*
 * Exercises the engine's world: its caches of images, animations and sounds, the scene node each
 * kind of scene object gets, how nodes follow changed attributes, and tiled maps composed into one
 * image. It also covers removing one object or a whole session, and events delivered through
 * physics fixtures to object scripts. WorldTest starts the engine fixture, writes a 32 x 16
 * picture and a one-frame animation into the sandbox folder, and keeps the object manager
 * singleton. Most tests make objects, add them so that their nodes appear under the object node
 * parent, then look the nodes up by object in the engine's node map.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <angelscript.h>
#include <gtest/gtest.h>
#include <irrlicht.h>

#include "scene/C2DImageSceneNode.h"
#include "scene/CAnimatedSpriteSceneNode.h"
#include "scene/CCameraManager.h"
#include "scene/CObjectNodeParent.h"
#include "scene/CStaticImage.h"
#include "scene/CTiledImage.h"
#include "scene/SceneNodeSync.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "script/ScriptBudget.h"
#include "support/CMemoryImage.h"
#include "support/engine_fixture.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"
#include "world/CTiledSceneObject.h"
#include "world/EngineAttributes.h"

namespace orv {
namespace {

using irr::core::ustring16;
using irr::core::vector2df;

// One sprite cut from pic.png, one direction and one frame: enough for getAnimation to succeed,
// where the other header in the cache test fails.
const char* const ANIMATION = "GANI0001\nSPRITE 1 pic.png 0 0 8 8 body\nSINGLEDIRECTION\nANI\n1 0 0\nANIEND\n";

// OnEvent counts every call, the calls with no sender and those the object sent to itself, and
// keeps the last event and data joined by a slash; the tests read these globals back through
// global().
const char* const ON_EVENT = "int received = 0; int withoutSender = 0; int fromSelf = 0; string lastEvent;\n"
							 "void OnEvent(SceneObject@+ self, SceneObject@+ sender, string event, string data, "
							 "vector2df origin, float range) {\n"
							 "  received++; if (sender is null) withoutSender++; if (sender is self) fromSelf++;\n"
							 "  lastEvent = event + \"/\" + data; }\n";

class WorldTest : public test::EngineTest
{
protected:
	// The picture is written as a real file through the video driver before any test asks the
	// engine for pic.png; the ASSERT stops the test if writing fails.
	void SetUp() override
	{
		test::EngineTest::SetUp();
		objects = CObjectManager::getInstance();
		irr::video::IImage* picture = test::createFilledPicture(engine().getVideoDriver(), 32, 16);
		ASSERT_TRUE(
			engine().getVideoDriver()->writeImageToFile(picture, (sandbox->folder().path() + "pic.png").c_str()));
		picture->drop();
		sandbox->folder().write("walk.gani", ANIMATION);
	}

	// Creates the object through the manager without adding it to the scene and sets its image
	// attribute directly; tests call addSceneObject themselves when they want a node.
	CSceneObject* make(irr::u32 id, irr::u32 type, const char* image = "")
	{
		CSceneObject* object = objects->createSceneObject(id, type, "");
		object->getEngineAttribute(EP_IMAGE)->setString(image);
		return object;
	}

	// Answers null instead of inserting when the object has no node, so tests can check that
	// removal took the node away.
	irr::scene::ISceneNode* nodeOf(CSceneObject* object)
	{
		const auto found = engine().getSceneNodes().find(object);
		return found == engine().getSceneNodes().end() ? nullptr : found->second;
	}

	// A global of the object's own script; T() when the script has none.
	template <typename T> T global(CSceneObject* object, const char* name)
	{
		// Looks the variable up by name in the object's compiled module; a missing module or name
		// gives a null address.
		AngelScript::asIScriptModule* module = object->getModule()->getEngineModule();
		void* address = module ? module->GetAddressOfGlobalVar(module->GetGlobalVarIndexByName(name)) : nullptr;
		// A missing global is reported as a failure but returns a value-initialised T, so the test
		// goes on to its other checks.
		EXPECT_NE(address, nullptr) << name;
		return address ? *static_cast<T*>(address) : T();
	}

	CObjectManager* objects = nullptr;
};

TEST_F(WorldTest, CachesKeepWhatTheyMadeAndWhatFailed)
{
	// This first argument is expected to give null even though pic.png exists; with 2 further
	// down, getImage returns the same image findImage cached.
	EXPECT_EQ(engine().getImage(5, "pic.png"), nullptr);
	CImage* picture = engine().findImage("pic.png");
	ASSERT_NE(picture, nullptr);
	EXPECT_EQ(picture->getType(), EIT_STATIC);
	// Its textures come in the frame's turn of the pictures.
	engine().uploadWaitingPictures();
	// The size is checked only after uploadWaitingPictures, because the picture's textures are
	// made in the frame's turn of the pictures.
	EXPECT_EQ(picture->getSize(), irr::core::dimension2du(32, 16));
	EXPECT_EQ(engine().getImage(2, "pic.png"), picture);
	EXPECT_EQ(engine().findImage("pic.png"), picture);
	// A TiledObject_ name needs no file: the image comes back as a tiled one.
	EXPECT_EQ(engine().getImage(2, "TiledObject_9")->getType(), EIT_TILED);

	// A file that does not exist still gives an image, just one without textures, so callers get a
	// non-null result.
	CImage* missing = engine().findImage("missing.png");
	ASSERT_NE(missing, nullptr);
	EXPECT_TRUE(missing->getTextures().empty());

	// This header and body make the load fail, and the failure is kept: rewriting the file with a
	// good animation changes nothing.
	sandbox->folder().write("bad.gani", "GANI0002\nANI\n");
	EXPECT_EQ(engine().getAnimation("bad.gani"), nullptr);
	// A failure is remembered: the file is not read again.
	sandbox->folder().write("bad.gani", ANIMATION);
	EXPECT_EQ(engine().getAnimation("bad.gani"), nullptr);
	EXPECT_NE(engine().getAnimation("walk.gani"), nullptr);
	// Two calls give the same pointer, so a loaded animation is cached and not read again.
	EXPECT_EQ(engine().getAnimation("walk.gani"), engine().getAnimation("walk.gani"));

	// No step.wav exists in the sandbox, so getSound answers null.
	EXPECT_EQ(engine().getSound("step.wav"), nullptr);
	EXPECT_EQ(engine().getWorkingDirectory(), engine().getProgramDirectory());
}

TEST_F(WorldTest, EachKindGetsItsNodeOnce)
{
	CSceneObject* still = make(1, ESOT_STATIC, "pic.png");
	CSceneObject* walker = make(2, ESOT_ANIMATED, "walk.gani");
	CSceneObject* plain = make(3, ESOT_DEFAULT);
	// The static_cast relies on ESOT_TILED making the manager build a CTiledSceneObject.
	CTiledSceneObject* map = static_cast<CTiledSceneObject*>(make(12, ESOT_TILED));
	map->setTileset("pic.png");
	map->setTileSize(16, 16);
	// A 3 x 2 map takes 12 tile bytes, two per cell; with 16 pixel tiles it composes to 48 x 32.
	map->setMapSize(3, 2);
	map->setTiles({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0});

	irr::scene::ISceneNode* parent = engine().getObjectNodeParent();
	ASSERT_NE(parent, nullptr);
	// Counting children before and after shows that adding each object twice makes one node at
	// most: 3 new children for 4 objects, since the plain one gets none.
	const irr::u32 childrenBefore = parent->getChildren().size();
	// addSceneObject returns the object on the second call too, so adding again is harmless.
	for (CSceneObject* object : {still, walker, plain, static_cast<CSceneObject*>(map)})
		for (int twice = 0; twice < 2; ++twice)
			EXPECT_EQ(engine().addSceneObject(object), object);
	EXPECT_EQ(parent->getChildren().size(), childrenBefore + 3);

	// The tiled map shares the image node type and its sync with static objects, the animated
	// object gets a sprite node, and the plain object gets no node and the syncNoNode callback.
	// Every added object is expected to have Physics.owner set.
	struct Case
	{
		CSceneObject* object;
		irr::scene::ESCENE_NODE_TYPE nodeType;
		SceneObjectCallback sync;
	} cases[] = {
		{still, C2DImageSceneNode::NODE_TYPE, syncImageNode},
		{walker, CAnimatedSpriteSceneNode::NODE_TYPE, syncAnimatedNode},
		{map, C2DImageSceneNode::NODE_TYPE, syncImageNode},
		{plain, irr::scene::ESNT_UNKNOWN, syncNoNode},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.object->getId());
		irr::scene::ISceneNode* node = nodeOf(c.object);
		EXPECT_EQ(node ? node->getType() : irr::scene::ESNT_UNKNOWN, c.nodeType);
		EXPECT_EQ(c.object->getNodeSyncCallback(), c.sync);
		EXPECT_TRUE(c.object->Physics.owner);
	}

	EXPECT_EQ(static_cast<C2DImageSceneNode*>(nodeOf(still))->getImage(), engine().findImage("pic.png"));
	EXPECT_FALSE(static_cast<CAnimatedSpriteSceneNode*>(nodeOf(walker))->isStopped());
	// The map's node shows a composed image named after the object id, 48 x 32, backed by one
	// texture.
	CImage* tiles = static_cast<C2DImageSceneNode*>(nodeOf(map))->getImage();
	ASSERT_NE(tiles, nullptr);
	EXPECT_EQ(tiles->getName(), ustring16("TiledObject_12"));
	EXPECT_EQ(tiles->getSize(), irr::core::dimension2du(48, 32));
	EXPECT_EQ(tiles->getTextures().size(), 1u);
}

TEST_F(WorldTest, ImageNodesFollowTheMarkedAttributes)
{
	CSceneObject* object = make(1, ESOT_STATIC);
	engine().addSceneObject(object);
	C2DImageSceneNode* node = static_cast<C2DImageSceneNode*>(nodeOf(object));
	ASSERT_NE(node, nullptr);
	EXPECT_EQ(node->getImage(), nullptr);

	// Clearing the changed set first means only the changes below are marked. setPosition and
	// setImage mark their own attributes, while a raw setFloat on EP_ROTATION needs
	// markEngineAttributeChanged by hand.
	object->getChangedEngineAttributes().clear();
	object->setPosition(irr::core::vector3df(10, 20, 3));
	object->setImage("pic.png");
	object->getEngineAttribute(EP_ROTATION)->setFloat(30.0f);
	object->markEngineAttributeChanged(EP_ROTATION);
	syncImageNode(object);
	// The node's Z is the negated object Z, and its rotation the negated angle about Z: 3 becomes
	// -3 and 30 becomes -30.
	EXPECT_EQ(node->getPosition(), irr::core::vector3df(10, 20, -3));
	EXPECT_EQ(node->getImage(), engine().findImage("pic.png"));
	EXPECT_EQ(node->getRotation(), irr::core::vector3df(0, 0, -30));
	EXPECT_EQ(node->getScale(), irr::core::vector3df(1, 1, 1));

	// Unmarked changes do not reach the node.
	object->getChangedEngineAttributes().clear();
	// EP_X changes without a mark, so syncImageNode leaves the node at X 10.
	object->getEngineAttribute(EP_X)->setFloat(99.0f);
	syncImageNode(object);
	EXPECT_EQ(node->getPosition(), irr::core::vector3df(10, 20, -3));
}

TEST_F(WorldTest, ATiledObjectMadeAgainShowsItsNewTiles)
{
	// Each case reuses id 12 after the last one was removed, so the composed image named after
	// that id must take the new size and source rectangle. The texture count is taken after the
	// first case and must not grow, which shows the old texture is replaced and not kept beside
	// the new one.
	struct Case
	{
		irr::u32 columns, rows;
		irr::core::dimension2du size;
	} cases[] = {{3, 2, {48, 32}}, {1, 1, {16, 16}}, {2, 1, {32, 16}}};
	irr::u32 textures = 0;
	for (const Case& c : cases)
	{
		CTiledSceneObject* map = static_cast<CTiledSceneObject*>(make(12, ESOT_TILED));
		map->setTileset("pic.png");
		map->setTileSize(16, 16);
		map->setMapSize(c.columns, c.rows);
		// Two bytes per cell, all zero, so every cell shows the same tile.
		map->setTiles(std::vector<irr::u8>(size_t(c.columns) * c.rows * 2, 0));
		engine().addSceneObject(map);
		CImage* shown = static_cast<C2DImageSceneNode*>(nodeOf(map))->getImage();
		EXPECT_EQ(shown->getSize(), c.size);
		EXPECT_EQ(static_cast<C2DImageSceneNode*>(nodeOf(map))->getSourceRect(),
			irr::core::recti(0, 0, c.size.Width, c.size.Height));
		if (textures == 0)
			textures = engine().getVideoDriver()->getTextureCount();
		EXPECT_EQ(engine().getVideoDriver()->getTextureCount(), textures);
		EXPECT_TRUE(engine().removeSceneObject(12));
	}
}

TEST_F(WorldTest, AScriptMadeMapIsComposedAtTheNextFrame)
{
	// Left tile green, right tile blue.
	irr::video::IImage* tileset = test::createFilledPicture(
		engine().getVideoDriver(), 32, 16, irr::video::SColor(255, 0, 255, 0));
	// The right 16 columns are repainted blue: a first tile byte of 0 shows green at pixel (0, 0)
	// of the composed map, a byte of 1 shows blue.
	for (irr::u32 y = 0; y < 16; ++y)
		for (irr::u32 x = 16; x < 32; ++x)
			tileset->setPixel(x, y, irr::video::SColor(255, 0, 0, 255));
	ASSERT_TRUE(engine().getVideoDriver()->writeImageToFile(tileset, (sandbox->folder().path() + "tiles.png").c_str()));
	tileset->drop();

	CTiledSceneObject* map = nullptr;
	// Drops the handle the script stored in map when the test ends, even after a failed ASSERT; it
	// holds a reference to the pointer, so it sees whatever the script stored last.
	struct SHandleRelease
	{
		CTiledSceneObject*& held;
		~SHandleRelease()
		{
			if (held)
				held->drop();
		}
	} release{map};
	AngelScript::asIScriptEngine* scripts = engine().getScriptManager()->getEngine();
	// Registers the local pointer as a script global handle, so the script's handle assignments
	// write straight into map.
	ASSERT_GE(scripts->RegisterGlobalProperty("TiledSceneObject@ map", &map), 0);
	AngelScript::asIScriptModule* module = scripts->GetModule("map test", AngelScript::asGM_ALWAYS_CREATE);
	// make builds a 3 x 2 map, shrink turns it into 2 x 1 with tile 1 first, and spoil gives 3
	// bytes where the 2 x 1 map needs 4.
	module->AddScriptSection("map", R"AS(
void make() {
	@map = cast<TiledSceneObject>(Engine.create_sceneobject("", ESOT_TILED));
	map.Tileset = "tiles.png";
	map.Tileset_Tile_Dimension = dimension2di(16, 16);
	map.Tile_Dimension = dimension2di(3, 2);
	array<uint8> tiles = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
	@map.Tiles = tiles;
}
void shrink() {
	map.Tile_Dimension = dimension2di(2, 1);
	array<uint8> tiles = {1, 0, 0, 0};
	@map.Tiles = tiles;
}
void spoil() { array<uint8> tiles = {0, 0, 0}; @map.Tiles = tiles; }
)AS");
	ASSERT_GE(module->Build(), 0);
	// With the game running, engine().update() runs the frame in which the map is composed.
	engine().setGameRunning(true);

	struct Case
	{
		const char* function;
		irr::core::dimension2du size;
		bool composes;
		irr::video::SColor firstCell;
	};
	// In order; tile bytes that do not fit the map leave the last good textures.
	const Case cases[] = {
		{"void make()", {48, 32}, true, irr::video::SColor(255, 0, 255, 0)},
		{"void shrink()", {32, 16}, true, irr::video::SColor(255, 0, 0, 255)},
		{"void spoil()", {32, 16}, false, irr::video::SColor()},
	};
	irr::u32 textureCount = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.function);
		AngelScript::asIScriptContext* context = scripts->CreateContext();
		context->Prepare(module->GetFunctionByDecl(c.function));
		EXPECT_EQ(context->Execute(), AngelScript::asEXECUTION_FINISHED);
		context->Release();
		ASSERT_NE(map, nullptr);
		// Composition happens in this update, not when the script sets the tiles.
		ASSERT_TRUE(engine().update());

		C2DImageSceneNode* node = static_cast<C2DImageSceneNode*>(nodeOf(map));
		CImage* shown = node ? node->getImage() : nullptr;
		ASSERT_NE(shown, nullptr);
		EXPECT_EQ(shown->getName(), ustring16("TiledObject_") + ustring16(irr::core::stringc(map->getId())));
		EXPECT_EQ(shown->getTextures().size(), 1u);
		EXPECT_EQ(node->getMeshBufferCount(), 1u);
		EXPECT_EQ(shown->getSize(), c.size);
		// The right edge of the bounding box lies at half the image width: 48 gives 24, 32 gives
		// 16.
		EXPECT_EQ(node->getBoundingBox().MaxEdge.X, c.size.Width / 2.0f);
		irr::video::IImage* picture = shown->compose();
		// On the spoiled tiles compose gives no picture, while the shown image keeps the last good
		// size and texture.
		EXPECT_EQ(picture != nullptr, c.composes);
		if (picture)
		{
			EXPECT_EQ(picture->getPixel(0, 0), c.firstCell);
			picture->drop();
		}
		// A picture asked for after the frame's pictures had their turn gets
		// its textures in a later one.
		for (int i = 0; i < 8 && engine().getPictureUploads().waitingCount() > 0; ++i)
			ASSERT_TRUE(engine().update());
		// The count is taken once the first map's textures exist; later maps must replace them,
		// not add to them.
		if (textureCount == 0)
			textureCount = engine().getVideoDriver()->getTextureCount();
		EXPECT_EQ(engine().getVideoDriver()->getTextureCount(), textureCount) << "old textures replaced";
	}
}

TEST_F(WorldTest, RemovalTakesTheObjectOutOfEverything)
{
	// Unlike make, engine().createSceneObject also adds the node; a non-empty class name that is
	// not defined makes creation fail.
	CSceneObject* object = engine().createSceneObject(4, ESOT_STATIC, "");
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(engine().createSceneObject(5, ESOT_STATIC, "no such class"), nullptr);
	irr::scene::ISceneNode* node = nodeOf(object);
	ASSERT_NE(node, nullptr);
	engine().setPlayerObject(object);
	CCameraManager::getExistingInstance()->setFollowed(object);
	// The extra reference keeps the object alive after removal, so its id can still be read.
	object->grab();

	// Id 0 and an id never made are refused, and a second removal of 4 finds nothing.
	EXPECT_FALSE(engine().removeSceneObject(0));
	EXPECT_FALSE(engine().removeSceneObject(99));
	EXPECT_TRUE(engine().removeSceneObject(4));
	EXPECT_FALSE(engine().removeSceneObject(4));

	EXPECT_EQ(nodeOf(object), nullptr);
	EXPECT_EQ(objects->getSceneObject(4), nullptr);
	EXPECT_EQ(engine().getPlayerObject(), nullptr);
	EXPECT_EQ(CCameraManager::getExistingInstance()->getFollowed(), nullptr);
	// The reference held here keeps the object.
	EXPECT_EQ(object->getId(), 4u);
	object->drop();
}

TEST_F(WorldTest, LeavingTheGameTakesEveryObjectAndNodeOutOfTheScene)
{
	irr::scene::ISceneNode* root = engine().getDevice()->getSceneManager()->getRootSceneNode();
	const CObjectNodeParent* parent = engine().getObjectNodeParent();
	const irr::u32 rootBefore = root->getChildren().size();
	// Made in descending ids, so that the scene holds their nodes the other
	// way round from the registry.
	for (irr::u32 id = 40; id >= 1; --id)
		ASSERT_NE(engine().createSceneObject(id, id % 2 ? ESOT_STATIC : ESOT_ANIMATED, ""), nullptr);
	CSceneObject* kept = objects->getSceneObject(7);
	// The grabbed object is also followed by the camera, to show that the session reset clears the
	// camera's reference as well as the registry's.
	kept->grab();
	CCameraManager::getExistingInstance()->setFollowed(kept);
	ASSERT_EQ(parent->getChildren().size(), 40u);
	// The visit counter shows how many children the parent walked over while removing; 40 nodes
	// must cost 40 visits, one pass, not a search of the list for each node.
	const irr::u64 visited = parent->getVisitedOnRemoval();

	engine().resetSession();

	EXPECT_TRUE(parent->getChildren().empty());
	EXPECT_EQ(parent->getVisitedOnRemoval() - visited, 40u) << "one pass over the list";
	// Only the objects' nodes go: the root keeps the children it had, the object node parent among
	// them.
	EXPECT_EQ(root->getChildren().size(), rootBefore);
	EXPECT_TRUE(engine().getSceneNodes().empty());
	EXPECT_EQ(objects->getSceneObject(7), nullptr);
	EXPECT_EQ(CCameraManager::getExistingInstance()->getFollowed(), nullptr);
	EXPECT_EQ(nodeOf(kept), nullptr);
	kept->drop();
}

// The nodes stand in the scene in the order their objects came, which is the
// order they are registered for drawing; taking some out, in any order, lets
// go of each where it stands and leaves the others' order as it was.
TEST_F(WorldTest, RemovalTakesEachNodeWhereItStandsAndKeepsTheOthersInOrder)
{
	const CObjectNodeParent* parent = engine().getObjectNodeParent();
	irr::scene::ISceneNode* root = engine().getDevice()->getSceneManager()->getRootSceneNode();
	// Objects' nodes hang under their own parent, which sits under the root after the camera, so
	// drawing registers the camera first.
	EXPECT_EQ(parent->getParent(), root);
	EXPECT_EQ(*root->getChildren().begin(), engine().getDevice()->getSceneManager()->getActiveCamera())
		<< "the camera stands before the objects, as it did under the root";
	const irr::u32 count = 12;
	for (irr::u32 id = 1; id <= count; ++id)
		ASSERT_NE(engine().createSceneObject(id, id % 3 ? ESOT_STATIC : ESOT_ANIMATED, ""), nullptr);
	struct Case
	{
		irr::u32 removed;
	} cases[] = {{12}, {1}, {6}, {7}, {11}, {2}};
	std::vector<irr::u32> left;
	for (irr::u32 id = 1; id <= count; ++id)
		left.push_back(id);
	for (const Case& c : cases)
	{
		const irr::u64 visited = parent->getVisitedOnRemoval();
		ASSERT_TRUE(engine().removeSceneObject(c.removed));
		// Each removal costs one visit, so the node is released where it stands and the list is
		// not searched.
		EXPECT_EQ(parent->getVisitedOnRemoval() - visited, 1u) << c.removed;
		// left mirrors the registry in id order, which is the order the nodes were added; the
		// shown children must match it after each removal.
		left.erase(std::find(left.begin(), left.end(), c.removed));
		std::vector<irr::scene::ISceneNode*> expected;
		for (irr::u32 id : left)
			expected.push_back(nodeOf(objects->getSceneObject(id)));
		std::vector<irr::scene::ISceneNode*> shown;
		for (irr::scene::ISceneNode* child : parent->getChildren())
			shown.push_back(child);
		EXPECT_EQ(shown, expected) << "after " << c.removed;
	}
	// A node added again goes last, as under any parent.
	irr::scene::ISceneNode* first = nodeOf(objects->getSceneObject(left.front()));
	// Adding an existing child again moves it to the end, and the unchanged count shows it is not
	// duplicated.
	engine().getObjectNodeParent()->addChild(first);
	EXPECT_EQ(*parent->getChildren().getLast(), first);
	EXPECT_EQ(parent->getChildren().size(), left.size());
	EXPECT_TRUE(engine().removeSceneObject(left.front()));
	EXPECT_EQ(parent->getChildren().size(), left.size() - 1);
}

TEST_F(WorldTest, EventsReachTheTouchingFixturesOfObjectsThatListen)
{
	// Pixels per unit 16: the event at the origin with range 32 px is a
	// circle of radius 2 units.
	struct SObject
	{
		irr::u32 id;
		bool listens;
		std::vector<vector2df> circles; // centres of circles of radius 0.5
		irr::s32 expected;
	} layout[] = {
		{1, true, {{0, 0}, {1, 0}}, 2},
		{2, true, {{10, 0}}, 0},
		{3, false, {{0, 1}}, 0},
		// Its bounding box overlaps the circle's square, the circle itself does not reach it.
		{4, true, {{2.3f, 2.3f}}, 0},
		{5, true, {}, 1},
	};
	std::vector<CSceneObject*> made;
	for (const SObject& o : layout)
	{
		CSceneObject* object = engine().createSceneObject(o.id, ESOT_DEFAULT, "");
		if (o.listens)
			object->getModule()->load(ON_EVENT, "main");
		for (const vector2df& centre : o.circles)
			object->Physics.addCollisionCircle(0.5f, centre, 0.0f);
		made.push_back(object);
	}
	// A chain of two edges, only the first passing near the origin.
	b2ChainShape chain;
	const b2Vec2 points[3] = {{-10, 1}, {10, 1}, {10, 20}};
	// CreateChain's end vertices only shape the chain's ends. The first edge lies along y = 1 and
	// crosses the circle of radius 2 about the origin; the second runs up from (10, 1), ten units
	// away.
	chain.CreateChain(points, 3, b2Vec2(-11, 1), b2Vec2(10, 21));
	b2FixtureDef def;
	def.shape = &chain;
	ASSERT_NE(CPhysicsManager::getInstance()->createFixture(made[4]->Physics.body, def), nullptr);

	// Three deliveries: two to object 1, one for each circle in reach, and one to object 5 through
	// its chain. Object 3 touches but has no script, object 2 at x 10 is out of reach, and object
	// 4's circle is 2.75 units away at its nearest.
	EXPECT_EQ(engine().sendEvent(nullptr, "hello", "data", vector2df(0, 0), 32.0f), 3u);
	for (size_t i = 0; i < made.size(); ++i)
		if (layout[i].listens)
		{
			EXPECT_EQ(global<int>(made[i], "received"), layout[i].expected) << layout[i].id;
			EXPECT_EQ(global<int>(made[i], "withoutSender"), layout[i].expected) << layout[i].id;
		}
	EXPECT_EQ(global<ustring16>(made[0], "lastEvent"), ustring16("hello/data"));

	// From object 1, near object 2 only.
	EXPECT_EQ(engine().sendEvent(made[0], "ping", "", vector2df(160, -16), 16.0f), 1u);
	EXPECT_EQ(global<int>(made[1], "received"), 1);
	// A delivery with a sender does not count toward withoutSender.
	EXPECT_EQ(global<int>(made[1], "withoutSender"), 0);
	// Ranges that make no circle reach nobody.
	EXPECT_EQ(engine().sendEvent(made[0], "ping", "", vector2df(0, 0), -5.0f), 0u);
}

TEST_F(WorldTest, EventsCountOnlyTheDeliveriesThatRan)
{
	struct Case
	{
		const char* name;
		std::function<void(CSceneObject*)> before;
		std::function<void()> after;
		irr::u32 delivered;
		SClientLimits limits;
	};
	// The budget is read on each call, because every case makes a new sandbox with its own script
	// engine.
	const auto budget = [this] { return script::getScriptBudget(engine().getScriptManager()->getEngine()); };
	const Case cases[] = {
		{"a listener", [](CSceneObject*) {}, [] {}, 1, SClientLimits()},
		{"a module set aside",
			[](CSceneObject* o) {
				// Out of time in as many frames as set a module aside.
				for (irr::u64 frame = 1; frame <= limitOf(EL_SCRIPT_SET_ASIDE_FRAMES); ++frame)
					o->getModule()->noteOutOfTime(frame);
				ASSERT_TRUE(o->getModule()->isSetAside());
			},
			[] {}, 0, SClientLimits()},
		{"the frame's script time gone",
			[this, budget](CSceneObject*) {
				engine().getScriptManager()->beginFrame();
				budget()->FrameSpent = true;
			},
			[this] { engine().getScriptManager()->endFrame(); }, 0, SClientLimits()},
		{"no script time to begin with", [](CSceneObject*) {}, [] {}, 0,
			SClientLimits().set(EL_SCRIPT_RUN_MS, 0).set(EL_SCRIPT_FRAME_MS, 0)},
	};
	irr::u32 id = 1;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The old sandbox is released before the new one starts, so the old engine is gone before
		// the next one begins.
		sandbox.reset();
		sandbox.reset(new test::CEngineSandbox({}, {}, c.limits));
		ASSERT_TRUE(sandbox->started());
		ASSERT_NE(budget(), nullptr);
		// A new id per case, as each case makes a new listener.
		CSceneObject* listener = engine().createSceneObject(id++, ESOT_DEFAULT, "");
		listener->getModule()->load(ON_EVENT, "main");
		listener->Physics.addCollisionCircle(0.5f, vector2df(0, 0), 0.0f);
		c.before(listener);
		// The returned count equals the script's own received count, so only deliveries whose
		// OnEvent ran are counted.
		EXPECT_EQ(engine().sendEvent(nullptr, "e", "", vector2df(0, 0), 8.0f), c.delivered);
		c.after();
		EXPECT_EQ(global<int>(listener, "received"), static_cast<int>(c.delivered));
		engine().removeSceneObject(listener->getId());
	}

	// An object that answers every event with the same event to itself: the
	// deliveries nest until one is too deep, which runs nothing.
	sandbox.reset();
	sandbox.reset(new test::CEngineSandbox());
	ASSERT_TRUE(sandbox->started());
	CSceneObject* echo = engine().createSceneObject(id++, ESOT_DEFAULT, "");
	echo->getModule()->load("int received = 0; int reachedNone = 0; int reachedOne = 0; int first = -1;\n"
							"void OnEvent(SceneObject@+ self, SceneObject@+ sender, string event, string data, "
							"vector2df origin, float range) {\n"
							"  received++;\n"
							"  uint n = Engine.send_event(self, event, data, origin, range);\n"
							"  if (first < 0) first = int(n);\n"
							"  if (n == 0) reachedNone++; else if (n == 1) reachedOne++; }\n",
		"main");
	echo->Physics.addCollisionCircle(0.5f, vector2df(0, 0), 0.0f);
	// The outer send counts only its own delivery; the nested sends are counted by the calls
	// inside the script.
	EXPECT_EQ(engine().sendEvent(nullptr, "echo", "", vector2df(0, 0), 8.0f), 1u);
	const int received = global<int>(echo, "received");
	EXPECT_GT(received, 1);
	// The innermost send, the first to return, reached no one; every other
	// one reached the next.
	EXPECT_EQ(global<int>(echo, "first"), 0);
	EXPECT_EQ(global<int>(echo, "reachedNone"), 1);
	EXPECT_EQ(global<int>(echo, "reachedOne"), received - 1);
}

} // namespace
} // namespace orv
