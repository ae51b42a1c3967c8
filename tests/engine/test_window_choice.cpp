/*
 * Checks that chooseWindow turns a Window settings section, a screen size and client limits into a
 * driver, a vsync flag, a window size and a line saying why the size changed. Each case builds a
 * fresh CIniSection, calls chooseWindow once and compares every field of the returned
 * SWindowChoice. It then checks that the section still holds what was written, since choosing a
 * window must not rewrite the settings. NO_SCREEN stands for an unknown screen and ANY_PIXELS
 * lifts the pixel bound, so each test can vary one factor while the others stay out of the way.
 */
#include <gtest/gtest.h>

#include "base/ClientLimits.h"
#include "engine/CIniFile.h"
#include "engine/SWindowChoice.h"

using irr::video::EDT_BURNINGSVIDEO;
using irr::video::EDT_OPENGL;

namespace {

// A zero by zero screen is how these tests pass an unknown screen; the third test checks the pixel
// bound instead of the screen's sides exactly when Width is 0.
const irr::core::dimension2du NO_SCREEN(0, 0);

// Default client limits with only the window pixel bound replaced, so a case can choose how many
// pixels a window may hold where the screen is unknown.
orv::SClientLimits withPixels(irr::u64 pixels)
{
	return orv::SClientLimits().set(orv::EL_WINDOW_PIXELS, pixels);
}

// All bits set gives the largest u64, so this bound never shrinks a window in tests that look at
// other settings.
const orv::SClientLimits ANY_PIXELS = withPixels(~irr::u64(0));

} // namespace

TEST(WindowChoice, FollowsTheWindowSettings)
{
	struct Case
	{
		const char* name;
		const char* driver;
		const char* vsync;
		const char* width;
		const char* height;
		irr::video::E_DRIVER_TYPE expectedDriver;
		bool expectedDx9Replaced;
		bool expectedVsync;
		irr::u32 expectedWidth;
		irr::u32 expectedHeight;
		//! The start of the line that says the size was changed; empty: no line.
		const char* line = "";
	};
	// Driver names and the vsync value match only in exact lower case: "DX9", "Software", "On" and
	// "yes" fall back to OpenGL without vsync, and only "dx9" sets dx9Replaced. Sides are read
	// from their leading digits, so "1280px" gives 1280 and "wide" reads as 0. Any side outside 1
	// to 16384 sends the window back to 800 x 600, and the line names the numbers as read, for
	// example 0 x 600.
	const Case cases[] = {
		{"defaults", "opengl", nullptr, "800", "600", EDT_OPENGL, false, false, 800, 600},
		{"software", "software", nullptr, "1024", "768", EDT_BURNINGSVIDEO, false, false, 1024, 768},
		{"dx9 without Direct3D", "dx9", nullptr, "800", "600", EDT_OPENGL, true, false, 800, 600},
		{"DX9 is no driver name", "DX9", nullptr, "800", "600", EDT_OPENGL, false, false, 800, 600},
		{"direct3d is no driver name", "direct3d", nullptr, "800", "600", EDT_OPENGL, false, false, 800, 600},
		{"Software is no driver name", "Software", nullptr, "800", "600", EDT_OPENGL, false, false, 800, 600},
		{"vsync on", "opengl", "on", "800", "600", EDT_OPENGL, false, true, 800, 600},
		{"vsync On", "opengl", "On", "800", "600", EDT_OPENGL, false, false, 800, 600},
		{"vsync yes", "opengl", "yes", "800", "600", EDT_OPENGL, false, false, 800, 600},
		{"zero width", "opengl", nullptr, "0", "700", EDT_OPENGL, false, false, 800, 600,
			"settings.ini asks for a window of 0 x 700, no window's size (each side 1 to 16384 pixels): it opens at 800 x 600; the file keeps what it says."},
		{"negative height", "opengl", nullptr, "640", "-480", EDT_OPENGL, false, false, 800, 600,
			"settings.ini asks for a window of 640 x -480, no window's size (each side 1 to 16384 pixels): it opens at 800 x 600; the file keeps what it says."},
		{"largest side", "opengl", nullptr, "16384", "16384", EDT_OPENGL, false, false, 16384, 16384},
		{"side too large", "opengl", nullptr, "16385", "600", EDT_OPENGL, false, false, 800, 600,
			"settings.ini asks for a window of 16385 x 600, no window's size (each side 1 to 16384 pixels): it opens at 800 x 600; the file keeps what it says."},
		{"width not a number", "opengl", nullptr, "wide", "600", EDT_OPENGL, false, false, 800, 600,
			"settings.ini asks for a window of 0 x 600, no window's size (each side 1 to 16384 pixels): it opens at 800 x 600; the file keeps what it says."},
		{"number with a tail", "opengl", nullptr, "1280px", "720", EDT_OPENGL, false, false, 1280, 720},
	};
	for (const Case& c : cases)
	{
		// A fresh section per case keeps one case's keys from reaching the next; a key set in one
		// case would otherwise change the default the next case relies on.
		orv::CIniSection window("Window");
		window.set("driver", c.driver);
		// A null vsync leaves the key out, so those cases check that an absent key means no vsync.
		if (c.vsync)
			window.set("vsync", c.vsync);
		window.set("width", c.width);
		window.set("height", c.height);
		// With the screen unknown and the pixel bound lifted, only the range check on each side
		// can change the size here.
		const orv::SWindowChoice choice = orv::chooseWindow(window, NO_SCREEN, ANY_PIXELS);
		EXPECT_EQ(choice.driver, c.expectedDriver) << c.name;
		EXPECT_EQ(choice.dx9Replaced, c.expectedDx9Replaced) << c.name;
		EXPECT_EQ(choice.vsync, c.expectedVsync) << c.name;
		EXPECT_EQ(choice.size, irr::core::dimension2du(c.expectedWidth, c.expectedHeight)) << c.name;
		EXPECT_EQ(choice.changed, c.line) << c.name;
		// The width keeps its written text even when the window opens at another size, as the
		// changed line itself promises.
		EXPECT_EQ(window.get("width"), irr::core::ustring16(c.width)) << c.name << ": settings stay as written";
	}
}

// The largest side is the client's limit, not a number of its own.
TEST(WindowChoice, TakesItsLargestSideFromTheLimits)
{
	struct Case
	{
		irr::u64 largestSide;
		const char* width;
		irr::u32 expectedWidth;
	};
	// EL_WINDOW_SIDE_PIXELS sets the largest allowed side. With 1279, a width of 1280 is out of
	// range and falls back to 800; with 1280 it fits exactly; 16384 matches the range in the first
	// test.
	const Case cases[] = {{1280, "1280", 1280}, {1279, "1280", 800}, {16384, "16384", 16384}};
	for (const Case& c : cases)
	{
		orv::CIniSection window("Window");
		window.set("width", c.width);
		window.set("height", "720");
		// Starting from ANY_PIXELS keeps the pixel bound from shrinking the 1280 x 720 window, so
		// only the side limit decides.
		orv::SClientLimits limits = ANY_PIXELS;
		limits.set(orv::EL_WINDOW_SIDE_PIXELS, c.largestSide);
		EXPECT_EQ(orv::chooseWindow(window, NO_SCREEN, limits).size.Width, c.expectedWidth) << c.largestSide;
	}
}

// The window fits the screen it opens on, side by side; where the screen is
// unknown it holds no more pixels than its bound, in the proportions asked for.
TEST(WindowChoice, FitsTheScreenOrThePixelsOfAnUnknownOne)
{
	struct Case
	{
		const char* name;
		irr::u32 width, height;
		irr::core::dimension2du screen;
		irr::u64 maxPixels;
		irr::core::dimension2du expected;
		const char* line; // empty: opens as asked
	};
	const irr::core::dimension2du screen(1024, 768);
	// On a known screen each side is clamped on its own: 1025 x 768 becomes 1024 x 768 and 640 x
	// 769 becomes 640 x 768, and a pixel bound of 1 is ignored. A size out of range first becomes
	// 800 x 600 and is then clamped, so both reasons share one line. On an unknown screen the area
	// is capped and the proportions are kept. 16384 x 16384 under 8294400 pixels gives 2880 x
	// 2880, since 2880 squared is 8294400. 16384 x 64 under 262144 gives 8192 x 32. 1000 x 500
	// under 499999 rounds both sides down to 999 x 499.
	const Case cases[] = {
		{"the screen's size", 1024, 768, screen, ~irr::u64(0), {1024, 768}, ""},
		{"a column wider than the screen", 1025, 768, screen, ~irr::u64(0), {1024, 768},
			"settings.ini asks for a window of 1025 x 768, larger than the screen (1024 x 768): it opens at 1024 x "
			"768; the file keeps what it says."},
		{"a row taller than the screen", 640, 769, screen, ~irr::u64(0), {640, 768},
			"settings.ini asks for a window of 640 x 769, larger than the screen (1024 x 768): it opens at 640 x "
			"768; the file keeps what it says."},
		{"the largest side on a known screen", 16384, 16384, screen, 1, {1024, 768},
			"settings.ini asks for a window of 16384 x 16384, larger than the screen (1024 x 768): it opens at 1024 "
			"x 768; the file keeps what it says."},
		{"no window's size on a smaller screen", 0, 700, {640, 480}, ~irr::u64(0), {640, 480},
			"settings.ini asks for a window of 0 x 700, no window's size (each side 1 to 16384 pixels); 800 x 600 "
			"is larger than the screen (640 x 480): it opens at 640 x 480; the file keeps what it says."},
		{"exactly the pixels", 1000, 500, NO_SCREEN, 500000, {1000, 500}, ""},
		{"a pixel more", 1000, 500, NO_SCREEN, 499999, {999, 499},
			"settings.ini asks for a window of 1000 x 500, more than the 499999 pixels a window holds where the "
			"screen is unknown: it opens at 999 x 499; the file keeps what it says."},
		{"the largest side, screen unknown", 16384, 16384, NO_SCREEN, 3840 * 2160, {2880, 2880},
			"settings.ini asks for a window of 16384 x 16384, more than the 8294400 pixels a window holds where "
			"the screen is unknown: it opens at 2880 x 2880; the file keeps what it says."},
		{"a thin window keeps its proportions", 16384, 64, NO_SCREEN, 1 << 18, {8192, 32},
			"settings.ini asks for a window of 16384 x 64, more than the 262144 pixels a window holds where the "
			"screen is unknown: it opens at 8192 x 32; the file keeps what it says."},
	};
	for (const Case& c : cases)
	{
		orv::CIniSection window("Window");
		// setNumber stores the sides as numbers, so text parsing plays no part here; only 0 x 700
		// is out of range.
		window.setNumber("width", static_cast<irr::s32>(c.width));
		window.setNumber("height", static_cast<irr::s32>(c.height));
		const orv::SWindowChoice choice = orv::chooseWindow(window, c.screen, withPixels(c.maxPixels));
		EXPECT_EQ(choice.size, c.expected) << c.name << ": " << choice.size.Width << " x " << choice.size.Height;
		// The check follows the case's screen and not its expected size: an unknown screen bounds
		// the area, a known one bounds each side.
		if (c.screen.Width == 0)
		{
			EXPECT_LE(irr::u64(choice.size.Width) * choice.size.Height, c.maxPixels) << c.name;
		}
		else
		{
			EXPECT_TRUE(choice.size.Width <= c.screen.Width && choice.size.Height <= c.screen.Height) << c.name;
		}
		EXPECT_EQ(choice.changed, c.line) << c.name;
		// The section still holds the asked width, even where the window opened smaller.
		EXPECT_EQ(window.getNumber("width"), static_cast<irr::s32>(c.width)) << c.name << ": settings stay as written";
	}
}
