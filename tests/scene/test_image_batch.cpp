/*
 * Tests the per-frame drawing budget of the scene's image batch. The fixture installs a batch with
 * the chosen limits, makes textured images from filled pictures, places 2D image nodes and draws
 * whole frames, and the batch reports how many it drew and left out. The checks cover which node
 * is left out when the budget runs out, how refusals are counted and logged, and how a room clock
 * narrows the budget.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "base/ClientLimits.h"
#include "base/Log.h"
#include "base/Refusal.h"
#include "scene/C2DImageSceneNode.h"
#include "scene/CImageBatch.h"
#include "support/CMemoryImage.h"
#include "support/CRecordingLogger.h"
#include "support/engine_fixture.h"

namespace orv {
namespace {

using irr::core::vector3df;
using test::CMemoryImage;

// 10^9 picoseconds make a millisecond.
const irr::u64 PICOSECONDS_A_MS = 1000000000ull;

class ImageBatchTest : public test::EngineTest
{
protected:
	void SetUp() override
	{
		test::EngineTest::SetUp();
		scene = engine().getDevice()->getSceneManager();
		driver = engine().getVideoDriver();
		forgetRefusals();
	}
	void TearDown() override
	{
		// Nodes are removed before images are cleared, because each node holds only a raw pointer
		// to its image.
		for (irr::scene::ISceneNode* node : nodes)
			node->remove();
		nodes.clear();
		images.clear();
		// The next test's engine makes its batch anew from its own limits.
		CImageBatch::install(scene, SClientLimits());
		test::EngineTest::TearDown();
	}

	CMemoryImage* image(irr::u32 side)
	{
		irr::video::IImage* picture = test::createFilledPicture(driver, side, side);
		const std::string name = "picture" + std::to_string(images.size()) + ".png";
		// The vector owns each image; nodes borrow it, so it must outlive them.
		images.emplace_back(new CMemoryImage(engine().getDevice(), name.c_str(), picture, engine().getSceneBounds()));
		picture->drop();
		EXPECT_TRUE(images.back()->createTextures());
		return images.back().get();
	}

	void place(CImage* shown, const vector3df& at)
	{
		C2DImageSceneNode* node = new C2DImageSceneNode(shown, scene->getRootSceneNode(), scene);
		node->setPosition(at);
		// The parent keeps the node alive after this drop; the stored pointer stays valid until
		// remove().
		node->drop();
		nodes.push_back(node);
	}

	void drawFrame()
	{
		driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
		scene->drawAll();
		driver->endScene();
	}

	irr::scene::ISceneManager* scene = nullptr;
	irr::video::IVideoDriver* driver = nullptr;
	std::vector<irr::scene::ISceneNode*> nodes;
	std::vector<std::unique_ptr<CMemoryImage>> images;
};

// A frame of 1 ms whose cost rows make exactly 100 of the case's pictures
// fit: the 101st is the farthest and waits, with one line for the session.
TEST_F(ImageBatchTest, PicturesPastTheFramesDrawingTimeAreLeftOutFarthestFirst)
{
	const irr::core::dimension2du screen = driver->getScreenSize();
	const irr::f32 leftEdge = -irr::f32(screen.Width) / 2;
	struct Case
	{
		const char* what;
		ELimit cost;
		irr::u64 picoseconds;
		irr::u32 side;
		bool ownPictures;
		// Where the pictures' centres lie, across.
		irr::f32 x;
	};
	const Case cases[] = {
		{"pixels of one picture", EL_DRAW_PIXEL_PICOSECONDS, 1000, 100, false, 0},
		{"pixels outside the view cost nothing", EL_DRAW_PIXEL_PICOSECONDS, 2000, 100, false, leftEdge},
		{"draw calls of pictures of their own", EL_DRAW_CALL_NANOSECONDS, 10000, 4, true, 0},
		{"quads of one picture", EL_DRAW_QUAD_NANOSECONDS, 10000, 4, false, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		SClientLimits limits;
		// Every cost is zeroed and then one is set, so only that cost counts. Pixel case: 100 ×
		// 100 pixels × 1000 ps is 10^7 ps a picture, and 10^9 ps fit 100. At the left edge half of
		// each picture is off screen, so 5000 pixels × 2000 ps gives the same. A draw call or quad
		// at 10,000 ns also gives 100.
		limits.set(EL_DRAW_FRAME_MS, 1)
			.set(EL_DRAW_PIXEL_PICOSECONDS, 0)
			.set(EL_DRAW_CALL_NANOSECONDS, 0)
			.set(EL_DRAW_QUAD_NANOSECONDS, 0)
			.set(c.cost, c.picoseconds);
		CImageBatch::install(scene, limits);
		CImageBatch* batch = CImageBatch::find(scene);
		ASSERT_NE(batch, nullptr);
		forgetRefusals();

		CImage* shared = image(c.side);
		for (int i = 0; i < 100; ++i)
			place(c.ownPictures ? image(c.side) : shared, vector3df(c.x, 0, -irr::f32(i % 8)));
		drawFrame();
		EXPECT_EQ(batch->getDrawnLastFrame(), 100u);
		EXPECT_EQ(batch->getLeftOutLastFrame(), 0u);
		// Each drawn picture counts as two primitives.
		EXPECT_EQ(driver->getPrimitiveCountDrawn(), 200u);
		EXPECT_EQ(countRefusals("scene: drawing"), 0u);

		// The one more lies farthest along the view: it is the one that waits.
		place(c.ownPictures ? image(c.side) : shared, vector3df(c.x, 0, -10));
		drawFrame();
		drawFrame();
		EXPECT_EQ(batch->getDrawnLastFrame(), 100u);
		EXPECT_EQ(batch->getLeftOutLastFrame(), 1u);
		EXPECT_EQ(driver->getPrimitiveCountDrawn(), 200u);
		// One refusal is counted for each of the two frames drawn.
		EXPECT_EQ(countRefusals("scene: drawing"), 2u) << "said once, counted each frame";

		// A frame with room draws everything again.
		nodes.front()->remove();
		nodes.erase(nodes.begin());
		drawFrame();
		EXPECT_EQ(batch->getDrawnLastFrame(), 100u);
		EXPECT_EQ(batch->getLeftOutLastFrame(), 0u);

		for (irr::scene::ISceneNode* node : nodes)
			node->remove();
		nodes.clear();
	}
}

// The frame's clock bounds its drawing too: what it leaves, and no less than
// a late frame's drawing time, within the frame's drawing time.
TEST_F(ImageBatchTest, TheFramesClockLeavesTheDrawingItsRoom)
{
	test::CRecordingLogger logger;
	setLogger(&logger);
	SClientLimits limits;
	limits.set(EL_DRAW_FRAME_MS, 2)
		.set(EL_DRAW_LATE_FRAME_MS, 1)
		.set(EL_DRAW_PIXEL_PICOSECONDS, 0)
		.set(EL_DRAW_CALL_NANOSECONDS, 0)
		.set(EL_DRAW_QUAD_NANOSECONDS, 10000);
	CImageBatch::install(scene, limits);
	CImageBatch* batch = CImageBatch::find(scene);
	ASSERT_NE(batch, nullptr);
	CImage* shared = image(4);
	for (int i = 0; i < 250; ++i)
		place(shared, vector3df(0, 0, -irr::f32(i % 8)));
	struct Case
	{
		irr::u64 room;
		irr::u32 drawn;
	} const cases[] = {
		{0, 100},
		{PICOSECONDS_A_MS / 2, 100},
		{3 * PICOSECONDS_A_MS / 2, 150},
		{3 * PICOSECONDS_A_MS, 200},
		{~irr::u64(0), 200},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.room);
		// With quads at 10 µs, a late frame of 1 ms is the floor (100 pictures) and a frame of 2
		// ms is the ceiling (200). So room 0 and half a millisecond give 100, 1.5 ms gives 150,
		// and 3 ms or more gives 200.
		batch->setRoomClock([&c] { return c.room; });
		drawFrame();
		EXPECT_EQ(batch->getDrawnLastFrame(), c.drawn);
		EXPECT_EQ(batch->getLeftOutLastFrame(), 250u - c.drawn);
	}
	// Over all five frames only one warning is logged.
	ASSERT_EQ(logger.lines.size(), 1u);
	EXPECT_NE(logger.lines[0].hint.find("would take the frame past its 1000 ms"), std::string::npos)
		<< logger.lines[0].hint;
	// The clock is cleared so the batch does not keep calling a lambda that refers to this test's
	// cases.
	batch->setRoomClock(nullptr);
	setLogger(nullptr);
}

} // namespace
} // namespace orv
