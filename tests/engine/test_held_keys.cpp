// A key held on a real keyboard, through the X server with its key repeat
// on: the client program plays a package whose script watches the key, and
// the key reads as held in every frame until it is let go, while each repeat
// reaches OnKeyPress. A repeat that would read as a release is rare at the
// program's frame rate; the platform's test of the repeat, whose device runs
// without pause, meets it within a few hundred repeats.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/ClientProcess.h"
#include "support/TestPictures.h"
#include "support/XServer.h"
#include "support/engine_fixture.h"

namespace {

using namespace orv;
namespace x11 = test::x11;

// Only ends a broken run: start-up under the sanitizers and a software GL
// stack on a loaded machine takes its time.
const int TIMEOUT_MS = 90000;

// The Play button of the Offline tab, in the window.
const int PLAY_X = 670;
const int PLAY_Y = 525;

// OnKeyPress of the key, first press and repeats, before the test lets go:
// each repeat of the X server is a release and a press that could split.
const int HELD_PRESSES = 600;

// Logs each change of keydown of the A key, and every hundredth press.
const char* const WATCHER = R"(
int presses = 0;
bool wasDown = false;

void Created(SceneObject@+ self)
{
	Engine.log("held keys: ready");
}

void OnKeyPress(SceneObject@+ self, EKEY_CODE key)
{
	if (key != KEY_KEY_A)
		return;
	presses++;
	if (presses % 100 == 0)
		Engine.log("held keys: presses " + presses);
}

void Update(SceneObject@+ self, uint timeMS)
{
	bool down = Engine.keydown(KEY_KEY_A);
	if (down != wasDown)
		Engine.log(down ? "held keys: down" : "held keys: up");
	wasDown = down;
}
)";

size_t count(const std::string& log, const std::string& line)
{
	size_t n = 0;
	for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
		++n;
	return n;
}

bool showsLogin(const test::SScreenshot& shot)
{
	const test::SRgb clear = {255, 0, 0};
	return shot.width == 800 && shot.height == 600 && test::nearColour(shot.at(10, 10), clear) &&
		!test::nearColour(shot.at(400, 300), clear);
}

TEST(HeldKeys, AKeyTheServerRepeatsReadsAsHeldUntilItIsLetGo)
{
	test::CXvfb server;
	ASSERT_TRUE(server.isRunning()) << "Xvfb did not start";
	// Many repeats in little time: each is a chance for a held key to read as let go.
	ASSERT_TRUE(x11::setKeyRepeat(server.display(), 20, 5));
	test::CTempFolder folder;
	const std::string prepare = std::string(ORV_SOURCE_DIR) + "/scripts/prepare-run-folder.sh '" + folder.path() +
		"' >/dev/null 2>&1";
	ASSERT_EQ(std::system(prepare.c_str()), 0);
	folder.write("package/Sample/client.as", WATCHER);

	test::CClientProcess client(folder.path(), server.display());
	ASSERT_TRUE(client.start());
	const unsigned long window = x11::waitForWindow(server.display(), "Orv 0.0.1 [", TIMEOUT_MS);
	ASSERT_NE(window, 0u) << client.log();
	ASSERT_TRUE(showsLogin(x11::waitForScreenshot(server.display(), window, showsLogin, TIMEOUT_MS))) << client.log();
	ASSERT_TRUE(x11::click(server.display(), window, PLAY_X, PLAY_Y));
	ASSERT_TRUE(test::waitUntil([&] { return count(client.log(), "script: held keys: ready") == 1; }, TIMEOUT_MS))
		<< client.log();

	ASSERT_TRUE(x11::holdKey(server.display(), window, "a", true));
	const std::string held = "script: held keys: presses " + std::to_string(HELD_PRESSES) + "\n";
	const bool repeated = test::waitUntil([&] { return count(client.log(), held) == 1; }, TIMEOUT_MS);
	ASSERT_TRUE(x11::holdKey(server.display(), window, "a", false));
	ASSERT_TRUE(repeated) << "the server did not repeat the key\n" << client.log();
	ASSERT_TRUE(test::waitUntil([&] { return count(client.log(), "script: held keys: up") >= 1; }, TIMEOUT_MS))
		<< client.log();

	const std::string log = client.log();
	EXPECT_EQ(count(log, "script: held keys: down"), 1u) << log;
	EXPECT_EQ(count(log, "script: held keys: up"), 1u) << log;
	EXPECT_LT(log.find(held), log.find("script: held keys: up")) << "let go only after the repeats";

	ASSERT_TRUE(x11::sendDeleteWindow(server.display(), window));
	int exitCode = -1;
	EXPECT_TRUE(client.waitForExit(TIMEOUT_MS, exitCode)) << client.log();
	EXPECT_EQ(exitCode, 0) << client.log();
}

} // namespace
