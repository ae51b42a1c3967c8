/*
 * Tests starting and stopping the game engine in a throwaway folder: settings.ini is read at start
 * and written back at exit with defaults filled in, a started engine is ready for the frame loop,
 * the debug_draw switch is checked, queued input waits while no game runs, and settings files that
 * cannot be read or written are handled. Most cases build a CEngineSandbox, start it and tear it
 * down. Tear-down is what writes the settings file and clears the engine's singletons, so a file
 * is read only after tearDown and each case starts fresh.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "base/Log.h"
#include "engine/CGameEngine.h"
#include "engine/CGameEventReceiver.h"
#include "engine/EngineTeardown.h"
#include "level/CLevelLoader.h"
#include "support/CRecordingLogger.h"
#include "support/engine_fixture.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/IWorldHost.h"

using orv::test::CEngineSandbox;

namespace {

// Every settings.ini written at exit starts with the UTF-8 byte order mark, so each expected text
// is compared after it.
const std::string BOM = "\xEF\xBB\xBF";
// Defaults are written with CRLF line ends. Missing sections are appended after the file's own
// sections in the order Font, Language, Window, and the expected texts are built from these
// pieces.
const std::string FONT_DEFAULTS = "[Font]\r\ndefault = code2001.ttf\r\ndefault_size = 14\r\n";
const std::string LANGUAGE_DEFAULTS = "[Language]\r\nlanguage = English\r\n";
const std::string WINDOW_DEFAULTS = "[Window]\r\ndriver = opengl\r\nheight = 600\r\nwidth = 800\r\n";

} // namespace

// Sections and keys already in the file stay first, in their order and with their values. Missing
// keys of a section go after its own, and missing sections follow. For example, "only dx9" keeps
// driver = dx9, gains height and width, then gets Font and Language.
TEST(EngineStart, SettingsWrittenAtExitHoldTheDefaults)
{
	struct Case
	{
		const char* name;
		const char* file; // null: no settings.ini
		std::string expected;
	};
	const Case cases[] = {
		{"fresh install", nullptr, FONT_DEFAULTS + LANGUAGE_DEFAULTS + WINDOW_DEFAULTS},
		{"only dx9", "[Window]\ndriver = dx9\n",
			"[Window]\r\ndriver = dx9\r\nheight = 600\r\nwidth = 800\r\n" + FONT_DEFAULTS + LANGUAGE_DEFAULTS},
		{"own font size stays", "[Font]\r\ndefault_size = 20\r\n",
			"[Font]\r\ndefault_size = 20\r\ndefault = code2001.ttf\r\n" + LANGUAGE_DEFAULTS + WINDOW_DEFAULTS},
		{"unknown sections and keys kept", "[Physics]\ndebug_draw = on\n[Window]\nvsync = yes\n",
			"[Physics]\r\ndebug_draw = on\r\n[Window]\r\nvsync = yes\r\ndriver = opengl\r\nheight = 600\r\nwidth = "
			"800\r\n" +
				FONT_DEFAULTS + LANGUAGE_DEFAULTS},
		{"unusable size kept as written", "[Window]\nwidth = -3\nheight = 99999\n",
			"[Window]\r\nwidth = -3\r\nheight = 99999\r\ndriver = opengl\r\n" + FONT_DEFAULTS + LANGUAGE_DEFAULTS},
		{"empty file", "", FONT_DEFAULTS + LANGUAGE_DEFAULTS + WINDOW_DEFAULTS},
	};
	for (const Case& c : cases)
	{
		orv::test::SandboxFiles files;
		if (c.file)
			files["settings.ini"] = c.file;
		CEngineSandbox sandbox(files);
		ASSERT_TRUE(sandbox.started()) << c.name;
		// The file is written at tear-down, so it is read only after this.
		sandbox.tearDown();
		EXPECT_EQ(sandbox.folder().read("settings.ini"), BOM + c.expected) << c.name;
	}
}

TEST(EngineStart, StartedEngineIsReadyForTheFrameLoop)
{
	// Width 1024 is usable but height 0 is not, and the screen-size check below expects 800x600 in
	// that case.
	CEngineSandbox sandbox(orv::test::SandboxFiles{{"settings.ini", "[Window]\nwidth = 1024\nheight = 0\n"}});
	ASSERT_TRUE(sandbox.started());
	orv::CGameEngine& engine = *sandbox.engine();

	ASSERT_NE(engine.getDevice(), nullptr);
	ASSERT_NE(engine.getVideoDriver(), nullptr);
	EXPECT_EQ(engine.getVideoDriver()->getDriverType(), irr::video::EDT_NULL);
	EXPECT_EQ(engine.getVideoDriver()->getScreenSize(), irr::core::dimension2du(800, 600))
		<< "an unusable side opens the default window";
	EXPECT_EQ(engine.getProgramDirectory(), irr::core::ustring16(sandbox.folder().path().c_str()).toWCHAR_s());
	std::error_code noDirectory;
	// The engine makes the program directory the working directory. The error_code form gives an
	// empty path instead of throwing if the directory cannot be read.
	EXPECT_EQ(std::filesystem::current_path(noDirectory).string() + "/", sandbox.folder().path());
	EXPECT_FALSE(engine.isOnline());
	EXPECT_FALSE(engine.isGameRunning());
	EXPECT_EQ(engine.getPlayerObject(), nullptr);
	ASSERT_NE(engine.getPlayReceiver(), nullptr);
	EXPECT_NE(engine.getDevice()->getEventReceiver(), engine.getPlayReceiver()) << "installed only when a game starts";
	for (irr::u32 key = 0; key < 256; ++key)
		EXPECT_FALSE(engine.isKeyDown(key)) << key;
	EXPECT_TRUE(engine.getEventQueue().empty());
	ASSERT_NE(orv::CLevelLoader::peekInstance(), nullptr);
	// The world levels and the server build: the engine's registry, physics and script host.
	EXPECT_EQ(engine.getWorld().getObjects(), orv::CObjectManager::getInstance());
	EXPECT_EQ(engine.getWorld().getPhysics(), orv::CPhysicsManager::getInstance());
	EXPECT_EQ(engine.getWorld().getScriptManager(), engine.getScriptManager());
	EXPECT_NE(engine.getWorld().getScriptManager(), nullptr);
	EXPECT_EQ(engine.getDevice()->getSceneManager()->getParameters()->getAttributeAsBool("Allow_ZWrite_On_Transparent"),
		true);
	EXPECT_FALSE(engine.isDebugDrawOn());

	EXPECT_TRUE(engine.update());
	engine.render();
	engine.getDevice()->closeDevice();
	EXPECT_FALSE(engine.update()) << "a closed device ends the frame loop";

	sandbox.tearDown();
	// Tear-down clears both singletons, so a later engine starts from nothing.
	EXPECT_EQ(orv::CGameEngine::peekInstance(), nullptr);
	EXPECT_EQ(orv::CLevelLoader::peekInstance(), nullptr);
}

// Only the exact lowercase value "on" turns it on. "On", a missing key or a missing section leave
// it off.
TEST(EngineStart, DebugDrawOnlyForExactlyOn)
{
	struct Case
	{
		const char* file;
		bool expected;
	};
	const Case cases[] = {
		{"[Physics]\ndebug_draw = on\n", true},
		{"[Physics]\ndebug_draw = On\n", false},
		{"[Physics]\n", false},
		{"[Window]\n", false},
	};
	for (const Case& c : cases)
	{
		CEngineSandbox sandbox(orv::test::SandboxFiles{{"settings.ini", c.file}});
		ASSERT_TRUE(sandbox.started());
		EXPECT_EQ(sandbox.engine()->isDebugDrawOn(), c.expected) << c.file;
		// Rendering with the debug drawing on must get through a frame too.
		sandbox.engine()->render();
	}
}

TEST(EngineStart, QueuedInputWaitsWhileNoGameRuns)
{
	CEngineSandbox sandbox;
	ASSERT_TRUE(sandbox.started());
	orv::CGameEngine& engine = *sandbox.engine();
	irr::SEvent press{};
	press.EventType = irr::EET_KEY_INPUT_EVENT;
	press.KeyInput.Key = irr::KEY_KEY_A;
	press.KeyInput.PressedDown = true;
	// Queued while the game ran, then the game stopped.
	engine.setGameRunning(true);
	engine.getPlayReceiver()->OnEvent(press);
	engine.setGameRunning(false);
	// With the game stopped, update keeps the queued press in the queue and leaves the last frame
	// time where it was.
	const irr::u32 before = engine.getLastFrameTime();
	EXPECT_TRUE(engine.update());
	EXPECT_EQ(engine.getEventQueue().size(), 1u);
	EXPECT_EQ(engine.getLastFrameTime(), before);
}

namespace {

// Irrlicht hands every log line to the device's receiver as well.
struct SLogCollector : irr::IEventReceiver
{
	// Needed because the failed write at exit is reported through the device, after the engine's
	// own logger has been unset.
	std::vector<std::string> lines;
	bool OnEvent(const irr::SEvent& event) override
	{
		if (event.EventType == irr::EET_LOG_TEXT_EVENT)
			lines.push_back(event.LogEvent.Text);
		// Returning false leaves the event unhandled for anyone else.
		return false;
	}
};

} // namespace

TEST(EngineStart, SettingsThatCannotBeReadOrWrittenAreSurvivedAndLogged)
{
	// A folder in the settings file's place opens, but cannot be read as a
	// file nor replaced by one; a pipe opens only once someone writes into
	// it. There from the start, neither is read, and then not written over
	// either; a folder put there while the client runs makes the write at
	// exit fail.
	enum EPlace
	{
		FOLDER_FROM_THE_START,
		PIPE_FROM_THE_START,
		FOLDER_WHILE_RUNNING
	};
	struct Case
	{
		const char* name;
		EPlace place;
		// An empty string rather than null, so the dereference in the checks below stays valid.
		const char* startLine; // empty: none
		bool writeFails;
	};
	const Case cases[] = {
		{"a folder there from the start", FOLDER_FROM_THE_START, "settings.ini is not read", false},
		{"a pipe there from the start", PIPE_FROM_THE_START, "settings.ini is not read", false},
		{"a folder put there while the client runs", FOLDER_WHILE_RUNNING, "", true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		orv::test::CTempFolder folder;
		const std::string path = folder.path() + "settings.ini";
		if (c.place == FOLDER_FROM_THE_START)
			std::filesystem::create_directory(path);
		else if (c.place == PIPE_FROM_THE_START)
			ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
		else
			folder.write("settings.ini", "[Window]\nwidth = 640\n");
		// The launch is set by hand instead of through a sandbox, so the folder or pipe is in
		// place before init reads the file. The null device needs no window.
		orv::SEngineLaunch launch;
		launch.programDirectory = irr::core::ustring16(folder.path().c_str()).toWCHAR_s();
		launch.nullDevice = true;
		orv::CGameEngine::setLaunch(launch);
		std::error_code noDirectory;
		// init moves the working directory, so the previous one is kept and restored after
		// tear-down. If it cannot be read, the temp directory stands in.
		std::filesystem::path previous = std::filesystem::current_path(noDirectory);
		if (noDirectory)
			previous = std::filesystem::temp_directory_path();
		orv::test::CRecordingLogger startLog;
		orv::setLogger(&startLog);
		orv::CGameEngine* engine = orv::CGameEngine::getInstance();
		ASSERT_TRUE(engine->init());
		orv::setLogger(nullptr);
		// Even with the file unreadable, the window driver default is in the settings.
		EXPECT_EQ(engine->getSettings().findSection("Window")->get("driver"), irr::core::ustring16("opengl"));
		if (c.place == FOLDER_WHILE_RUNNING)
		{
			// The file read at start is replaced by a folder, so the write at exit has nothing it
			// can replace.
			std::filesystem::remove(path);
			std::filesystem::create_directory(path);
		}

		SLogCollector log;
		engine->getDevice()->setEventReceiver(&log);
		// Writes settings.ini and destroys the engine. Setting an empty launch afterwards keeps
		// this case's folder out of later engines.
		orv::tearDownSingletons();
		orv::CGameEngine::setLaunch(orv::SEngineLaunch());
		std::filesystem::current_path(previous);

		std::size_t startLines = 0;
		for (const orv::test::SLoggedLine& line : startLog.lines)
			startLines += *c.startLine && line.hint.find(c.startLine) != std::string::npos;
		EXPECT_EQ(startLines, *c.startLine ? 1u : 0u);
		bool writeLogged = false;
		for (const std::string& line : log.lines)
			writeLogged = writeLogged || line.find("Could not write settings.ini") != std::string::npos;
		EXPECT_EQ(writeLogged, c.writeFails);
		// Neither case leaves a file in the place: the pipe stays a pipe, and both folder cases
		// stay folders.
		EXPECT_EQ(std::filesystem::is_fifo(path), c.place == PIPE_FROM_THE_START) << "left as it was";
		EXPECT_EQ(std::filesystem::is_directory(path), c.place != PIPE_FROM_THE_START) << "left as it was";
	}
}
