/*
 * Tests C2DImageSceneNode, a node that draws a CImage as one textured quad per texture piece,
 * centred on the node's origin. The fixture builds one-colour CMemoryImage pictures with a chosen
 * piece bound and hangs nodes under the scene root. The tests read back the mesh buffers'
 * vertices, texture coordinates and materials. They also check that buffers are rebuilt only when
 * the image, the source rectangle or the image's own textures change, and that drawing sets an
 * owning scene object's drawn flag according to its visibility.
 */
#include <vector>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "scene/C2DImageSceneNode.h"
#include "support/CMemoryImage.h"
#include "support/engine_fixture.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"

namespace orv {
namespace {

using irr::f32;
using irr::core::recti;
using irr::video::S3DVertex;
using test::CMemoryImage;

// Shares the engine fixture; scene and driver are read from it once per test in SetUp.
class ImageNodeTest : public test::EngineTest
{
protected:
	void SetUp() override
	{
		test::EngineTest::SetUp();
		scene = engine().getDevice()->getSceneManager();
		driver = engine().getVideoDriver();
	}
	// Nodes are removed before the images are released, so no node is left pointing at a freed
	// image; child nodes go with their parents.
	void TearDown() override
	{
		for (C2DImageSceneNode* node : nodes)
			node->remove();
		nodes.clear();
		images.clear();
		test::EngineTest::TearDown();
	}

	// An image of one colour whose textures are built at most maxEdge wide.
	CMemoryImage* image(const char* name, irr::u32 width, irr::u32 height, irr::u32 maxEdge = 0)
	{
		// maxEdge 0 leaves the piece size to the driver's own limits; any other value bounds each
		// piece's edge, as the 200 x 200 cases with 128 show by splitting into 2 x 2 pieces.
		irr::video::IImage* picture = test::createFilledPicture(driver, width, height);
		images.emplace_back(new CMemoryImage(engine().getDevice(), name, picture, engine().getSceneBounds()));
		picture->drop();
		STextureLimits limits;
		limits.MaxEdge = maxEdge;
		EXPECT_TRUE(images.back()->createTextures(limits));
		return images.back().get();
	}

	// A node under the root; the scene holds it, the test removes it.
	C2DImageSceneNode* node(CImage* shown, irr::scene::ISceneNode* parent = nullptr)
	{
		C2DImageSceneNode* made = new C2DImageSceneNode(shown, parent ? parent : scene->getRootSceneNode(), scene);
		// The parent now holds a reference, so dropping the constructor's one leaves the node
		// alive until it is removed. Only root children are listed for TearDown, because a child
		// is removed with its parent.
		made->drop();
		if (!parent)
			nodes.push_back(made);
		return made;
	}

	irr::scene::ISceneManager* scene = nullptr;
	irr::video::IVideoDriver* driver = nullptr;
	std::vector<C2DImageSceneNode*> nodes;
	std::vector<std::unique_ptr<CMemoryImage>> images;
};

// One expected quad: its corners in node space, its texture coordinates and the index of the image
// texture it draws.
struct SQuad
{
	f32 left, top, right, bottom;
	f32 u1, v1, u2, v2;
	irr::u32 texture;
};

TEST_F(ImageNodeTest, QuadsCoverTheSourceRectangleCentredOnTheOrigin)
{
	// The null driver gives square power-of-two textures.
	const f32 a = 72.0f / 128.0f;
	// The right and lower pieces of a 200 x 200 picture in 128 pieces hold 200 - 128 = 72 pixels,
	// hence a. A source rectangle of all zeros shows the whole picture, as the first and third
	// cases expect. Source 10,20 to 42,52 is 32 x 32, so its quad runs from -16 to 16 and u from
	// 10/64 to 42/64.
	struct Case
	{
		const char* what;
		irr::u32 width, height, maxEdge;
		recti source;
		std::vector<SQuad> quads;
	} cases[] = {
		{"picture inside a larger texture", 300, 200, 0, {0, 0, 0, 0},
			{{-150, -100, 150, 100, 0, 0, 300 / 512.0f, 200 / 512.0f, 0}}},
		{"source rectangle", 64, 64, 0, {10, 20, 42, 52},
			{{-16, -16, 16, 16, 10 / 64.0f, 20 / 64.0f, 42 / 64.0f, 52 / 64.0f, 0}}},
		{"2 x 2 pieces, bottom row first", 200, 200, 128, {0, 0, 0, 0},
			{{-100, 28, 28, 100, 0, 0, 1, a, 2}, {28, 28, 100, 100, 0, 0, a, a, 3}, {-100, -100, 28, 28, 0, 0, 1, 1, 0},
				{28, -100, 100, 28, 0, 0, a, 1, 1}}},
		{"inside the top-left piece", 200, 200, 128, {10, 10, 50, 50},
			{{-20, -20, 20, 20, 10 / 128.0f, 10 / 128.0f, 50 / 128.0f, 50 / 128.0f, 0}}},
		{"right edge on the piece boundary", 200, 200, 128, {10, 10, 128, 50},
			{{-59, -20, 59, 20, 10 / 128.0f, 10 / 128.0f, 1, 50 / 128.0f, 0},
				{59, -20, 59, 20, 0, 10 / 128.0f, 0, 50 / 128.0f, 1}}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		CMemoryImage* shown = image(c.what, c.width, c.height, c.maxEdge);
		C2DImageSceneNode* n = node(shown);
		// Source 10 to 128 is 118 wide, giving corners at plus and minus 59; the right edge on the
		// piece boundary still yields a second, zero-width quad on texture 1.
		n->setSourceRect(c.source.UpperLeftCorner.X, c.source.UpperLeftCorner.Y, c.source.LowerRightCorner.X,
			c.source.LowerRightCorner.Y);
		// One mesh buffer per quad, in the case's order. For the 2 x 2 picture, buffers 0 and 1
		// cover y 28 to 100, which is picture rows 128 to 200 less the centre 100, on textures 2
		// and 3.
		ASSERT_EQ(n->getMeshBufferCount(), c.quads.size());
		for (irr::u32 b = 0; b < c.quads.size(); ++b)
		{
			const SQuad& q = c.quads[b];
			irr::scene::IMeshBuffer* buffer = n->getMeshBuffer(b);
			ASSERT_EQ(buffer->getVertexCount(), 4u);
			ASSERT_EQ(buffer->getIndexCount(), 6u);
			// Each quad is four vertices and six indices, two triangles.
			const S3DVertex* v = static_cast<const S3DVertex*>(buffer->getVertices());
			// Right-bottom, right-top, left-top, left-bottom.
			const f32 expected[4][4] = {{q.right, q.bottom, q.u2, q.v2}, {q.right, q.top, q.u2, q.v1},
				{q.left, q.top, q.u1, q.v1}, {q.left, q.bottom, q.u1, q.v2}};
			for (int i = 0; i < 4; ++i)
			{
				EXPECT_FLOAT_EQ(v[i].Pos.X, expected[i][0]) << "buffer " << b << " vertex " << i;
				EXPECT_FLOAT_EQ(v[i].Pos.Y, expected[i][1]) << "buffer " << b << " vertex " << i;
				EXPECT_FLOAT_EQ(v[i].TCoords.X, expected[i][2]) << "buffer " << b << " vertex " << i;
				EXPECT_FLOAT_EQ(v[i].TCoords.Y, expected[i][3]) << "buffer " << b << " vertex " << i;
			}
			// Each quad draws with alpha-channel transparency and without lighting, on whichever
			// piece it takes.
			EXPECT_EQ(buffer->getMaterial().getTexture(0), shown->getTexture(q.texture)) << "buffer " << b;
			EXPECT_EQ(buffer->getMaterial().MaterialType, irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
			EXPECT_FALSE(buffer->getMaterial().Lighting);
		}
		// Indices past the last buffer give null for the buffer and Irrlicht's IdentityMaterial
		// for the material.
		EXPECT_EQ(n->getMeshBuffer(n->getMeshBufferCount()), nullptr);
		EXPECT_EQ(&n->getMaterial(n->getMaterialCount()), &irr::video::IdentityMaterial);
	}
	// nodes[0] is the first case's 300 x 200 node: its box spans the picture centred on the
	// origin, flat at z 0.
	const irr::core::aabbox3df box = nodes[0]->getBoundingBox();
	EXPECT_EQ(box.MinEdge, irr::core::vector3df(-150, -100, 0));
	EXPECT_EQ(box.MaxEdge, irr::core::vector3df(150, 100, 0));
}

TEST_F(ImageNodeTest, RebuildsOnlyWhenSomethingChanged)
{
	// A node without an image has no buffers and keeps Irrlicht's default box, a single point at
	// -1.
	C2DImageSceneNode* empty = node(nullptr);
	EXPECT_EQ(empty->getMeshBufferCount(), 0u);
	EXPECT_EQ(empty->getBoundingBox().MinEdge, irr::core::vector3df(-1, -1, -1));

	// A rebuild makes new buffers, so a mark left on the old first buffer is
	// gone; a new buffer may sit at the old one's address.
	const auto mark = [](C2DImageSceneNode* shown) { shown->getMeshBuffer(0)->getMaterial().Wireframe = true; };
	// rebuilt reads buffer 0, so it needs a node that has at least one buffer.
	const auto rebuilt = [](C2DImageSceneNode* shown) { return !shown->getMeshBuffer(0)->getMaterial().Wireframe; };

	CMemoryImage* small = image("small.png", 64, 32);
	C2DImageSceneNode* n = node(small);
	mark(n);
	// With no rectangle set, the source covers the whole 64 x 32 picture.
	EXPECT_EQ(n->getSourceRect(), recti(0, 0, 64, 32));

	// Clearing the image leaves the marked buffer in place; setting the image back builds new
	// buffers.
	n->setImage(nullptr);
	EXPECT_FALSE(rebuilt(n));
	n->setImage(small);
	EXPECT_TRUE(rebuilt(n));
	mark(n);
	// Setting the rectangle the node already has builds nothing.
	n->setSourceRect(0, 0, 64, 32);
	EXPECT_FALSE(rebuilt(n));

	// Another image's notification leaves the node alone; its own rebuilds it,
	// showing the new picture whole.
	CMemoryImage* other = image("other.png", 16, 16);
	EXPECT_FALSE(rebuilt(n));
	irr::video::IImage* larger = test::createFilledPicture(driver, 100, 50);
	// A new picture on the node's own image takes effect once its textures are made; the node then
	// shows the whole 100 x 50 picture, so its box reaches 50, 25.
	small->setPicture(larger);
	larger->drop();
	ASSERT_TRUE(small->createTextures());
	EXPECT_TRUE(rebuilt(n));
	EXPECT_EQ(n->getSourceRect(), recti(0, 0, 100, 50));
	EXPECT_EQ(n->getBoundingBox().MaxEdge, irr::core::vector3df(50, 25, 0));
	EXPECT_EQ(n->getMeshBuffer(0)->getMaterial().getTexture(0), small->getTexture(0));
	(void)other;

	// Position, rotation and scale act through the transformation only.
	n->setPosition(irr::core::vector3df(5, 6, 7));
	// The box stays in node space, so moving and scaling leave its extent at 50, 25.
	n->setScale(irr::core::vector3df(2, 2, 1));
	EXPECT_EQ(n->getBoundingBox().MaxEdge, irr::core::vector3df(50, 25, 0));
	EXPECT_EQ(n->getPosition(), irr::core::vector3df(5, 6, 7));
}

TEST_F(ImageNodeTest, InvisibleOwnerIsNotDrawnButItsChildrenAre)
{
	// drawAll draws through a camera, so one is added first.
	scene->addCameraSceneNode();
	CMemoryImage* shown = image("pic.png", 8, 8);
	CSceneObject* owner = new CSceneObject(1, nullptr);
	CSceneObject* childOwner = new CSceneObject(2, nullptr);
	C2DImageSceneNode* n = node(shown);
	C2DImageSceneNode* child = node(shown, n);
	// The child has an owner of its own, so its drawn flag tells whether the child was drawn.
	n->setSceneObject(owner);
	child->setSceneObject(childOwner);

	struct Case
	{
		bool ownerVisible;
		bool ownerDrawn;
	} cases[] = {{true, true}, {false, false}, {true, true}};
	// Visible, hidden, visible again: the owner's flag must follow each frame rather than keep a
	// first value.
	for (const Case& c : cases)
	{
		owner->setVisible(c.ownerVisible);
		// The owner starts each frame marked drawn and the child not; after drawAll a hidden owner
		// reads not drawn, while the child reads drawn in every case.
		owner->setDrawnThisFrame(true);
		childOwner->setDrawnThisFrame(false);
		scene->drawAll();
		EXPECT_EQ(owner->isDrawnThisFrame(), c.ownerDrawn) << c.ownerVisible;
		EXPECT_TRUE(childOwner->isDrawnThisFrame()) << c.ownerVisible;
	}
	// The nodes go before their owners are dropped; clearing the list keeps TearDown from removing
	// n a second time.
	n->remove();
	nodes.clear();
	owner->drop();
	childOwner->drop();
}

} // namespace
} // namespace orv
