/*
 * Tests CAnimatedSpriteSceneNode, which plays a parsed animation by keeping one C2DImageSceneNode
 * child per shown sprite. The fixture starts an engine sandbox holding the listed animation files,
 * freezes the engine timer at START_MS and makes one node. Tests apply an animation, drive
 * OnAnimate with chosen times, and compare the shown frame, direction, sprite placements and
 * children. Others check sprites chosen by object class attributes, reuse of child nodes across
 * frames, and the two shared bounds on animation memory and shown sprites, with the warnings
 * logged when these are reached.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "engine_fixture.h"
#include "scene/C2DImageSceneNode.h"
#include "scene/CAnimatedSpriteSceneNode.h"
#include "scene/CAnimation.h"
#include "scene/CImage.h"
#include "scene/SceneBounds.h"
#include "support/CMemoryImage.h"
#include "support/CRecordingLogger.h"
#include "world/CAnimatedSceneObject.h"
#include "world/CObjectManager.h"
#include "base/Log.h"
#include "base/Refusal.h"

using namespace orv;

namespace {

// Animations start at this time, so frame changes can be predicted from absolute times.
const irr::u32 START_MS = 1000;

// Frames of 50 ms unless a WAIT says otherwise.
const test::SandboxFiles ANIMATIONS = {
	{"three.gani", "GANI0001SPRITE 1 a.png 0 0 32 32 x\nSINGLEDIRECTION\nANI\n1 0 0\n1 1 0\n1 2 0\nANIEND\n"},
	{"loop.gani", "GANI0001SPRITE 1 a.png 0 0 32 32 x\nSINGLEDIRECTION\nLOOP\nANI\n1 0 0\n1 1 0\nANIEND\n"},
	{"back.gani", "GANI0001SPRITE 1 a.png 0 0 32 32 x\nSINGLEDIRECTION\nSETBACKTO idle\nANI\n1 0 0\n1 1 0\nANIEND\n"},
	{"idle.gani", "GANI0001SPRITE 1 a.png 0 0 32 32 x\nSINGLEDIRECTION\nANI\n1 0 0\n1 5 5\nANIEND\n"},
	{"lost.gani",
		"GANI0001SPRITE 1 a.png 0 0 32 32 x\nSINGLEDIRECTION\nSETBACKTO nowhere\nANI\n1 0 0\n1 1 0\nANIEND\n"},
	{"four.gani",
		"GANI0001SPRITE 1 a.png 0 0 32 32 x\nANI\n1 0 0\n1 0 1\n1 0 2\n1 0 3\nWAIT 1\n1 1 0\n1 1 1\n1 1 2\n"
		"1 1 3\nANIEND\n"},
	{"steady.gani", "GANI0001SPRITE 1 a.png 0 0 32 32 x\nSINGLEDIRECTION\nCONTINUOUS\nANI\n1 0 0\n1 1 0\nANIEND\n"},
	{"huge.gani",
		"GANI0001SPRITE 1 a.png 0 0 32 32 x\nSINGLEDIRECTION\nANI\n1 0 0\nWAIT 99999999999\n1 1 0\n1 2 0\n"
		"ANIEND\n"},
	{"empty.gani", "GANI0001LOOP\n"},
	{"emptyend.gani", "GANI0001\n"},
};

class SpriteNodeTest : public test::EngineTest
{
protected:
	// Starts with the default limits and only the animation files listed above.
	void SetUp() override { start(ANIMATIONS, SClientLimits()); }
	void TearDown() override
	{
		// The node is removed before the engine it lives in is torn down.
		dropNode();
		setLogger(nullptr);
		test::EngineTest::TearDown();
	}

	//! The engine again, made with those limits, on the animations and those
	//! files; the node is made anew on it.
	void restart(const SClientLimits& limits, const test::SandboxFiles& files)
	{
		// The old node belongs to the old engine's scene, so it goes before the sandbox; the given
		// files are added to the default animations.
		dropNode();
		sandbox.reset();
		test::SandboxFiles all = ANIMATIONS;
		all.insert(files.begin(), files.end());
		start(all, limits);
	}

	//! A sprite node of the engine's scene, on the engine's bounds.
	CAnimatedSpriteSceneNode* makeNode()
	{
		irr::scene::ISceneManager* scene = engine().getDevice()->getSceneManager();
		// The caller holds the returned reference and must remove and drop the node.
		return new CAnimatedSpriteSceneNode(engine().getSceneBounds(), scene->getRootSceneNode(), scene);
	}

	//! What all animations and their sprite nodes hold, and the sprites all objects show.
	size_t animationBytes() { return static_cast<size_t>(engine().getSceneBounds().Animations.getHeld()); }
	// Both read the scene bounds' shared counters, so their values are totals across every node
	// and animation of the engine.
	size_t shownSprites() { return static_cast<size_t>(engine().getSceneBounds().ShownSprites.getHeld()); }

	bool apply(const char* name, CSceneObject* object = nullptr)
	{
		CAnimation* animation = engine().getAnimation(name);
		// A missing animation or a refused apply reports false; otherwise the stopped flag is
		// cleared so that OnAnimate plays the animation.
		if (!animation || !animation->applyToNode(node, object))
			return false;
		node->setStopped(false);
		return true;
	}

	// The frame.direction lists with a shown sprite, then "stopped" when so.
	std::string shown() const
	{
		std::ostringstream out;
		// Only the first visible sprite is printed, since all of a node's sprites share its one
		// frame and direction. A direction the frame lacks prints nothing before "stopped".
		for (irr::scene::ISceneNode* sprite : node->getShownSprites())
			if (sprite->isVisible())
			{
				out << node->getShownFrame() << "." << node->getShownDirection() << " ";
				break;
			}
		if (node->isStopped())
			out << "stopped";
		return out.str();
	}

	irr::ITimer* timer = nullptr;
	CAnimatedSpriteSceneNode* node = nullptr;

private:
	void start(const test::SandboxFiles& files, const SClientLimits& limits)
	{
		sandbox = std::make_unique<test::CEngineSandbox>(files, test::SSandboxLinks(), limits);
		ASSERT_TRUE(sandbox->started());
		timer = engine().getDevice()->getTimer();
		// With the timer stopped, only the times the tests set move the clock.
		timer->stop();
		timer->setTime(START_MS);
		node = makeNode();
	}
	void dropNode()
	{
		// A second call, or a call after a test has dropped the node itself, does nothing.
		if (!node)
			return;
		node->remove();
		node->drop();
		node = nullptr;
	}
};

// 't' animates at a time, 'd' turns to a direction, 'a' applies the same
// animation again; then the shown lists are compared.
struct SStep
{
	// For 't', value is both the timer time and the OnAnimate time; for 'd', it is the direction;
	// 'a' ignores it.
	char action;
	irr::u32 value;
	const char* shown;
};

} // namespace

TEST_F(SpriteNodeTest, PlaysFramesAtTheirTimes)
{
	struct Case
	{
		const char* animation;
		std::vector<SStep> steps;
	};
	// A step needs more than 50 ms since the last change: three.gani still shows frame 0 at 1050
	// and frame 1 at 1051, then stays on 1 until after 1101; past its last frame the node stops.
	// Without SINGLEDIRECTION, four.gani has four directions per frame, so direction 7 shows no
	// sprite and turning back to 0 shows one again. An animation with no frames shows nothing, and
	// without LOOP it is also stopped.
	const Case cases[] = {
		{"three.gani",
			{{'t', 1050, "0.0 "}, {'t', 1051, "1.0 "}, {'t', 1101, "1.0 "}, {'t', 1200, "2.0 "},
				{'t', 1300, "2.0 stopped"}, {'t', 9000, "2.0 stopped"}}},
		{"loop.gani", {{'t', 1051, "1.0 "}, {'t', 1102, "0.0 "}, {'t', 1153, "1.0 "}}},
		{"back.gani", {{'t', 1051, "1.0 "}, {'t', 1102, "0.0 stopped"}, {'t', 1200, "0.0 stopped"}}},
		{"lost.gani", {{'t', 1051, "1.0 "}, {'t', 1102, "1.0 stopped"}, {'t', 1200, "1.0 stopped"}}},
		{"four.gani",
			{{'d', 2, "0.2 "}, {'t', 1051, "1.2 "}, {'d', 3, "1.3 "}, {'t', 1152, "1.3 stopped"}, {'d', 7, "stopped"},
				{'d', 0, "1.0 stopped"}}},
		{"steady.gani", {{'t', 1051, "1.0 "}, {'a', 0, "0.0 "}, {'t', 1050, "0.0 "}, {'t', 1051, "1.0 "}}},
		{"three.gani", {{'t', 1051, "1.0 "}, {'a', 0, "1.0 "}}},
		// The longest WAIT lasts until the clock's end instead of wrapping past it.
		{"huge.gani",
			{{'t', 1051, "1.0 "}, {'t', 1102, "1.0 "}, {'t', 4000000000u, "1.0 "}, {'t', 4294967295u, "1.0 "}}},
		{"empty.gani", {{'t', 2000, ""}, {'t', 3000, ""}}},
		{"emptyend.gani", {{'t', 2000, "stopped"}}},
	};
	for (const Case& c : cases)
	{
		// Each case restarts at START_MS on a cleared node facing direction 0.
		timer->setTime(START_MS);
		node->clearFrames();
		node->setDirection(0);
		ASSERT_TRUE(apply(c.animation)) << c.animation;
		for (const SStep& step : c.steps)
		{
			if (step.action == 't')
			{
				timer->setTime(step.value);
				node->OnAnimate(step.value);
			}
			else if (step.action == 'd')
			{
				node->setDirection(step.value);
			}
			else
			{
				// With the clock back at START_MS, re-applying steady.gani shows frame 0 again and
				// steps at 1051, while re-applying three.gani keeps frame 1.
				timer->setTime(START_MS);
				apply(c.animation);
			}
			EXPECT_EQ(shown(), step.shown) << c.animation << " after " << step.action << " " << step.value;
		}
		// The next case starts from another animation.
		apply("empty.gani");
	}
}

TEST_F(SpriteNodeTest, LatinOneNamesFindTheirFiles)
{
	irr::video::IImage* picture = test::createFilledPicture(engine().getVideoDriver(), 8, 4);
	ASSERT_TRUE(
		engine().getVideoDriver()->writeImageToFile(picture, (sandbox->folder().path() + "caf\u00e9.png").c_str()));
	picture->drop();
	sandbox->folder().write(
		"latin.gani", "GANI0001SPRITE 1 caf\xE9.png 0 0 8 4 x\nSINGLEDIRECTION\nANI\n1 0 0\nANIEND\n");
	CAnimation* animation = engine().getAnimation("latin.gani");
	ASSERT_NE(animation, nullptr);
	// Sprite 1 is the only sprite the animation defines.
	const CImage* image = animation->getSprites().at(1).image;
	ASSERT_NE(image, nullptr);
	// Its textures come in the frame's turn of the pictures.
	engine().uploadWaitingPictures();
	// After the upload turn the 8 x 4 picture has one texture.
	EXPECT_EQ(image->getSize(), irr::core::dimension2du(8, 4));
	EXPECT_EQ(image->getTextures().size(), 1u);
}

TEST_F(SpriteNodeTest, SetBackSwitchesToTheFollowUpAnimation)
{
	ASSERT_TRUE(apply("back.gani"));
	node->OnAnimate(1051);
	// Two steps past back.gani's two frames make it switch to idle.gani. nowhere.gani does not
	// exist, which is why lost.gani stays on its last frame.
	node->OnAnimate(1102);
	EXPECT_EQ(node->getAnimation(), engine().getAnimation("idle.gani"));
	EXPECT_EQ(engine().getAnimation("nowhere.gani"), nullptr);
}

TEST_F(SpriteNodeTest, PlacesSpritesAroundTheNodeOrigin)
{
	sandbox->folder().write("place.gani",
		"GANI0001SPRITE 1 a.png 0 0 32 32 x\nSPRITE 2 a.png 10 20 8 4 y\nSINGLEDIRECTION\nANI\n"
		"1 0 0 9 0 0 2 100 -10\nANIEND\n");
	ASSERT_TRUE(apply("place.gani"));
	const auto& sprites = node->getShownSprites();
	// Frame 0 places sprite 1 at (0, 0), undefined sprite 9, then sprite 2 at (100, -10). A
	// child's position is the placement plus an offset for that sprite, and its z is its index
	// among the shown sprites: sprite 2 lands at 100 - 20 = 80, -10 - 46 = -56, z 1.
	ASSERT_EQ(sprites.size(), 2u) << "the undefined sprite 9 makes no node";

	struct Case
	{
		size_t index;
		irr::core::vector3df position;
		irr::core::recti source;
	};
	const Case cases[] = {
		{0, {-8.0f, -32.0f, 0.0f}, {0, 0, 32, 32}},
		{1, {80.0f, -56.0f, 1.0f}, {10, 20, 18, 24}},
	};
	for (const Case& c : cases)
	{
		C2DImageSceneNode* sprite = sprites[c.index];
		EXPECT_EQ(sprite->getParent(), node);
		EXPECT_EQ(sprite->getPosition(), c.position) << c.index;
		EXPECT_EQ(sprite->getSourceRect(), c.source) << c.index;
		EXPECT_EQ(sprite->getImage(), engine().findImage("a.png"));
	}
	EXPECT_EQ(node->getChildren().size(), 2u);
	node->clearFrames();
	// clearFrames removes every sprite child.
	EXPECT_TRUE(node->getChildren().empty());
}

TEST_F(SpriteNodeTest, ObjectClassAttributesChooseSpritesPositionsAndImages)
{
	sandbox->folder().write("body.gani",
		"GANI0001SPRITE 0 head.png 0 0 16 16 y\nSPRITE 1 body.png 0 0 32 32 x\nSINGLEDIRECTION\nANI\n"
		"BODY LEFT 0 0 0 0\nANIEND\n");
	// The object is removed again at the end, so the manager holds no object 40 after the test.
	CSceneObject* object = CObjectManager::getInstance()->createSceneObject(40, ESOT_ANIMATED, "");
	ASSERT_NE(object, nullptr);
	CAttributeList& attributes = object->getClassAttributes();
	attributes.setString("BODY", -1, "1");
	attributes.setString("LEFT", -1, "16");
	// The placement BODY LEFT 0 takes its sprite number and x from these attributes, giving sprite
	// 1 at x 16, and the attribute named after body.png swaps in another picture. With sprite 1's
	// offset of -8, x becomes 16 - 8 = 8.
	attributes.setString("body.png", -1, "skins/red.png");

	ASSERT_TRUE(apply("body.gani", object));
	const auto& sprites = node->getShownSprites();
	ASSERT_EQ(sprites.size(), 1u) << "head.png has no attribute on the object, so sprite 0 is not shown";
	C2DImageSceneNode* sprite = sprites[0];
	EXPECT_EQ(sprite->getPosition(), irr::core::vector3df(8.0f, -32.0f, 0.0f));
	EXPECT_EQ(sprite->getImage(), engine().findImage("skins/red.png"));
	EXPECT_EQ(sprite->getSceneObject(), object);
	EXPECT_EQ(node->getSceneObject(), object);
	node->clearFrames();
	CObjectManager::getInstance()->remove(40);
}

// Every step reads a placement's attributes again: a number from the first
// characters of its text, and a picture only from a text that may name one.
TEST_F(SpriteNodeTest, LongAttributeTextsAreReadFromTheirFirstCharacters)
{
	sandbox->folder().write(
		"body.gani", "GANI0001SPRITE 1 body.png 0 0 32 32 x\nSINGLEDIRECTION\nANI\n1 LEFT 0\nANIEND\n");
	const size_t read = SClientLimits()[EL_NUMBER_TEXT_CHARACTERS];
	// Both read limits come from the default client limits.
	const size_t named = SClientLimits()[EL_CONTENT_NAME_CHARACTERS];
	struct Case
	{
		std::string left;
		std::string picture;
		bool shown;
		irr::f32 x;
	} cases[] = {
		{std::string(read - 2, ' ') + "16", "skins/red.png", true, 8.0f},
		{std::string(read, ' ') + "16", "skins/red.png", true, -8.0f},
		{"16", std::string(named + 1, 'a'), false, 0.0f},
	};
	// With read - 2 spaces, the 16 still falls within the first read characters, so x is 16 - 8 =
	// 8. With read spaces it is cut off, x reads as 0, and the sprite lands at -8. A picture name
	// one character past the content-name limit is not used, and the sprite is not shown.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.left.size());
		CSceneObject* object = CObjectManager::getInstance()->createSceneObject(40, ESOT_ANIMATED, "");
		ASSERT_NE(object, nullptr);
		object->getClassAttributes().setString("LEFT", -1, c.left.c_str());
		object->getClassAttributes().setString("body.png", -1, c.picture.c_str());
		ASSERT_TRUE(apply("body.gani", object));
		ASSERT_EQ(node->getShownSprites().size(), c.shown ? 1u : 0u);
		if (c.shown)
			EXPECT_EQ(node->getShownSprites()[0]->getPosition().X, c.x);
		// The next case on a node of its own.
		node->remove();
		node->drop();
		// Each case gets a fresh node, so no sprite child carries over.
		node = makeNode();
		CObjectManager::getInstance()->remove(40);
	}
}

namespace {

// An animation of one sprite placed once in each direction of every frame:
// `frames` frames of four directions.
std::string oneSpriteEachDirection(int frames)
{
	// Without SINGLEDIRECTION each frame takes four placement lines, one per direction, so 16384
	// frames give 65,536 placements.
	std::string text = "GANI0001SPRITE 1 a.png 0 0 32 32 x\nLOOP\nANI\n";
	for (int line = 0; line < 4 * frames; ++line)
		text += "1 0 0\n";
	return text + "ANIEND\n";
}

} // namespace

TEST_F(SpriteNodeTest, ObjectsShareTheAnimationAndHoldOnlyTheFrameTheyShow)
{
	// 65,536 placements: every object once held an image node for each.
	sandbox->folder().write("many.gani", oneSpriteEachDirection(16384));
	CAnimation* animation = engine().getAnimation("many.gani");
	ASSERT_NE(animation, nullptr);
	// Bytes held by the parsed animation alone, before any node applies it.
	const size_t parsed = animationBytes();
	std::vector<CAnimatedSpriteSceneNode*> nodes;
	for (int i = 0; i < 10; ++i)
	{
		nodes.push_back(makeNode());
		ASSERT_TRUE(animation->applyToNode(nodes.back(), nullptr));
		nodes.back()->setStopped(false);
	}
	// Each plays on its own: the first steps twice, the second turns.
	nodes[0]->OnAnimate(1051);
	nodes[0]->OnAnimate(1102);
	nodes[1]->setDirection(3);

	struct Case
	{
		size_t node;
		irr::u32 frame;
		irr::u32 direction;
	};
	const Case cases[] = {{0, 2, 0}, {1, 0, 3}, {2, 0, 0}, {9, 0, 0}};
	for (const Case& c : cases)
	{
		const CAnimatedSpriteSceneNode* node = nodes[c.node];
		EXPECT_EQ(node->getCurrentFrame(), c.frame) << c.node;
		EXPECT_EQ(node->getShownFrame(), c.frame) << c.node;
		EXPECT_EQ(node->getShownDirection(), c.direction) << c.node;
		// Each node holds one child, the sprite of the frame and direction it shows, rather than a
		// node for every placement.
		EXPECT_EQ(node->getChildren().size(), 1u) << c.node;
	}
	const size_t sprites = animationBytes() - parsed;
	EXPECT_GT(sprites, 0u);
	// What the ten nodes add is bounded per node, not by the 65,536 placements.
	EXPECT_LE(sprites, 10 * 4096u) << "ten objects hold ten sprite nodes";
	for (CAnimatedSpriteSceneNode* node : nodes)
	{
		node->remove();
		node->drop();
	}
	// Removing the nodes returns every byte they took to the shared counter.
	EXPECT_EQ(animationBytes(), parsed);
}

TEST_F(SpriteNodeTest, AllAnimationsTogetherStayWithinTheirBound)
{
	// One frame placing sprite 1 ten times.
	const test::SandboxFiles wide = {{"wide.gani",
		"GANI0001SPRITE 1 a.png 0 0 32 32 x\nSINGLEDIRECTION\nANI\n"
		"1 0 0 1 1 0 1 2 0 1 3 0 1 4 0 1 5 0 1 6 0 1 7 0 1 8 0 1 9 0\nANIEND\n"}};
	sandbox->folder().write("wide.gani", wide.begin()->second);
	ASSERT_TRUE(apply("wide.gani"));
	ASSERT_EQ(node->getShownSprites().size(), 10u);
	const size_t tenSprites = animationBytes();
	node->clearFrames();
	const size_t parsed = animationBytes();
	// The bytes one sprite node adds, measured as a tenth of what ten added.
	const size_t sprite = (tenSprites - parsed) / 10;
	ASSERT_GT(sprite, 0u);
	// Room for the animation and 25 sprite nodes, and for no animation file more.
	restart(SClientLimits().set(EL_ANIMATION_MEMORY_BYTES, parsed + 25 * sprite), wide);
	test::CRecordingLogger logger;
	setLogger(&logger);
	forgetRefusals();

	CAnimation* animation = engine().getAnimation("wide.gani");
	ASSERT_NE(animation, nullptr);
	ASSERT_EQ(animationBytes(), parsed);
	const size_t expected[] = {10, 10, 5, 0};
	std::vector<CAnimatedSpriteSceneNode*> nodes;
	for (size_t shown : expected)
	{
		nodes.push_back(makeNode());
		animation->applyToNode(nodes.back(), nullptr);
		EXPECT_EQ(nodes.back()->getShownSprites().size(), shown);
	}
	sandbox->folder().write("more.gani", "GANI0001SPRITE 1 a.png 0 0 32 32 x\nSINGLEDIRECTION\nANI\n1 0 0\nANIEND\n");
	ASSERT_NE(engine().getAnimation("more.gani"), nullptr);
	// more.gani is parsed, but its frame does not fit in the remaining bytes, so it loads with no
	// frames.
	EXPECT_TRUE(engine().getAnimation("more.gani")->getFrames().empty()) << "its frame does not fit";
	EXPECT_LE(animationBytes(), engine().getSceneBounds().Animations.getLimit());
	size_t warnings = 0;
	for (const test::SLoggedLine& line : logger.lines)
		warnings += line.text == "core" && line.level == irr::ELL_WARNING;
	EXPECT_EQ(warnings, 1u);

	for (CAnimatedSpriteSceneNode* created : nodes)
	{
		created->remove();
		created->drop();
	}
	// With the nodes gone, the counter holds only the two animations' own bytes.
	EXPECT_EQ(animationBytes(), parsed + engine().getAnimation("more.gani")->getHeldBytes());
	setLogger(nullptr);
}

namespace {

// One sprite node as it draws: where, which part of which picture.
struct SShownSprite
{
	irr::core::vector3df position;
	irr::core::recti source;
	const char* image;
};

std::vector<SShownSprite> describeShown(CGameEngine& engine, const CAnimatedSpriteSceneNode& node)
{
	std::vector<SShownSprite> shown;
	for (C2DImageSceneNode* sprite : node.getShownSprites())
	{
		// Images are named by comparing them with the engine's a.png and b.png; any other shows as
		// "?".
		const char* image = sprite->getImage() == engine.findImage("a.png") ? "a.png"
			: sprite->getImage() == engine.findImage("b.png")               ? "b.png"
																			: "?";
		shown.push_back({sprite->getPosition(), sprite->getSourceRect(), image});
	}
	return shown;
}

// The sprite children in the order Irrlicht draws and animates them.
std::vector<irr::scene::ISceneNode*> childrenOf(const CAnimatedSpriteSceneNode& node)
{
	std::vector<irr::scene::ISceneNode*> children;
	for (irr::scene::ISceneNode* child : node.getChildren())
		children.push_back(child);
	return children;
}

std::vector<irr::scene::ISceneNode*> asSceneNodes(const std::vector<C2DImageSceneNode*>& sprites)
{
	// Widens the pointers so the two lists can be compared with EXPECT_EQ.
	return std::vector<irr::scene::ISceneNode*>(sprites.begin(), sprites.end());
}

} // namespace

TEST_F(SpriteNodeTest, StepsPlaceTheSpriteNodesTheyHaveAnew)
{
	// 64 placements a frame, each frame moving them, switching between two
	// rectangles of one picture and a second picture.
	std::string text = "GANI0001SPRITE 1 a.png 0 0 32 32 x\nSPRITE 2 a.png 10 20 8 4 y\nSPRITE 3 b.png 0 0 16 16 z\n"
					   "SINGLEDIRECTION\nLOOP\nANI\n";
	for (int frame = 0; frame < 3; ++frame)
	{
		for (int i = 0; i < 64; ++i)
			text += std::to_string(1 + (i + frame) % 3) + " " + std::to_string(i + frame) + " 0 ";
		text += "\n";
	}
	sandbox->folder().write("moving.gani", text + "ANIEND\n");
	ASSERT_NE(engine().getAnimation("moving.gani"), nullptr);
	const size_t parsed = animationBytes();
	const size_t none = shownSprites();
	ASSERT_TRUE(apply("moving.gani"));
	const std::vector<C2DImageSceneNode*> first = node->getShownSprites();
	ASSERT_EQ(first.size(), 64u);
	const size_t held = animationBytes();
	const size_t count = shownSprites();

	irr::u32 time = START_MS;
	for (int step = 1; step <= 300; ++step)
	{
		time += 51;
		// Each step is 51 ms on, just past a frame, so the three looping frames run 1, 2, 0 and
		// round again.
		node->OnAnimate(time);
		ASSERT_EQ(node->getCurrentFrame(), static_cast<irr::u32>(step % 3)) << step;
		// On each of the 300 steps the node keeps the same 64 children in the same order, and
		// neither counter changes.
		ASSERT_EQ(node->getShownSprites(), first) << "step " << step << " made nodes anew";
		ASSERT_EQ(childrenOf(*node), asSceneNodes(first)) << step;
		ASSERT_EQ(animationBytes(), held) << step;
		ASSERT_EQ(shownSprites(), count) << step;
	}
	// The last step came to frame 0 again: it shows as the first did.
	const std::vector<SShownSprite> shown = describeShown(engine(), *node);
	for (size_t i = 0; i < shown.size(); ++i)
	{
		static const irr::core::recti RECTS[] = {{0, 0, 32, 32}, {10, 20, 18, 24}, {0, 0, 16, 16}};
		static const irr::core::vector3df OFFSETS[] = {{-8, -32, 0}, {-20, -46, 0}, {-16, -40, 0}};
		EXPECT_EQ(shown[i].source, RECTS[i % 3]) << i;
		EXPECT_EQ(shown[i].position,
			irr::core::vector3df(static_cast<irr::f32>(i), 0, static_cast<irr::f32>(i)) + OFFSETS[i % 3])
			<< i;
		EXPECT_STREQ(shown[i].image, i % 3 == 2 ? "b.png" : "a.png") << i;
	}
	node->clearFrames();
	EXPECT_TRUE(node->getChildren().empty());
	EXPECT_EQ(shownSprites(), none);
	// After clearFrames both counters are back to their values before the animation was applied.
	EXPECT_EQ(animationBytes(), parsed) << "every node gave back what it took";
}

TEST_F(SpriteNodeTest, FramesOfOtherSizesKeepTheFirstNodesAndTrimOrAddTheRest)
{
	// Sprite 9 is not defined: the file's placements of it are dropped, so
	// they take neither a node nor a place in the order.
	sandbox->folder().write("sizes.gani",
		"GANI0001SPRITE 1 a.png 0 0 32 32 x\nSPRITE 2 a.png 10 20 8 4 y\nSPRITE 3 b.png 0 0 16 16 z\n"
		"SINGLEDIRECTION\nANI\n"
		"1 0 0 2 10 0 3 20 0\n"
		"3 0 5 9 0 0 1 1 5 2 2 5 1 3 5 2 4 5\n"
		"2 7 7\n"
		"9 0 0\n"
		"1 0 0 1 0 1 3 0 2 3 0 3\n"
		"ANIEND\n");
	// The shown-sprite count before any frame is applied.
	const size_t before = shownSprites();
	ASSERT_TRUE(apply("sizes.gani"));

	struct Case
	{
		irr::u32 frame;
		std::vector<SShownSprite> sprites;
	};
	// Frame 1 drops sprite 9 and shows five sprites; frame 2 shows one; frame 3 holds only sprite
	// 9, so it shows none; frame 4 shows four. In frame 1, sprite 3 at (0, 5) lands at (-16, -35),
	// its placement plus that sprite's offset of (-16, -40).
	const Case cases[] = {
		{0,
			{{{-8, -32, 0}, {0, 0, 32, 32}, "a.png"}, {{-10, -46, 1}, {10, 20, 18, 24}, "a.png"},
				{{4, -40, 2}, {0, 0, 16, 16}, "b.png"}}},
		{1,
			{{{-16, -35, 0}, {0, 0, 16, 16}, "b.png"}, {{-7, -27, 1}, {0, 0, 32, 32}, "a.png"},
				{{-18, -41, 2}, {10, 20, 18, 24}, "a.png"}, {{-5, -27, 3}, {0, 0, 32, 32}, "a.png"},
				{{-16, -41, 4}, {10, 20, 18, 24}, "a.png"}}},
		{2, {{{-13, -39, 0}, {10, 20, 18, 24}, "a.png"}}},
		{3, {}},
		{4,
			{{{-8, -32, 0}, {0, 0, 32, 32}, "a.png"}, {{-8, -31, 1}, {0, 0, 32, 32}, "a.png"},
				{{-16, -38, 2}, {0, 0, 16, 16}, "b.png"}, {{-16, -37, 3}, {0, 0, 16, 16}, "b.png"}}},
	};
	irr::u32 time = START_MS;
	std::vector<C2DImageSceneNode*> previous;
	for (const Case& c : cases)
	{
		if (c.frame > 0)
		{
			time += 51;
			node->OnAnimate(time);
		}
		ASSERT_EQ(node->getCurrentFrame(), c.frame);
		const std::vector<SShownSprite> shown = describeShown(engine(), *node);
		ASSERT_EQ(shown.size(), c.sprites.size()) << "frame " << c.frame;
		for (size_t i = 0; i < shown.size(); ++i)
		{
			EXPECT_EQ(shown[i].position, c.sprites[i].position) << "frame " << c.frame << " sprite " << i;
			EXPECT_EQ(shown[i].source, c.sprites[i].source) << "frame " << c.frame << " sprite " << i;
			EXPECT_STREQ(shown[i].image, c.sprites[i].image) << "frame " << c.frame << " sprite " << i;
		}
		const std::vector<C2DImageSceneNode*>& sprites = node->getShownSprites();
		EXPECT_EQ(childrenOf(*node), asSceneNodes(sprites)) << "frame " << c.frame << ": children in placement order";
		// Nodes that consecutive frames have in common stay the same objects; only the tail is
		// added or trimmed.
		for (size_t i = 0; i < std::min(previous.size(), sprites.size()); ++i)
			EXPECT_EQ(sprites[i], previous[i]) << "frame " << c.frame << " made sprite " << i << " anew";
		// The shared count follows the children on every frame, including the empty one.
		EXPECT_EQ(shownSprites(), before + sprites.size()) << "frame " << c.frame;
		previous = sprites;
	}
}

TEST_F(SpriteNodeTest, AllObjectsTogetherShowAtMostTheBoundOfSprites)
{
	// There is room for 25 shown sprites across all nodes; ten.gani shows ten per frame.
	restart(SClientLimits().set(EL_SHOWN_SPRITES, 25),
		{{"ten.gani",
			"GANI0001SPRITE 1 a.png 0 0 32 32 x\nSINGLEDIRECTION\nLOOP\nANI\n"
			"1 0 0 1 1 0 1 2 0 1 3 0 1 4 0 1 5 0 1 6 0 1 7 0 1 8 0 1 9 0\n"
			"1 0 1 1 1 1 1 2 1 1 3 1 1 4 1 1 5 1 1 6 1 1 7 1 1 8 1 1 9 1\nANIEND\n"}});
	test::CRecordingLogger logger;
	setLogger(&logger);
	forgetRefusals();
	CAnimation* animation = engine().getAnimation("ten.gani");
	ASSERT_NE(animation, nullptr);
	// Its class names no picture for a.png: it shows nothing, yet its
	// placements are looked at on every step.
	CSceneObject* unpictured = CObjectManager::getInstance()->createSceneObject(41, ESOT_ANIMATED, "");
	ASSERT_NE(unpictured, nullptr);
	const size_t parsed = animationBytes();
	const size_t before = shownSprites();
	EXPECT_EQ(before, 0u);

	struct Case
	{
		CSceneObject* object;
		size_t shown;
	};
	// Applied in order, the unpictured object takes none, then the others take 10, 10, 5 and 0 as
	// the room runs out.
	const Case cases[] = {{unpictured, 0}, {nullptr, 10}, {nullptr, 5}, {nullptr, 0}, {nullptr, 0}};
	std::vector<CAnimatedSpriteSceneNode*> nodes;
	for (const Case& c : cases)
	{
		nodes.push_back(makeNode());
		animation->applyToNode(nodes.back(), c.object);
		nodes.back()->setStopped(false);
		EXPECT_EQ(nodes.back()->getShownSprites().size(), c.shown) << nodes.size();
	}
	// Every object steps many times: none shows more than it had room for.
	irr::u32 time = START_MS;
	for (int step = 0; step < 50; ++step)
	{
		time += 51;
		for (CAnimatedSpriteSceneNode* played : nodes)
			played->OnAnimate(time);
		// On every step the count stays at the bound, and each node keeps the share it got when
		// the animation was applied.
		ASSERT_EQ(shownSprites(), before + 25) << step;
		for (size_t i = 0; i < nodes.size(); ++i)
			ASSERT_EQ(nodes[i]->getChildren().size(), cases[i].shown) << "object " << i << " step " << step;
	}
	std::vector<std::string> refusals;
	for (const test::SLoggedLine& line : logger.lines)
		if (line.text == "core" && line.level == irr::ELL_WARNING)
			refusals.push_back(line.hint);
	ASSERT_EQ(refusals.size(), 1u) << "one line for all that was left out";
	EXPECT_NE(refusals[0].find("further sprites of their frames are left out"), std::string::npos) << refusals[0];
	// Refusals keep being counted, over 50 in all across the steps, while only one line was
	// logged.
	EXPECT_GT(countRefusals("content: shown sprites"), 50u);

	// An object that goes leaves room: the next to step takes it.
	nodes[0]->remove();
	nodes[0]->drop();
	nodes.erase(nodes.begin());
	CObjectManager::getInstance()->remove(41);
	time += 51;
	// The removed node held no sprite, so after the next step the others keep 10, 10, 5 and 0 and
	// the total stays at 25.
	for (CAnimatedSpriteSceneNode* played : nodes)
		played->OnAnimate(time);
	const size_t after[] = {10, 10, 5, 0};
	for (size_t i = 0; i < nodes.size(); ++i)
		EXPECT_EQ(nodes[i]->getChildren().size(), after[i]) << "object " << i;
	EXPECT_EQ(shownSprites(), before + 25);

	for (CAnimatedSpriteSceneNode* created : nodes)
	{
		created->remove();
		created->drop();
	}
	// Removing every node returns both the sprite count and the bytes to where the test began.
	EXPECT_EQ(shownSprites(), before);
	EXPECT_EQ(animationBytes(), parsed);
	setLogger(nullptr);
}
