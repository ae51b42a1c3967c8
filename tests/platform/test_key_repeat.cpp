// The X server's repeat of a held key, as an Irrlicht window on a private X
// server sees it while its device runs as fast as it can: asked for presses
// alone, the window gets no release until the key is let go. Without it the
// server sends a release before each repeated press, and a device that runs
// between the two reports the release.

#include <string>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "platform/KeyRepeat.h"
#include "support/TestWindow.h"
#include "support/WaitUntil.h"
#include "support/XServer.h"

// Last: Xlib's macros (None, Bool, Status) would rename what the others declare.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace orv {
namespace {

// Presses of the held key, the first and its repeats, before the test lets
// go: a window that is not asked sees releases among them by the dozen.
const int HELD_PRESSES = 500;

struct SKeyCount : irr::IEventReceiver
{
	int presses = 0;
	int releases = 0;
	bool OnEvent(const irr::SEvent& event) override
	{
		if (event.EventType != irr::EET_KEY_INPUT_EVENT || event.KeyInput.Key != irr::KEY_KEY_A)
			return false;
		(event.KeyInput.PressedDown ? presses : releases) += 1;
		return true;
	}
};

TEST(KeyRepeat, AHeldKeyRepeatsWithPressesAloneWhereTheWindowExposesItsConnection)
{
	struct Case
	{
		const char* name;
		irr::video::E_DRIVER_TYPE driver;
		bool asked; // what repeatHeldKeysAsPresses gives
	};
	const Case cases[] = {
		{"OpenGL", irr::video::EDT_OPENGL, true},
		{"software renderer", irr::video::EDT_BURNINGSVIDEO, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		test::CTestWindow window(c.driver, 64, 64);
		ASSERT_TRUE(window.isOpen());
		irr::IrrlichtDevice* device = window.device();
		const irr::video::SExposedVideoData& exposed = device->getVideoDriver()->getExposedVideoData();
		ASSERT_EQ(platform::repeatHeldKeysAsPresses(exposed), c.asked);
		if (!c.asked)
			continue;
		Bool supported = False;
		EXPECT_TRUE(XkbGetDetectableAutoRepeat(static_cast<Display*>(exposed.OpenGLLinux.X11Display), &supported));

		const std::string display = window.display();
		ASSERT_TRUE(test::x11::setKeyRepeat(display, 20, 5));
		SKeyCount keys;
		device->setEventReceiver(&keys);
		ASSERT_TRUE(test::x11::holdKey(display, exposed.OpenGLLinux.X11Window, "a", true));
		const bool repeated = test::waitUntil(
			[&] {
				device->run();
				return keys.presses >= HELD_PRESSES;
			},
			test::kGenerousTimeoutMs, 0);
		ASSERT_TRUE(test::x11::holdKey(display, exposed.OpenGLLinux.X11Window, "a", false));
		ASSERT_TRUE(repeated) << "the server did not repeat the key";
		EXPECT_EQ(keys.releases, 0) << "in " << keys.presses << " presses";
		ASSERT_TRUE(test::waitUntil([&] {
			device->run();
			return keys.releases > 0;
		}));
		EXPECT_EQ(keys.releases, 1);
		device->setEventReceiver(nullptr);
	}
	const irr::video::SExposedVideoData none;
	EXPECT_FALSE(platform::repeatHeldKeysAsPresses(none)) << "the null driver";
}

} // namespace
} // namespace orv
