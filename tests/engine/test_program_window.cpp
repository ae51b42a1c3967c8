/*
 * Runs the real client as a separate process on a private Xvfb display and checks the program
 * window from outside. The checks cover the red picture, the driver name and frame rate in the
 * caption, a clean exit when a delete-window request arrives, and the settings.ini left behind.
 * Other tests cover the start-up without a display, and a window clamped to the screen size that
 * leaves the player's settings bytes untouched.
 */
#include <string>

#include <gtest/gtest.h>

#include "support/ClientProcess.h"
#include "support/XServer.h"
#include "support/engine_fixture.h"

using orv::test::CClientProcess;
using orv::test::CTempFolder;
using orv::test::CXvfb;
namespace x11 = orv::test::x11;

namespace {

const std::string BOM = "\xEF\xBB\xBF";
// Sections the client adds when settings.ini lacks them, in the exact CRLF form it writes.
const std::string FONT_DEFAULTS = "[Font]\r\ndefault = code2001.ttf\r\ndefault_size = 14\r\n";
const std::string LANGUAGE_DEFAULTS = "[Language]\r\nlanguage = English\r\n";

// Start-up under the sanitizers and a software GL stack takes its time.
const int START_TIMEOUT_MS = 60000;
const int EXIT_TIMEOUT_MS = 60000;

// The driver name inside "Orv 0.0.1 [<driver>] FPS: <digits>"; empty when
// the caption has another shape.
std::string driverOfCaption(const std::string& caption)
{
	const std::string head = "Orv 0.0.1 [";
	const std::string middle = "] FPS: ";
	const std::string::size_type end = caption.rfind(middle);
	// Rejects a caption without the fixed head, one without "] FPS: ", or one with an empty
	// driver, where end would equal head.size(). rfind takes the last "] FPS: ", so for
	// "...[Burning] FPS: 60" the result is "Burning".
	if (caption.compare(0, head.size(), head) != 0 || end == std::string::npos || end <= head.size())
		return std::string();
	const std::string rate = caption.substr(end + middle.size());
	// The rate must be one or more digits and nothing else, so a caption cut short before the
	// number also gives an empty string.
	if (rate.empty() || rate.find_first_not_of("0123456789") != std::string::npos)
		return std::string();
	return caption.substr(head.size(), end - head.size());
}

} // namespace

TEST(ProgramWindow, DrawsRedShowsTheRateAndClosesLikeAWindowManagerAsks)
{
	struct Case
	{
		const char* name;
		const char* settings; // null: no settings.ini
		const char* driverWord;
		std::string expectedSettings;
		bool warnsOfDx9;
	};
	// With no settings.ini, the file comes back with Font, Language and Window in that order. When
	// a Window section is given, it stays first and the defaults follow it. A dx9 request keeps
	// "driver = dx9" in the file but draws with OpenGL and logs one warning.
	const Case cases[] = {
		{"OpenGL, fresh install", nullptr, "OpenGL",
			FONT_DEFAULTS + LANGUAGE_DEFAULTS + "[Window]\r\ndriver = opengl\r\nheight = 600\r\nwidth = 800\r\n",
			false},
		{"software renderer", "[Window]\ndriver = software\n", "Burning",
			"[Window]\r\ndriver = software\r\nheight = 600\r\nwidth = 800\r\n" + FONT_DEFAULTS + LANGUAGE_DEFAULTS,
			false},
		{"dx9 draws with OpenGL", "[Window]\ndriver = dx9\n", "OpenGL",
			"[Window]\r\ndriver = dx9\r\nheight = 600\r\nwidth = 800\r\n" + FONT_DEFAULTS + LANGUAGE_DEFAULTS, true},
	};

	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CXvfb server;
		ASSERT_TRUE(server.isRunning()) << "Xvfb did not start";
		CTempFolder folder;
		if (c.settings)
			folder.write("settings.ini", c.settings);

		CClientProcess client(folder.path(), server.display());
		ASSERT_TRUE(client.start());
		// Finds the window by its title prefix; 0 means none appeared before the timeout.
		const unsigned long window = x11::waitForWindow(server.display(), "Orv 0.0.1 [", START_TIMEOUT_MS);
		ASSERT_NE(window, 0u) << client.log();

		// A few frames later the picture is there; the console's lines reach
		// the log file while the client runs, not only at its exit.
		EXPECT_TRUE(orv::test::waitUntil(
			[&] {
				// Waits for both the red pixel and a well-formed caption, since the caption gains
				// its rate only once frames are drawn.
				return x11::pixel(server.display(), window, 10, 10) == "#FF0000" &&
					!driverOfCaption(x11::windowName(server.display(), window)).empty();
			},
			START_TIMEOUT_MS));
		EXPECT_TRUE(orv::test::waitUntil(
			[&] { return client.log().find("Irrlicht Engine version") != std::string::npos; }, START_TIMEOUT_MS))
			<< "nothing in the log while the client runs";
		const std::string name = x11::windowName(server.display(), window);
		const std::string driver = driverOfCaption(name);
		ASSERT_FALSE(driver.empty()) << name;
		EXPECT_NE(driver.find(c.driverWord), std::string::npos) << name;
		// Beside the login window.
		EXPECT_EQ(x11::pixel(server.display(), window, 10, 10), "#FF0000");

		// Sends the close request a window manager would send; the client must treat it as a
		// normal exit with code 0 and write its settings.
		ASSERT_TRUE(x11::sendDeleteWindow(server.display(), window));
		int exitCode = -1;
		ASSERT_TRUE(client.waitForExit(EXIT_TIMEOUT_MS, exitCode)) << client.log();
		EXPECT_EQ(exitCode, 0) << client.log();
		EXPECT_EQ(folder.read("settings.ini"), BOM + c.expectedSettings);
		EXPECT_EQ(client.log().find("Direct3D 9 is not available") != std::string::npos, c.warnsOfDx9) << client.log();
	}
}

TEST(ProgramWindow, WithoutADisplayEndsWithCodeOneAndWritesNothing)
{
	CTempFolder folder;
	// An empty display name leaves the client nowhere to open a window: it must exit with 1 before
	// writing settings.ini.
	CClientProcess client(folder.path(), "");
	ASSERT_TRUE(client.start());
	int exitCode = -1;
	ASSERT_TRUE(client.waitForExit(EXIT_TIMEOUT_MS, exitCode)) << client.log();
	EXPECT_EQ(exitCode, 1) << client.log();
	EXPECT_FALSE(folder.exists("settings.ini"));
}

// A window the settings ask for larger than the screen (Xvfb's is 1024 x 768)
// opens as large as the screen, with either driver, and says so in one line;
// the settings file keeps the bytes the player wrote.
TEST(ProgramWindow, OpensNoLargerThanTheScreen)
{
	struct Case
	{
		const char* name;
		const char* driver;
		unsigned width, height;
		unsigned expectedWidth, expectedHeight;
		bool says;
	};
	// Xvfb's screen is 1024 x 768; a single extra column already triggers the clamp and its one
	// log line.
	const Case cases[] = {
		{"the screen's size", "opengl", 1024, 768, 1024, 768, false},
		{"a column wider", "opengl", 1025, 768, 1024, 768, true},
		{"the largest side, OpenGL", "opengl", 16384, 16384, 1024, 768, true},
		{"the largest side, software", "software", 16384, 16384, 1024, 768, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CXvfb server;
		ASSERT_TRUE(server.isRunning()) << "Xvfb did not start";
		CTempFolder folder;
		// As the client writes it back, so the bytes stay the same.
		const std::string settings = BOM + FONT_DEFAULTS + LANGUAGE_DEFAULTS + "[Window]\r\ndriver = " + c.driver +
			"\r\nheight = " + std::to_string(c.height) + "\r\nwidth = " + std::to_string(c.width) + "\r\n";
		folder.write("settings.ini", settings);

		CClientProcess client(folder.path(), server.display());
		ASSERT_TRUE(client.start());
		const unsigned long window = x11::waitForWindow(server.display(), "Orv 0.0.1 [", START_TIMEOUT_MS);
		ASSERT_NE(window, 0u) << client.log();
		unsigned width = 0, height = 0;
		EXPECT_TRUE(x11::windowSize(server.display(), window, width, height));
		EXPECT_EQ(width, c.expectedWidth);
		EXPECT_EQ(height, c.expectedHeight);
		// The first frames are drawn.
		EXPECT_TRUE(orv::test::waitUntil(
			[&] { return !driverOfCaption(x11::windowName(server.display(), window)).empty(); }, START_TIMEOUT_MS));

		ASSERT_TRUE(x11::sendDeleteWindow(server.display(), window));
		int exitCode = -1;
		ASSERT_TRUE(client.waitForExit(EXIT_TIMEOUT_MS, exitCode)) << client.log();
		EXPECT_EQ(exitCode, 0) << client.log();
		const std::string log = client.log();
		std::size_t lines = 0;
		// Counts every occurrence, stepping one past each match, so a doubled message fails the
		// one-line check.
		for (std::size_t at = log.find("settings.ini asks for a window"); at != std::string::npos;
			 at = log.find("settings.ini asks for a window", at + 1))
			++lines;
		EXPECT_EQ(lines, c.says ? 1u : 0u) << log;
		if (c.says)
		{
			EXPECT_NE(log.find("larger than the screen (1024 x 768): it opens at 1024 x 768"), std::string::npos)
				<< log;
		}
		EXPECT_EQ(folder.read("settings.ini"), settings);
	}
}
