/*
 * Tests the sandboxed engine's text handling: which font the GUI skin draws with, whether glyphs
 * are dropped once a frame's drawing time runs out, and which string table becomes active for the
 * configured language. Each test runs a table of cases and starts a fresh CEngineSandbox for every
 * case, so engine state does not carry from one case to the next. The string-table test also
 * checks that tearDown clears the process-wide active table.
 */
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "base/Refusal.h"
#include "engine/CGameEngine.h"
#include "scene/CImageBatch.h"
#include "support/engine_fixture.h"
#include "text/CGUIFreetypeFont.h"
#include "text/CStringTable.h"

using irr::stringtable::CStringTable;
using orv::test::CEngineSandbox;
using orv::test::SandboxFiles;

namespace {

std::string fontBytes()
{
	// A missing font file leaves the stream failed and the returned string empty, which each
	// test's ASSERT_FALSE catches before any sandbox starts.
	std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a minimal table with a language name and a single "Login" entry, enough to tell which
// table translate used.
std::string table(const char* language, const char* loginText)
{
	return std::string("<irr_stringtable><language value=\"") + language + "\"/><entry id=\"Login\">" + loginText +
		"</entry></irr_stringtable>";
}

} // namespace

TEST(EngineText, SkinDrawsWithTheConfiguredFontOrKeepsTheBuiltInOne)
{
	const std::string font = fontBytes();
	ASSERT_FALSE(font.empty());
	struct Case
	{
		const char* name;
		SandboxFiles files;
		irr::u32 pixelSize; // 0: no font
	};
	// Only the first two cases load a font: the default file at size 14, and a file and size named
	// in settings.ini. A missing file, a size of 0 and a negative size all leave the skin on the
	// built-in font.
	const Case cases[] = {
		{"default file at the default size", {{"fonts/code2001.ttf", font}}, 14},
		{"own file and size",
			{{"fonts/Sans.ttf", font}, {"settings.ini", "[Font]\ndefault = Sans.ttf\ndefault_size = 22\n"}}, 22},
		{"file missing", {}, 0},
		{"size 0", {{"fonts/code2001.ttf", font}, {"settings.ini", "[Font]\ndefault_size = 0\n"}}, 0},
		{"negative size", {{"fonts/code2001.ttf", font}, {"settings.ini", "[Font]\ndefault_size = -14\n"}}, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CEngineSandbox sandbox(c.files);
		ASSERT_TRUE(sandbox.started());
		irr::gui::IGUIEnvironment* gui = sandbox.engine()->getDevice()->getGUIEnvironment();
		irr::gui::CGUIFreetypeFont* engineFont = sandbox.engine()->getFont();
		if (c.pixelSize == 0)
		{
			EXPECT_EQ(engineFont, nullptr);
			EXPECT_EQ(gui->getSkin()->getFont(), gui->getBuiltInFont());
			continue;
		}
		ASSERT_NE(engineFont, nullptr);
		EXPECT_EQ(engineFont->getPixelSize(), c.pixelSize);
		EXPECT_EQ(gui->getSkin()->getFont(), engineFont);
	}
}

// Texts are drawn after the scene from what is left of the frame's drawing
// time: glyphs the frame has no room for are not drawn, with one line.
TEST(EngineText, GlyphsPastTheFramesDrawingTimeAreNotDrawn)
{
	const std::string font = fontBytes();
	ASSERT_FALSE(font.empty());
	const irr::u64 FRAME_PICOSECONDS = 1000000000;
	struct Case
	{
		const char* name;
		irr::u64 pixelPicoseconds;
		bool drawn;
	} cases[] = {
		{"room for every glyph", 1, true},
		{"no room for a pixel", FRAME_PICOSECONDS + 1, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Refusals are counted across the process, so they are cleared for each case to make the
		// expected count of one belong to this case alone.
		orv::forgetRefusals();
		// The frame gets 1 ms, which is 1,000,000,000 ps, and calls and quads cost nothing, so
		// only pixel cost decides. At 1 ps per pixel every glyph fits, while FRAME_PICOSECONDS + 1
		// is more than the frame for even one pixel.
		CEngineSandbox sandbox({{"fonts/code2001.ttf", font}}, orv::test::SSandboxLinks(),
			orv::SClientLimits()
				.set(orv::EL_DRAW_FRAME_MS, 1)
				.set(orv::EL_DRAW_CALL_NANOSECONDS, 0)
				.set(orv::EL_DRAW_QUAD_NANOSECONDS, 0)
				.set(orv::EL_DRAW_PIXEL_PICOSECONDS, c.pixelPicoseconds));
		ASSERT_TRUE(sandbox.started());
		irr::IrrlichtDevice* device = sandbox.engine()->getDevice();
		irr::gui::CGUIFreetypeFont* engineFont = sandbox.engine()->getFont();
		ASSERT_NE(engineFont, nullptr);
		const orv::CImageBatch* batch = orv::CImageBatch::find(device->getSceneManager());
		ASSERT_NE(batch, nullptr);

		irr::video::IVideoDriver* driver = device->getVideoDriver();
		driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
		// The scene is drawn before the text because text only gets the drawing time the scene
		// leaves.
		device->getSceneManager()->drawAll();
		engineFont->draw(L"Hello", irr::core::recti(10, 10, 200, 40), irr::video::SColor(255, 255, 255, 255));
		driver->endScene();
		// "Hello" is five glyphs, so all five are drawn or all five are left out, with a single
		// refusal logged for the line.
		EXPECT_EQ(batch->getDrawnLastFrame(), c.drawn ? 5u : 0u);
		EXPECT_EQ(batch->getLeftOutLastFrame(), c.drawn ? 0u : 5u);
		EXPECT_EQ(orv::countRefusals("gui: text drawing"), c.drawn ? 0u : 1u);
	}
}

TEST(EngineText, TablesLoadAndTheConfiguredLanguageBecomesCurrent)
{
	const SandboxFiles tables = {
		{"translations/de.irrst", table("Deutsch", "Anmelden")},
		{"translations/en.irrst", table("English", "Log in")},
	};
	struct Case
	{
		const char* name;
		const char* settings; // null: none
		bool withTables;
		const char* current; // null: no current table
		const char* login;
	};
	const Case cases[] = {
		{"default language", nullptr, true, "English", "Log in"},
		{"chosen language", "[Language]\nlanguage = Deutsch\n", true, "Deutsch", "Anmelden"},
		{"language without a table", "[Language]\nlanguage = Klingon\n", true, nullptr, "Login"},
		{"no translations", nullptr, false, nullptr, "Login"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Copies the shared tables so that adding settings.ini for one case leaves the next case's
		// files unchanged.
		SandboxFiles files = c.withTables ? tables : SandboxFiles();
		if (c.settings)
			files["settings.ini"] = c.settings;
		CEngineSandbox sandbox(files);
		ASSERT_TRUE(sandbox.started());
		EXPECT_EQ(sandbox.engine()->getStringTables().size(), c.withTables ? 2u : 0u);
		CStringTable* current = CStringTable::getActiveTable();
		if (c.current)
		{
			ASSERT_NE(current, nullptr);
			EXPECT_EQ(current->getLanguageName().toUTF8_std(), c.current);
		}
		else
		{
			EXPECT_EQ(current, nullptr);
		}
		// With no active table the expected text is the entry id "Login" itself.
		EXPECT_EQ(CStringTable::translate("Login").getText().toUTF8_std(), c.login);

		// After tearDown no table stays active and translation falls back to the id, so one
		// sandbox's language cannot leak into the next.
		sandbox.tearDown();
		EXPECT_EQ(CStringTable::getActiveTable(), nullptr);
		EXPECT_EQ(CStringTable::translate("Login").getText().toUTF8_std(), "Login");
	}
}
