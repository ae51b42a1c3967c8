/*
 * Tests reading an animation file through CAnimation: the fixture writes the bytes into a
 * temporary folder, and builds the animation from the device's file system, a recording content
 * source, the fixture's limits and the scene bounds' animation bound. load turns any exception
 * from the constructor into null, so a refused file reads as nullptr. describe flattens every
 * getter into one line of text, so each parse case is a single string comparison. The remaining
 * tests cover the magic, the size and folder caps, name lookup, the count caps with their one
 * warning, and the bytes held against the shared bound.
 */
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "base/ClientLimits.h"
#include "base/Limits.h"
#include "base/Log.h"
#include "base/Refusal.h"
#include "engine_fixture.h"
#include "scene/CAnimation.h"
#include "scene/SceneBounds.h"
#include "support/CRecordingLogger.h"

using namespace orv;

namespace {

// Records what the animation asks for; hands out no images, and for a sound
// a token of its name that stands for a source (none for "missing.wav").
class CRecordingContent : public IAnimationContent
{
public:
	// Each requested name is recorded as UTF-8 and no image is returned, so tests read `images` to
	// learn which sprite files were asked for.
	CImage* findImage(const irr::core::ustring16& name) override
	{
		images.push_back(name.toUTF8_std());
		return nullptr;
	}
	audio::IAudioSource* getSound(const irr::core::ustring16& name) override
	{
		// Every request is recorded, even those given no source, so `sounds` lists names in the
		// order the parser asked for them.
		sounds.push_back(name.toUTF8_std());
		if (sounds.back() == "missing.wav")
			return nullptr;
		// The returned pointer is only a token: map elements keep their addresses when others are
		// inserted, so a repeated name gives the same pointer and distinct names give distinct
		// ones.
		return reinterpret_cast<audio::IAudioSource*>(&soundTokens[sounds.back()]);
	}
	std::vector<std::string> images;
	std::vector<std::string> sounds;
	// operator[] inserts a char the first time a name is asked for, which creates the token's
	// storage.
	std::map<std::string, char> soundTokens;
};

// A device only for its file system, working in a folder of the test's own.
class AnimationFileTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Saved because changing the file system's working directory moves the whole process into
		// the temporary folder, and TearDown must step back out.
		previousDirectory = std::filesystem::current_path();
		// A null driver needs no window; only the file system is used.
		device = irr::createDevice(irr::video::EDT_NULL);
		ASSERT_NE(device, nullptr);
		// Relative names given to CAnimation now resolve inside the test's folder.
		device->getFileSystem()->changeWorkingDirectoryTo(folder.path().c_str());
	}
	void TearDown() override
	{
		// The device can be null when the assertion in SetUp failed.
		if (device)
			device->drop();
		// The file system changed the process's directory to the folder, which goes.
		std::filesystem::current_path(previousDirectory);
	}

	// Null when the construction threw.
	std::unique_ptr<CAnimation> load(const std::string& name, const std::string& bytes)
	{
		// Cases reuse one file name, so every load first writes its own bytes and then constructs.
		folder.write(name, bytes);
		try
		{
			// The fixture's current `limits` is passed, so a test that reassigns `limits` before
			// calling load changes the caps this animation is made with.
			return std::make_unique<CAnimation>(
				irr::core::ustring16(name.c_str()), device->getFileSystem(), content, limits, bounds.Animations);
		}
		catch (const std::exception&)
		{
			// Any std::exception counts as a refusal here, so tests can only distinguish loaded
			// from refused.
			return nullptr;
		}
	}

	std::filesystem::path previousDirectory;
	test::CTempFolder folder;
	irr::IrrlichtDevice* device = nullptr;
	CRecordingContent content;
	// Declared before `bounds`, so `limits` is constructed before `bounds` is initialised from it.
	SClientLimits limits;
	SSceneBounds bounds{limits};
};

// "dirs=4 cont=0 loop=0 back=idle.gani sprites=1:0,0,32,32 frames=50[1@0,0|||];200[]"
// with the placements of each direction between '|' and each placement as
// sprite@x,y separated by ' '.
std::string describe(const CAnimation& animation)
{
	std::ostringstream out;
	// Without boolalpha the two flags print as 0 or 1.
	out << "dirs=" << animation.getDirectionCount() << " cont=" << animation.isContinuous()
		<< " loop=" << animation.isLooping() << " back=" << animation.getSetBackTo().toUTF8_std() << " sprites=";
	bool first = true;
	for (const auto& entry : animation.getSprites())
	{
		const irr::core::rect<irr::s32>& r = entry.second.rect;
		// Rect corners are printed, not sizes, so "SPRITE 1 b.png 5 6 10 20" shows as 5,6,15,26:
		// right is x plus width and bottom is y plus height.
		out << (first ? "" : ";") << entry.first << ":" << r.UpperLeftCorner.X << "," << r.UpperLeftCorner.Y << ","
			<< r.LowerRightCorner.X << "," << r.LowerRightCorner.Y;
		first = false;
	}
	out << " frames=";
	first = true;
	for (const SAnimationFrame& frame : animation.getFrames())
	{
		// Duration comes first, then each direction's placements between brackets.
		out << (first ? "" : ";") << frame.duration << "[";
		for (size_t d = 0; d < frame.directions.size(); ++d)
		{
			out << (d ? "|" : "");
			for (size_t p = 0; p < frame.directions[d].size(); ++p)
			{
				const SSpritePlacement& placement = frame.directions[d][p];
				// Placements keep the words exactly as written, so "+1" or "left" appear as the
				// file spelled them.
				out << (p ? " " : "") << placement.sprite.text.toUTF8_std() << "@" << placement.x.text.toUTF8_std()
					<< "," << placement.y.text.toUTF8_std();
			}
		}
		out << "]";
		// Only each sound's position is shown, after the closing bracket; its name is not.
		for (const SFrameSound& sound : frame.sounds)
			out << "{" << sound.x << "," << sound.y << "}";
		first = false;
	}
	return out.str();
}

// Eight words make a sprite definition, so this line defines sprite 1 for the cases that place it.
const std::string SPRITE1 = "SPRITE 1 hero.png 0 0 32 32 body\n";

} // namespace

TEST_F(AnimationFileTest, RefusesFilesWithoutMagicOrText)
{
	struct Case
	{
		const char* what;
		std::string bytes;
	};
	// Each of these lacks the eight-byte magic or any text after it.
	const Case cases[] = {
		{"empty file", ""},
		{"shorter than the magic", "GANI000"},
		{"only the magic", "GANI0001"},
		{"wrong first byte", "HANI0001\nANI\n"},
		{"wrong last byte", "GANI0002\nANI\n"},
		{"lower case", "gani0001\nANI\n"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(load("bad.gani", c.bytes), nullptr) << c.what;
	// A line end after the magic is accepted, and the name can include a subfolder.
	EXPECT_NE(load("sub/ok.gani", "GANI0001\n"), nullptr) << "a line end is text enough";
	try
	{
		// A missing file must raise runtime_error itself rather than yield an empty animation.
		CAnimation missing("nowhere.gani", device->getFileSystem(), content, limits, bounds.Animations);
		ADD_FAILURE() << "a missing file gave an animation";
	}
	catch (const std::runtime_error&)
	{
	}
	// Larger than any animation read: the magic and a sparse tail.
	folder.write("huge.gani", "GANI0001\n");
	// 16u << 20 is 16,777,216, so the file becomes one byte past 16 MiB while holding only nine
	// real bytes.
	std::filesystem::resize_file(folder.path() + "huge.gani", (16u << 20) + 1);
	EXPECT_THROW(
		CAnimation("huge.gani", device->getFileSystem(), content, limits, bounds.Animations), std::runtime_error);
}

TEST_F(AnimationFileTest, ParsesSpritesFramesAndKeywords)
{
	struct Case
	{
		const char* what;
		std::string text;
		const char* expected;
	};
	// Worked durations from these cases: no WAIT gives 50, WAIT 0 gives 50 and WAIT 3 gives 200,
	// which fits 50 × (n + 1). WAIT -5 gives 0, and a huge WAIT stops at 4294967295. Sprite
	// corners saturate: 2147483000 + 99999 stops at 2147483647, and -5 + -2147483647 stops at
	// -2147483648.
	const Case cases[] = {
		{"seven-word sprite ignored", "SPRITE 1 hero.png 0 0 32 32\n", "dirs=4 cont=0 loop=0 back= sprites= frames="},
		{"eight-word sprite", SPRITE1, "dirs=4 cont=0 loop=0 back= sprites=1:0,0,32,32 frames="},
		{"words after the seventh unused, later sprite replaces",
			SPRITE1 + "SPRITE 1 b.png 5 6 10 20 a long description\n",
			"dirs=4 cont=0 loop=0 back= sprites=1:5,6,15,26 frames="},
		{"four directions make one frame, the fifth line begins the next",
			SPRITE1 + "ANI\n1 0 0\n1 1 1\n1 2 2\n1 3 3\n1 4 4\n1 5 5\n1 6 6\n1 7 7\nANIEND\n",
			"dirs=4 cont=0 loop=0 back= sprites=1:0,0,32,32 frames=50[1@0,0|1@1,1|1@2,2|1@3,3];"
			"50[1@4,4|1@5,5|1@6,6|1@7,7]"},
		{"single direction: every line a frame, one frame only is continuous",
			SPRITE1 + "SINGLEDIRECTION\nANI\n1 0 0\nANIEND\n",
			"dirs=1 cont=1 loop=0 back= sprites=1:0,0,32,32 frames=50[1@0,0]"},
		{"WAIT 0, 3 and none; WAIT after a frame's lines belongs to the next",
			SPRITE1 + "SINGLEDIRECTION\nANI\nWAIT 0\n1 0 0\nWAIT 3\n1 0 0\n1 0 0\nANIEND\n",
			"dirs=1 cont=0 loop=0 back= sprites=1:0,0,32,32 frames=50[1@0,0];200[1@0,0];50[1@0,0]"},
		{"negative and huge WAIT", SPRITE1 + "SINGLEDIRECTION\nANI\nWAIT -5\n1 0 0\nWAIT 99999999999\n1 0 0\nANIEND\n",
			"dirs=1 cont=0 loop=0 back= sprites=1:0,0,32,32 frames=0[1@0,0];4294967295[1@0,0]"},
		{"WAIT without a number ignored", SPRITE1 + "SINGLEDIRECTION\nANI\nWAIT 3\nWAIT\n1 0 0\n1 0 0\nANIEND\n",
			"dirs=1 cont=0 loop=0 back= sprites=1:0,0,32,32 frames=200[1@0,0];50[1@0,0]"},
		{"SETBACKTO with inner spaces, LOOP, CONTINUOUS",
			"SETBACKTO first\nSETBACKTO my  idle   walk\nLOOP\nCONTINUOUS\n",
			"dirs=4 cont=1 loop=1 back=my idle walk.gani sprites= frames="},
		{"SETBACKTO without a name clears", "SETBACKTO idle\nSETBACKTO\n",
			"dirs=4 cont=0 loop=0 back= sprites= frames="},
		{"ANI without ANIEND drops its unfinished frame", SPRITE1 + "ANI\n1 0 0\n1 0 0\n1 0 0\n1 0 0\n1 9 9\n",
			"dirs=4 cont=1 loop=0 back= sprites=1:0,0,32,32 frames=50[1@0,0|1@0,0|1@0,0|1@0,0]"},
		{"commas and spaces in frame lines; undefined sprite and unfinished triple dropped",
			SPRITE1 + "SPRITE 2 a.png 0 0 8 8 x\nSINGLEDIRECTION\nANI\n1,-3,4, 7 10 20,,2  5,6 2 1\nANIEND\n",
			"dirs=1 cont=1 loop=0 back= sprites=1:0,0,32,32;2:0,0,8,8 frames=50[1@-3,4 2@5,6]"},
		{"sprite words stay as written, numbers read like atoi",
			"SPRITE 3x hero.png 0 0 4 4 x\nSINGLEDIRECTION\nANI\n3 +1 1abc\n03 left top\nANIEND\n",
			"dirs=1 cont=0 loop=0 back= sprites=3:0,0,4,4 frames=50[3@+1,1abc];50[03@left,top]"},
		{"CR, CRLF and blank lines; unknown and ignored keywords",
			SPRITE1 +
				"\r\n\r\nCOLOREFFECT 1 2\rZOOMEFFECT\nSCRIPT\nsprite 2 x.png 0 0 1 1 y\r\nSINGLEDIRECTION\r\nANI\r\n\r\n1 0 0\r\nANIEND\r\n",
			"dirs=1 cont=1 loop=0 back= sprites=1:0,0,32,32 frames=50[1@0,0]"},
		{"PLAYSOUND in the frame under construction; missing x or y is 0; without a file ignored",
			SPRITE1 + "SINGLEDIRECTION\nANI\nPLAYSOUND step.wav 3 4\nPLAYSOUND hit.wav 7\nPLAYSOUND\n1 0 0\nANIEND\n",
			"dirs=1 cont=1 loop=0 back= sprites=1:0,0,32,32 frames=50[1@0,0]{3,4}{7,0}"},
		{"a frame keeps a file once, where it was first asked for, and none that is missing",
			SPRITE1 +
				"SINGLEDIRECTION\nANI\nPLAYSOUND a.wav 1 1\nPLAYSOUND missing.wav 2 2\nPLAYSOUND a.wav 3 3\n"
				"1 0 0\nPLAYSOUND a.wav 4 4\n1 0 0\nANIEND\n",
			"dirs=1 cont=0 loop=0 back= sprites=1:0,0,32,32 frames=50[1@0,0]{1,1};50[1@0,0]{4,4}"},
		{"several blocks append; ANIEND discards the frame begun",
			SPRITE1 + "SINGLEDIRECTION\nANI\n1 0 0\nWAIT 1\nANIEND\nANI\n1 1 1\nANIEND\n",
			"dirs=1 cont=0 loop=0 back= sprites=1:0,0,32,32 frames=50[1@0,0];50[1@1,1]"},
		{"sprite sizes saturate", "SPRITE 1 a.png 2147483000 -5 99999 -2147483647 x\n",
			"dirs=4 cont=0 loop=0 back= sprites=1:2147483000,-5,2147483647,-2147483648 frames="},
	};
	for (const Case& c : cases)
	{
		// The case text follows the magic with no separator, so its first line begins right after
		// "GANI0001".
		std::unique_ptr<CAnimation> animation = load("a.gani", "GANI0001" + c.text);
		ASSERT_NE(animation, nullptr) << c.what;
		EXPECT_EQ(describe(*animation), c.expected) << c.what;
	}
}

TEST_F(AnimationFileTest, AsksTheEngineForImagesAndSoundsByName)
{
	// "SPRITE 2 too short" has only four words, so it defines no sprite and asks for no image.
	std::unique_ptr<CAnimation> animation = load("a.gani",
		"GANI0001SPRITE 1 img/hero.png 0 0 1 1 x\nSPRITE 2 too short\nANI\nPLAYSOUND snd/step.wav 0 0\n"
		"ANIEND\n");
	ASSERT_NE(animation, nullptr);
	EXPECT_EQ(content.images, std::vector<std::string>{"img/hero.png"});
	EXPECT_EQ(content.sounds, std::vector<std::string>{"snd/step.wav"});
	// getName returns the name as it was given, not a resolved path.
	EXPECT_EQ(animation->getName().toUTF8_std(), "a.gani");
}

TEST_F(AnimationFileTest, TextIsOneBytePerCharacter)
{
	// Each byte above 0x7F is read as one character of the same code, so byte 0xE9 becomes U+00E9.
	std::unique_ptr<CAnimation> animation = load("a.gani",
		"GANI0001SPRITE 1 caf\xE9.png 0 0 1 1 x\n"
		"SETBACKTO \xFC"
		"ber\nSINGLEDIRECTION\nANI\nPLAYSOUND \xA9.wav 0 0\n"
		"1 \xB5 0\nANIEND\n");
	ASSERT_NE(animation, nullptr);
	EXPECT_EQ(content.images, std::vector<std::string>{"caf\u00e9.png"});
	EXPECT_EQ(content.sounds, std::vector<std::string>{"\u00a9.wav"});
	// SETBACKTO gains a ".gani" ending.
	EXPECT_EQ(animation->getSetBackTo().toUTF8_std(), "\u00fcber.gani");
	ASSERT_EQ(animation->getFrames().size(), 1u);
	// A placement's x word keeps that single character too.
	EXPECT_EQ(animation->getFrames()[0].directions[0].at(0).x.text.toUTF8_std(), "\u00b5");
}

TEST_F(AnimationFileTest, PlacementsAndFramesStopAtTheirCaps)
{
	test::CRecordingLogger logger;
	setLogger(&logger);
	// Twenty lines of 3500 triples make 70,000 placements in 20 single-direction frames; the total
	// cap of 65536 stops them while all 20 frames stay.
	std::string twentyFrames = SPRITE1 + "SINGLEDIRECTION\nANI\n";
	for (int line = 0; line < 20; ++line)
	{
		for (int i = 0; i < 3500; ++i)
			twentyFrames += "1 0 0 ";
		twentyFrames += "\n";
	}
	// 5000 triples on one line put 5000 placements in one direction, above the 4096 per-direction
	// cap.
	std::string oneFrame = SPRITE1 + "SINGLEDIRECTION\nANI\n";
	for (int i = 0; i < 5000; ++i)
		oneFrame += "1 0 0 ";
	// 70,000 lines with no valid triple each still end a frame, so the frame cap of 65536 is hit
	// with no placements at all.
	std::string manyFrames = "GANI0001SINGLEDIRECTION\nANI\n";
	for (int i = 0; i < 70000; ++i)
		manyFrames += "x\n";
	std::string manySprites = "GANI0001";
	// 70,000 distinct sprite keys exceed the sprite cap of 65536.
	for (int i = 0; i < 70000; ++i)
		manySprites += "SPRITE " + std::to_string(i) + " a.png 0 0 1 1 x\n";
	struct Case
	{
		const char* name;
		std::string bytes;
		size_t frames;
		size_t placements;
		size_t sprites;
		const char* warning;
	} cases[] = {
		{"placements.gani", "GANI0001" + twentyFrames + "ANIEND\n", 20, 65536, 1,
			"Animation has more than 65536 sprite placements; the rest are dropped: \"placements.gani\""},
		{"direction.gani", "GANI0001" + oneFrame + "\nANIEND\n", 1, 4096, 1,
			"Animation has more than 4096 sprite placements in one direction of a frame; the rest are dropped: "
			"\"direction.gani\""},
		{"frames.gani", manyFrames, 65536, 0, 0,
			"Animation has more than 65536 frames; the rest are dropped: \"frames.gani\""},
		{"sprites.gani", manySprites, 0, 0, 65536,
			"Animation has more than 65536 sprites; the rest are dropped: \"sprites.gani\""},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		logger.lines.clear();
		std::unique_ptr<CAnimation> animation = load(c.name, c.bytes);
		ASSERT_NE(animation, nullptr);
		size_t placements = 0;
		for (const SAnimationFrame& frame : animation->getFrames())
			placements += frame.directions[0].size();
		EXPECT_EQ(animation->getFrames().size(), c.frames);
		EXPECT_EQ(placements, c.placements);
		EXPECT_EQ(animation->getSprites().size(), c.sprites);
		// However many items are dropped, each file logs exactly one warning.
		ASSERT_EQ(logger.lines.size(), 1u);
		EXPECT_EQ(logger.lines[0].text, "core");
		EXPECT_EQ(logger.lines[0].hint, c.warning);
		EXPECT_EQ(logger.lines[0].level, irr::ELL_WARNING);
	}
	// The logger is reset because the local recorder goes when the test ends.
	setLogger(nullptr);
}

// The caps are the client's limits: an animation made with others stops at
// them and names them.
TEST_F(AnimationFileTest, CapsAreTheLimitsItIsMadeWith)
{
	test::CRecordingLogger logger;
	setLogger(&logger);
	struct Case
	{
		ELimit limit;
		std::string text;
		size_t frames;
		size_t placements;
		size_t sprites;
		const char* warning;
		size_t sounds = 0;
	} cases[] = {
		{EL_ANIMATION_PLACEMENTS, SPRITE1 + "SINGLEDIRECTION\nANI\n1 0 0 1 0 0\n1 0 0 1 0 0\nANIEND\n", 2, 3, 1,
			"Animation has more than 3 sprite placements; the rest are dropped: \"a.gani\""},
		{EL_ANIMATION_DIRECTION_PLACEMENTS, SPRITE1 + "SINGLEDIRECTION\nANI\n1 0 0 1 0 0 1 0 0 1 0 0\nANIEND\n", 1, 3,
			1,
			"Animation has more than 3 sprite placements in one direction of a frame; the rest are dropped: "
			"\"a.gani\""},
		{EL_ANIMATION_FRAMES, SPRITE1 + "SINGLEDIRECTION\nANI\n1 0 0\n1 0 0\n1 0 0\n1 0 0\nANIEND\n", 3, 3, 1,
			"Animation has more than 3 frames; the rest are dropped: \"a.gani\""},
		{EL_ANIMATION_SPRITES, SPRITE1 + "SPRITE 2 a 0 0 1 1 x\nSPRITE 3 a 0 0 1 1 x\nSPRITE 4 a 0 0 1 1 x\n", 0, 0, 3,
			"Animation has more than 3 sprites; the rest are dropped: \"a.gani\""},
		{EL_ANIMATION_WORD_CHARACTERS, SPRITE1 + "SINGLEDIRECTION\nANI\n1 0 0 1 1234 0 1 abc 0 1 0 -123\nANIEND\n", 1,
			2, 1,
			"Animation has sprite placements with a word of more than 3 characters; they are dropped: \"a.gani\""},
		{EL_ANIMATION_FRAME_SOUNDS,
			SPRITE1 +
				"SINGLEDIRECTION\nANI\nPLAYSOUND a.wav\nPLAYSOUND b.wav\nPLAYSOUND c.wav\nPLAYSOUND d.wav\n"
				"1 0 0\nANIEND\n",
			1, 1, 1, "Animation has more than 3 sounds in one frame; the rest are dropped: \"a.gani\"", 3},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.warning);
		logger.lines.clear();
		// A cap of 3 is set on one limit only; load passes this member on to CAnimation.
		limits = SClientLimits().set(c.limit, 3);
		std::unique_ptr<CAnimation> animation = load("a.gani", "GANI0001" + c.text);
		ASSERT_NE(animation, nullptr);
		size_t placements = 0;
		for (const SAnimationFrame& frame : animation->getFrames())
			placements += frame.directions[0].size();
		EXPECT_EQ(animation->getFrames().size(), c.frames);
		EXPECT_EQ(placements, c.placements);
		EXPECT_EQ(animation->getSprites().size(), c.sprites);
		// Only the first frame's sounds are checked; with no frames the count is 0.
		EXPECT_EQ(animation->getFrames().empty() ? 0u : animation->getFrames()[0].sounds.size(), c.sounds);
		ASSERT_EQ(logger.lines.size(), 1u);
		EXPECT_EQ(logger.lines[0].hint, c.warning);
	}
	// "GANI0001LOOP" is exactly 12 bytes and is read; one more byte refuses the whole file.
	limits = SClientLimits().set(EL_ANIMATION_FILE_BYTES, 12);
	EXPECT_NE(load("a.gani", "GANI0001LOOP"), nullptr);
	EXPECT_EQ(load("a.gani", "GANI0001LOOP\n"), nullptr) << "a file past the limit is not read";
	setLogger(nullptr);
}

// Each animation takes what it holds from the bound it is given and gives it
// back when it goes; one the bound has no room for keeps what fitted, and the
// bound says so once a game.
TEST_F(AnimationFileTest, HoldsWhatItReadsAgainstTheBoundOfAllAnimations)
{
	test::CRecordingLogger logger;
	setLogger(&logger);
	// Refusal counts are cleared so the count checked below starts from zero.
	forgetRefusals();
	const std::string text = "GANI0001" + SPRITE1 + "SINGLEDIRECTION\nANI\n1 0 0\n1 0 0\nANIEND\n";
	size_t whole = 0;
	{
		std::unique_ptr<CAnimation> animation = load("a.gani", text);
		ASSERT_NE(animation, nullptr);
		// While this animation lives, the shared bound holds exactly its bytes; leaving the scope
		// gives them back.
		whole = animation->getHeldBytes();
		EXPECT_EQ(bounds.Animations.getHeld(), whole);
	}
	EXPECT_EQ(bounds.Animations.getHeld(), 0u);

	// A bound one byte short of the whole animation lets the sprite and the first frame in, but
	// not the second frame.
	SSceneBounds small(SClientLimits().set(EL_ANIMATION_MEMORY_BYTES, whole - 1));
	std::unique_ptr<CAnimation> cut = std::make_unique<CAnimation>(
		"a.gani", device->getFileSystem(), content, limits, small.Animations);
	EXPECT_EQ(cut->getSprites().size(), 1u);
	EXPECT_EQ(cut->getFrames().size(), 1u) << "the second frame does not fit";
	EXPECT_EQ(small.Animations.getHeld(), cut->getHeldBytes());
	// The refusal is counted once, under its category, and logged once, starting with the bound's
	// message.
	EXPECT_EQ(countRefusals("content: animations"), 1u);
	ASSERT_EQ(logger.lines.size(), 1u);
	EXPECT_EQ(logger.lines[0].hint.rfind("Animations hold all the memory they may", 0), 0u) << logger.lines[0].hint;
	// Freeing the cut animation returns its partial bytes too.
	cut.reset();
	EXPECT_EQ(small.Animations.getHeld(), 0u);
	setLogger(nullptr);
}

// An animation is read whole: a file past 16 MiB is not read at all.
TEST_F(AnimationFileTest, AFileAbove16MiBIsNotRead)
{
	const std::string head = SPRITE1 + "ANI\n";
	// The 8 subtracted is the magic's length, so the first file totals 16 MiB plus one byte and
	// the second exactly 16 MiB.
	EXPECT_EQ(load("large.gani", "GANI0001" + head + std::string((16u << 20) + 1 - 8 - head.size(), '\n')), nullptr);
	EXPECT_NE(load("largest.gani", "GANI0001" + head + std::string((16u << 20) - 8 - head.size(), '\n')), nullptr);
}

TEST_F(AnimationFileTest, FindsContentNamedWithBackslashesOrAnotherCase)
{
	// Stored with mixed case, so each lookup below must fold case and treat backslashes as
	// slashes.
	folder.write("Ani/Walk/Hero.GANI", "GANI0001LOOP\n");
	for (const char* name : {"Ani/Walk/Hero.GANI", "ani\\walk\\hero.gani", "ANI/walk/hero.Gani"})
	{
		try
		{
			CAnimation animation(name, device->getFileSystem(), content, limits, bounds.Animations);
			EXPECT_TRUE(animation.isLooping()) << name;
			EXPECT_EQ(animation.getName().toUTF8_std(), name) << "the name stays as asked";
		}
		catch (const std::exception&)
		{
			ADD_FAILURE() << name << " was not found";
		}
	}
}

// Opening a file walks its folders from the root, again for each: a name of
// more folders than a content name may have is not looked for.
TEST_F(AnimationFileTest, ANameOfTooManyFoldersIsNotLookedFor)
{
	// A name with exactly the folder limit is found; one folder more is refused, even though the
	// file exists.
	for (const irr::u64 folders : {limitOf(EL_CONTENT_NAME_FOLDERS), limitOf(EL_CONTENT_NAME_FOLDERS) + 1})
	{
		std::string name;
		for (irr::u64 i = 0; i < folders; ++i)
			name += "a/";
		name += "deep.gani";
		// The file is written at its full depth before load, and load writes the same bytes again.
		folder.write(name, "GANI0001LOOP\n");
		EXPECT_EQ(load(name, "GANI0001LOOP\n") != nullptr, folders == limitOf(EL_CONTENT_NAME_FOLDERS)) << folders;
	}
}
