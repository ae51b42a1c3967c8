// The player's own settings.ini, read within the client's bounds through the
// engine's real start-up: a file of more bytes than the client reads is not
// read, and a window of more pixels than it opens where the screen is unknown
// (the null driver opens on none) opens smaller. Each bound is met just within
// and just past; past it one line says what changed, the window opens, frames
// run, and the file holds the bytes the player wrote after the client ended.
// Then the shapes a careless or hostile player writes into the other keys.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "base/Limits.h"
#include "base/Log.h"
#include "support/CRecordingLogger.h"
#include "support/engine_fixture.h"

namespace {

const std::string BOM = "\xEF\xBB\xBF";

//! Settings in the very form the client writes back, with every key it
//! fills in, so a file read and written again keeps its bytes; padded with
//! comment lines to `bytes` when that is more.
std::string settingsFile(const std::string& width, const std::string& height, std::size_t bytes = 0,
	const std::string& font = "code2001.ttf", const std::string& fontSize = "14")
{
	std::string file = BOM + "[Font]\r\ndefault = " + font + "\r\ndefault_size = " + fontSize +
		"\r\n[Language]\r\nlanguage = English\r\n[Window]\r\ndriver = opengl\r\nheight = " + height +
		"\r\nwidth = " + width + "\r\n";
	const std::size_t line = 4096;
	while (file.size() < bytes)
	{
		// ";" and the line's end around the filler; the last line takes what is left.
		const std::size_t left = bytes - file.size();
		const std::size_t filler = (left < line ? left : line) - 3;
		file += ";" + std::string(filler, 'x') + "\r\n";
	}
	return file;
}

std::string settingsFile(irr::u32 width, irr::u32 height, std::size_t bytes = 0)
{
	return settingsFile(std::to_string(width), std::to_string(height), bytes);
}

//! Bytes of no text at all, the same each run.
std::string noise(std::size_t bytes)
{
	std::string out(bytes, '\0');
	std::uint32_t state = 2463534242u;
	for (char& c : out)
	{
		state ^= state << 13;
		state ^= state >> 17;
		state ^= state << 5;
		c = static_cast<char>(state);
	}
	return out;
}

//! The text as UTF-16 (little end first) behind its mark; the text is ASCII.
std::string utf16(const std::string& text)
{
	std::string out = "\xFF\xFE";
	for (char c : text)
	{
		out += c;
		out += '\0';
	}
	return out;
}

//! Lines of one section that the client writes back at twice their bytes
//! ("k=" becomes "k = " with CR LF), filling `bytes`.
std::string doublingLines(std::size_t bytes)
{
	std::string file = "[Window]\n";
	for (std::size_t n = 0; file.size() + 16 < bytes; ++n)
	{
		char key[24];
		std::snprintf(key, sizeof key, "%zx=\n", n);
		file += key;
	}
	return file;
}

std::size_t linesAbout(const orv::test::CRecordingLogger& log, const std::string& part)
{
	std::size_t found = 0;
	for (const orv::test::SLoggedLine& line : log.lines)
		found += line.hint.find(part) != std::string::npos;
	return found;
}

} // namespace

TEST(SettingsBounds, WithinEachBoundAsWrittenPastItOneLineAndTheFileKept)
{
	const std::size_t fileBound = static_cast<std::size_t>(orv::limitOf(orv::EL_SETTINGS_FILE_BYTES));
	const irr::u64 pixelBound = orv::limitOf(orv::EL_WINDOW_PIXELS);
	ASSERT_EQ(pixelBound, 3840u * 2160u) << "the cases below are sized for this bound";
	struct Case
	{
		const char* name;
		std::string file;
		irr::core::dimension2du window;
		//! What the one line says; empty: no line at all.
		const char* line;
	};
	const Case cases[] = {
		{"a file at its bound", settingsFile(1024, 700, fileBound), {1024, 700}, ""},
		{"a file a byte past it", settingsFile(1024, 700, fileBound + 1), {800, 600},
			"settings.ini is not read: it holds more than 1024 KiB or cannot be read as a file"},
		{"a window of the most pixels", settingsFile(3840, 2160), {3840, 2160}, ""},
		{"a window a column past them", settingsFile(3841, 2160), {3840, 2159},
			"settings.ini asks for a window of 3841 x 2160, more than the 8294400 pixels"},
		{"the largest window side", settingsFile(16384, 16384), {2880, 2880},
			"settings.ini asks for a window of 16384 x 16384, more than the 8294400 pixels"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		orv::test::CRecordingLogger log;
		orv::setLogger(&log);
		orv::test::CEngineSandbox sandbox({{"settings.ini", c.file}});
		ASSERT_TRUE(sandbox.started());
		orv::CGameEngine& engine = *sandbox.engine();
		EXPECT_EQ(engine.getVideoDriver()->getScreenSize(), c.window);
		for (int frame = 0; frame < 3; ++frame)
		{
			ASSERT_TRUE(engine.update());
			engine.render();
		}
		sandbox.tearDown();
		orv::setLogger(nullptr);
		EXPECT_EQ(linesAbout(log, "settings.ini"), *c.line ? 1u : 0u);
		if (*c.line)
		{
			EXPECT_EQ(linesAbout(log, c.line), 1u) << c.line;
		}
		EXPECT_TRUE(sandbox.folder().read("settings.ini") == c.file) << "the file's bytes as the player wrote them";
	}
}

// Shapes of the file and values of its other keys that a careless or hostile
// player writes: each starts, plays frames, says at most one line about its
// settings, and the next start reads what the first left behind.
TEST(SettingsBounds, HostileShapesStartAndSoDoesTheNextStart)
{
	const std::size_t fileBound = static_cast<std::size_t>(orv::limitOf(orv::EL_SETTINGS_FILE_BYTES));
	orv::test::CTempFolder elsewhere;
	const std::string fifo = elsewhere.path() + "pipe";
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
	struct Case
	{
		const char* name;
		std::string file;
		//! 0 x 0: any size.
		irr::core::dimension2du window;
		//! What the one line about settings.ini says; empty: no line.
		const char* line;
		//! The file's bytes are the player's after the client ended.
		bool kept;
	};
	const Case cases[] = {
		{"bytes of no text", noise(64 << 10), {800, 600}, "", false},
		{"UTF-16 cut after an odd byte", utf16("[Window]\nwidth = 640\nheight = 480\n") + "A", {640, 480}, "", false},
		{"a UTF-32 mark", std::string("\xFF\xFE\0\0[\0\0\0W\0\0", 11), {0, 0}, "", false},
		{"negative sizes", settingsFile("-1", "-16384"), {800, 600}, "a window of -1 x -16384, ", true},
		{"sizes past 32 bits", settingsFile("99999999999", "-99999999999"), {800, 600},
			"a window of 2147483647 x -2147483648, ", true},
		{"a width of the whole file", settingsFile(std::string(fileBound - 200, '9'), "600"), {800, 600},
			"a window of 2147483647 x 600, ", true},
		{"a font size past any glyph", settingsFile("640", "480", 0, "code2001.ttf", "2147483647"), {640, 480}, "",
			true},
		{"a font that is a pipe", settingsFile("640", "480", 0, "pipe.ttf"), {640, 480}, "", true},
		{"a font outside the folder", settingsFile("640", "480", 0, "../../../../../../../../dev/zero"), {640, 480}, "",
			true},
		{"lines that double when written", doublingLines(fileBound), {800, 600},
			"settings.ini is not written: the settings would take", true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::string left;
		for (int start = 0; start < 2; ++start)
		{
			orv::test::CRecordingLogger log;
			orv::setLogger(&log);
			orv::test::SSandboxLinks links;
			links.targets["fonts/pipe.ttf"] = fifo;
			orv::test::CEngineSandbox sandbox({{"settings.ini", start ? left : c.file}}, links);
			ASSERT_TRUE(sandbox.started()) << "start " << start;
			orv::CGameEngine& engine = *sandbox.engine();
			if (start == 0 && c.window.Width)
			{
				EXPECT_EQ(engine.getVideoDriver()->getScreenSize(), c.window);
			}
			for (int frame = 0; frame < 3; ++frame)
			{
				ASSERT_TRUE(engine.update());
				engine.render();
			}
			sandbox.tearDown();
			orv::setLogger(nullptr);
			left = sandbox.folder().read("settings.ini");
			if (start == 1)
				break;
			EXPECT_EQ(linesAbout(log, "settings.ini"), *c.line ? 1u : 0u);
			if (*c.line)
			{
				EXPECT_EQ(linesAbout(log, c.line), 1u) << c.line;
			}
			if (c.kept)
			{
				EXPECT_TRUE(left == c.file) << "the file's bytes as the player wrote them";
			}
		}
	}
}
