// A level of still pictures: a frame animates only the object nodes that
// moved and asks to draw only those whose boxes lie near the view, and what
// it draws is what Irrlicht's walk over every node draws.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "engine/CGameEngine.h"
#include "scene/C2DImageSceneNode.h"
#include "scene/CCameraManager.h"
#include "scene/CObjectNodeParent.h"
#include "script/CScriptModule.h"
#include "support/TestPictures.h"
#include "support/engine_fixture.h"
#include "world/CObjectManager.h"
#include "world/CSceneObject.h"
#include "world/EngineAttributes.h"

namespace orv {
namespace {

using irr::core::vector3df;

// A grid far wider than the window, of pictures 32 pixels wide.
const irr::u32 COLUMNS = 80;
const irr::u32 ROWS = 80;
const irr::f32 SPACING = 64.0f;

class StillPicturesTest : public ::testing::Test
{
public:
	// Public: the cases' changes reach the helpers through the fixture.
	void SetUp() override
	{
		sandbox.reset(new test::CEngineSandbox({
			{"grey.tga", test::solidTga(32, 32, {128, 128, 128}, {128, 128, 128})},
			{"wide.tga", test::solidTga(300, 20, {0, 0, 255}, {0, 0, 255})},
		}));
		ASSERT_TRUE(sandbox->started());
		engine().setGameRunning(true);
		for (irr::u32 i = 0; i < COLUMNS * ROWS; ++i)
		{
			CSceneObject* object = engine().createSceneObject(i + 1, ESOT_STATIC, "");
			ASSERT_NE(object, nullptr);
			object->setImage("grey.tga");
			object->setPosition(vector3df(irr::f32(i % COLUMNS) * SPACING, irr::f32(i / COLUMNS) * SPACING, 0.0f));
		}
		lookAt(300.0f, 200.0f);
		// The pictures come in turns; then every node has been placed once.
		for (int i = 0; i < 4; ++i)
			frame();
	}
	void TearDown() override
	{
		CObjectNodeParent::setWalkingEveryChild(false);
		sandbox.reset();
	}

	CGameEngine& engine() { return *sandbox->engine(); }
	const CObjectNodeParent& parent() { return *engine().getObjectNodeParent(); }
	CSceneObject* object(irr::u32 id) { return CObjectManager::getInstance()->getSceneObject(id); }
	irr::scene::ISceneNode* nodeOf(irr::u32 id) { return engine().findSceneNode(object(id)); }

	void frame()
	{
		ASSERT_TRUE(engine().update());
		engine().render();
	}

	void lookAt(irr::f32 x, irr::f32 y) { CCameraManager::getInstance()->setPosition(vector3df(x, y, 0.0f)); }

	// Id to whether the object's node drew in the last frame.
	std::map<irr::u32, bool> drawn()
	{
		std::map<irr::u32, bool> flags;
		for (const auto& entry : CObjectManager::getInstance()->getSceneObjects())
			flags[entry.first] = entry.second->isDrawnThisFrame();
		return flags;
	}

	// Id to whether Irrlicht's scene manager draws the node as the scene
	// stands now: shown, its object shown, and its box not culled.
	std::map<irr::u32, bool> seen()
	{
		irr::scene::ISceneManager* scene = engine().getDevice()->getSceneManager();
		std::map<irr::u32, bool> flags;
		for (const auto& entry : CObjectManager::getInstance()->getSceneObjects())
		{
			irr::scene::ISceneNode* node = engine().findSceneNode(entry.second);
			flags[entry.first] = node && node->isVisible() && entry.second->isVisible() && !scene->isCulled(node);
		}
		return flags;
	}

	// Children whose boxes lie within two cells of the view: all the index
	// may ask, besides those drawn the frame before.
	irr::u32 nearTheView()
	{
		irr::scene::ISceneManager* scene = engine().getDevice()->getSceneManager();
		irr::core::aabbox3df view = scene->getActiveCamera()->getViewFrustum()->getBoundingBox();
		const irr::f32 reach = 2.0f * CObjectNodeParent::CELL_SIDE;
		view.MinEdge -= vector3df(reach, reach, 0.0f);
		view.MaxEdge += vector3df(reach, reach, 0.0f);
		irr::u32 count = 0;
		for (irr::scene::ISceneNode* child : parent().getChildren())
		{
			const irr::core::aabbox3df box = child->getTransformedBoundingBox();
			if (box.MinEdge.X <= view.MaxEdge.X && box.MaxEdge.X >= view.MinEdge.X && box.MinEdge.Y <= view.MaxEdge.Y &&
				box.MaxEdge.Y >= view.MinEdge.Y)
				++count;
		}
		return count;
	}

	std::unique_ptr<test::CEngineSandbox> sandbox;
};

irr::u32 countTrue(const std::map<irr::u32, bool>& flags)
{
	irr::u32 count = 0;
	for (const auto& entry : flags)
		count += entry.second ? 1 : 0;
	return count;
}

// Ids of the grid at a column and row.
irr::u32 at(irr::u32 column, irr::u32 row)
{
	return row * COLUMNS + column + 1;
}

TEST_F(StillPicturesTest, AFrameAnimatesWhatMovedAndAsksWhatMayBeSeen)
{
	struct Case
	{
		const char* what;
		std::function<void(StillPicturesTest&)> change;
		// Children animated by the frame after the change.
		irr::u32 animated;
	};
	const Case cases[] = {
		{"nothing changes", [](StillPicturesTest&) {}, 0},
		{"a picture off screen moves into view",
			[](StillPicturesTest& t) { t.object(at(40, 40))->setPosition(vector3df(320, 220, 0)); }, 1},
		{"a picture in view moves far away",
			[](StillPicturesTest& t) { t.object(at(40, 40))->setPosition(vector3df(3000, 3000, 0)); }, 1},
		{"the picture at the origin, whose box starts in the cell below zero, moves",
			[](StillPicturesTest& t) { t.object(at(0, 0))->setPosition(vector3df(40, 40, 0)); }, 1},
		{"a picture off screen is hidden", [](StillPicturesTest& t) { t.object(at(50, 50))->setVisible(false); }, 0},
		{"a picture off screen takes a wider image",
			[](StillPicturesTest& t) {
				// Made now, so that its size reaches the node in this frame
				// rather than in a later frame's turn of pictures.
				t.engine().findImageNow("wide.tga");
				t.object(at(50, 51))->setImage("wide.tga");
			},
			1},
		{"a picture off screen is moved and scaled",
			[](StillPicturesTest& t) {
				t.object(at(50, 52))->setPosition(vector3df(3300, 3300, 0));
				t.object(at(50, 52))->setScale(irr::core::vector2df(12.0f, 12.0f));
			},
			1},
		{"the camera scrolls to the pictures changed off screen", [](StillPicturesTest& t) { t.lookAt(3200, 3250); },
			0},
		{"a picture in view is turned", [](StillPicturesTest& t) { t.object(at(50, 51))->setRotation(30.0f); }, 1},
		{"the camera scrolls back", [](StillPicturesTest& t) { t.lookAt(300, 200); }, 0},
		{"the camera looks where nothing is", [](StillPicturesTest& t) { t.lookAt(-5000, -5000); }, 0},
	};
	const irr::u32 total = COLUMNS * ROWS;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		const irr::u32 drawnBefore = countTrue(drawn());
		c.change(*this);
		frame();
		const std::map<irr::u32, bool> drawnNow = drawn();
		EXPECT_EQ(drawnNow, seen()) << "what Irrlicht's scene manager draws";
		EXPECT_EQ(parent().getAnimatedLastFrame(), c.animated);
		// Near the view, what drew the frame before, and the pictures too
		// large for a cell.
		EXPECT_LE(parent().getAskedLastFrame(), nearTheView() + drawnBefore + 2);
		EXPECT_LT(parent().getAskedLastFrame(), total / 8) << "far fewer than the level's pictures";

		// Irrlicht's own walk over every node draws the same.
		CObjectNodeParent::setWalkingEveryChild(true);
		frame();
		EXPECT_EQ(parent().getAnimatedLastFrame(), total);
		EXPECT_EQ(drawn(), drawnNow) << "the walk over every node";
		CObjectNodeParent::setWalkingEveryChild(false);
		frame();
		EXPECT_EQ(drawn(), drawnNow) << "the frame after the walk";
		EXPECT_EQ(parent().getAnimatedLastFrame(), 0u);
	}
}

TEST_F(StillPicturesTest, APictureChangedOffScreenStandsWhereItIsOnceInView)
{
	CSceneObject* moved = object(at(45, 45));
	moved->setPosition(vector3df(2500.0f, 1000.0f, 0.0f));
	moved->setScale(irr::core::vector2df(2.0f, 3.0f));
	for (int i = 0; i < 3; ++i)
		frame();
	EXPECT_FALSE(moved->isDrawnThisFrame()) << "off screen";

	lookAt(2500.0f, 1000.0f);
	frame();
	irr::scene::ISceneNode* node = nodeOf(at(45, 45));
	ASSERT_NE(node, nullptr);
	EXPECT_TRUE(moved->isDrawnThisFrame());
	EXPECT_EQ(node->getAbsolutePosition(), vector3df(2500.0f, 1000.0f, 0.0f));
	EXPECT_EQ(node->getAbsoluteTransformation(),
		engine().getObjectNodeParent()->getAbsoluteTransformation() * node->getRelativeTransformation());
	EXPECT_EQ(node->getScale(), vector3df(2.0f, 3.0f, 1.0f));
}

TEST_F(StillPicturesTest, APictureAScriptPlacesIsSyncedAndDrawn)
{
	CSceneObject* scripted = object(at(55, 55));
	ASSERT_NE(scripted->getModule(), nullptr);
	scripted->getModule()->load(
		"void Update(SceneObject@+ self, uint timeMS) { self.Position = vector3df(310, 210, 0); }", "main");
	scripted->getModule()->resolveCallbacks();
	EXPECT_FALSE(scripted->isDrawnThisFrame());

	frame();
	irr::scene::ISceneNode* node = nodeOf(at(55, 55));
	ASSERT_NE(node, nullptr);
	EXPECT_EQ(scripted->getEngineAttribute(EP_X)->getFloat(), 310.0f);
	EXPECT_EQ(node->getPosition(), vector3df(310.0f, 210.0f, -0.0f));
	EXPECT_EQ(node->getAbsolutePosition(), vector3df(310.0f, 210.0f, -0.0f));
	EXPECT_TRUE(scripted->isDrawnThisFrame());
	EXPECT_EQ(parent().getAnimatedLastFrame(), 1u);

	// Placed where it already stands, it moves no more.
	frame();
	EXPECT_EQ(parent().getAnimatedLastFrame(), 0u);
	EXPECT_TRUE(scripted->isDrawnThisFrame());
}

} // namespace
} // namespace orv
