// What the package author's guide says of the window around a level: the
// client program on a private X server, in a window larger than the
// sample's level, shows red around it.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "DocPages.h"
#include "support/ClientProcess.h"
#include "support/TestPictures.h"
#include "support/XServer.h"
#include "support/engine_fixture.h"

namespace orv::test {
namespace {

// Only ends a broken run: start-up under the sanitizers and a software GL
// stack on a loaded machine takes its time.
const int TIMEOUT_MS = 90000;

// The X server's whole screen: 64 pixels wider than the sample's level of
// 960 x 768, whose camera keeps to the level, so the level stands in the
// middle with a band on either side.
const int WIDTH = 1024;
const int HEIGHT = 768;
const int LEFT = (WIDTH - 960) / 2;

const SRgb RED = {255, 0, 0};
// The sky of the sample's tile map (scripts/make-sample-pictures.py).
const SRgb SKY = {104, 176, 232};

// The Play button of the Offline tab, in the window.
const int PLAY_X = 670;
const int PLAY_Y = 525;

bool showsLogin(const SScreenshot& shot)
{
	return !shot.empty() && shot.width == WIDTH && shot.height == HEIGHT && nearColour(shot.at(10, 10), RED) &&
		!nearColour(shot.at(400, 300), RED);
}

// Red on either side of the level, from top to bottom; the level's sky
// just inside it.
bool showsTheLevelInRed(const SScreenshot& shot)
{
	if (shot.empty() || shot.width != WIDTH || shot.height != HEIGHT)
		return false;
	for (const int y : {10, HEIGHT / 2, HEIGHT - 10})
		if (!nearColour(shot.at(LEFT / 2, y), RED) || !nearColour(shot.at(WIDTH - LEFT / 2, y), RED))
			return false;
	// Below the client script's line of help.
	return nearColour(shot.at(LEFT + 20, 100), SKY) && nearColour(shot.at(WIDTH - LEFT - 20, 100), SKY);
}

TEST(DocScreen, AroundALevelSmallerThanTheWindowTheWindowIsRed)
{
	ASSERT_TRUE(pageSays("docs/package-authors.md",
		"The client clears the window to red before it draws each frame, so the window shows red wherever nothing "
		"of the level covers it: around a level smaller than the window"));
	CXvfb server;
	ASSERT_TRUE(server.isRunning()) << "Xvfb did not start";
	CTempFolder folder;
	const std::string prepare = std::string(ORV_SOURCE_DIR) + "/scripts/prepare-run-folder.sh '" + folder.path() +
		"' >/dev/null 2>&1";
	ASSERT_EQ(std::system(prepare.c_str()), 0);
	folder.write("settings.ini",
		"[Font]\ndefault = DejaVuSans.ttf\ndefault_size = 14\n[Language]\nlanguage = English\n"
		"[Window]\ndriver = opengl\nheight = " +
			std::to_string(HEIGHT) + "\nwidth = " + std::to_string(WIDTH) + "\n");

	CClientProcess client(folder.path(), server.display());
	ASSERT_TRUE(client.start());
	const unsigned long window = x11::waitForWindow(server.display(), "Orv 0.0.1 [", TIMEOUT_MS);
	ASSERT_NE(window, 0u) << client.log();
	ASSERT_TRUE(showsLogin(x11::waitForScreenshot(server.display(), window, showsLogin, TIMEOUT_MS))) << client.log();
	ASSERT_TRUE(x11::click(server.display(), window, PLAY_X, PLAY_Y));
	EXPECT_TRUE(showsTheLevelInRed(
		x11::waitForScreenshot(server.display(), window, showsTheLevelInRed, TIMEOUT_MS, "doc_screen_level_in_red")))
		<< client.log();

	ASSERT_TRUE(x11::sendDeleteWindow(server.display(), window));
	int exitCode = -1;
	EXPECT_TRUE(client.waitForExit(TIMEOUT_MS, exitCode)) << client.log();
	EXPECT_EQ(exitCode, 0) << client.log();
}

} // namespace
} // namespace orv::test
