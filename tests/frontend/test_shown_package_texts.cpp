// A package's texts on the login screen, whatever they hold: the Offline tab
// shows what its panels hold of the name and the description (or of the
// string-table entry they translate to), at the cost of what is shown, while
// the package list keeps them whole; past the ledger's characters one line
// says so, and the package plays.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <angelscript.h>
#include <gtest/gtest.h>
#include <irrlicht.h>

#include "base/Limits.h"
#include "base/Refusal.h"
#include "engine/CGameEngine.h"
#include "frontend/PackageList.h"
#include "script/CScriptModule.h"
#include "support/login_screen.h"
#include "text/ShownText.h"
#include "text/TextLayout.h"

namespace {

using namespace orv;

const std::size_t SHOWN = static_cast<std::size_t>(limitOf(EL_SHOWN_TEXT_CHARACTERS));
const std::size_t MiB = 1u << 20;

std::string readFile(const char* path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string utf8(char32_t c)
{
	return irr::core::ustring16(std::u32string(1, c)).toUTF8_std();
}

// `count` characters from [first, first + span), each `marks` combining marks behind it.
std::string cycling(char32_t first, char32_t span, std::size_t count, int marks = 0)
{
	std::string out;
	for (std::size_t i = 0; i < count; ++i)
	{
		out += utf8(first + static_cast<char32_t>(i % span));
		for (int m = 0; m < marks; ++m)
			out += utf8(0x0301 + static_cast<char32_t>(m));
	}
	return out;
}

// Words with a space between each two; the reader trims a description's ends.
std::string words(std::size_t count)
{
	std::string out = "word";
	for (std::size_t i = 1; i < count; ++i)
		out += " word";
	return out;
}

std::string packageXml(const std::string& name, const std::string& description)
{
	return "<orvpackage version=\"1\"><package name=\"" + name +
		"\" version=\"1\"><clientscript file=\"client.as\"/><description><![CDATA[" + description +
		"]]></description></package></orvpackage>";
}

class ShownPackageTexts : public test::LoginScreenTest
{
protected:
	// The client's own font and window, one package, and the English table with the entries given.
	void start(const std::string& name, const std::string& description, const std::string& entries)
	{
		test::SandboxFiles files;
		files["fonts/DejaVuSans.ttf"] = readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
		files["settings.ini"] = "[Font]\ndefault = DejaVuSans.ttf\ndefault_size = 14\n[Language]\nlanguage = "
								"English\n";
		files["translations/English.irrst"] = "<irr_stringtable><language value=\"English\"/>" + entries +
			"</irr_stringtable>";
		files["package/Long/package.xml"] = packageXml(name, description);
		files["package/Long/client.as"] = "int created = 0;\nvoid Created(SceneObject@+ self) { created++; }\n";
		sandbox.reset();
		sandbox.reset(new test::CEngineSandbox(files));
		ASSERT_TRUE(sandbox->started());
	}

	int created()
	{
		AngelScript::asIScriptModule* client = engine().getClientModule()->getEngineModule();
		const int index = client ? client->GetGlobalVarIndexByName("created") : -1;
		return index >= 0 ? *static_cast<int*>(client->GetAddressOfGlobalVar(index)) : -1;
	}
};

// Whether the element shows at most what its room holds: its lines within its
// height (one at least) and each within its width, unless a character alone.
::testing::AssertionResult fitsItsRoom(irr::IrrlichtDevice* device, irr::gui::IGUIStaticText* element)
{
	irr::gui::IGUIFont* font = element->getActiveFont();
	const irr::core::recti room = element->getRelativePosition();
	const irr::s32 lineHeight = static_cast<irr::s32>(font->getDimension(L"A").Height) + font->getKerningHeight();
	const irr::core::stringw text(element->getText());
	irr::s32 lines = 1;
	irr::core::stringw line;
	for (irr::u32 i = 0; i <= text.size(); ++i)
	{
		if (i < text.size() && text[i] != L'\n')
		{
			line.append(text[i]);
			continue;
		}
		if (line.size() > 1 && static_cast<irr::s32>(font->getDimension(line.c_str()).Width) > room.getWidth())
			return ::testing::AssertionFailure() << "line " << lines << " is wider than " << room.getWidth();
		line = L"";
		lines += i < text.size();
	}
	if (lines > std::max<irr::s32>(1, room.getHeight() / lineHeight))
		return ::testing::AssertionFailure() << lines << " lines in " << room.getHeight() << " pixels";
	(void)device;
	return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(ShownPackageTexts, EachShowsWhatItsPanelHoldsAndThePackagePlays)
{
	struct Case
	{
		const char* what;
		std::string name;
		std::string description;
		//! Entries of the English table.
		std::string entries;
		//! A text holds more than the ledger lets any place show.
		bool past;
	};
	const Case cases[] = {
		{"a description of the characters shown, just within", "Long", std::string(SHOWN, 'a'), "", false},
		{"a description just past them", "Long", std::string(SHOWN + 1, 'a'), "", true},
		{"a description of 1 MiB", "Long", std::string(MiB, 'a'), "", true},
		{"a description of 1.4 M CJK characters", "Long", cycling(0x4E00, 0x5000, 1400000), "", true},
		{"right-to-left with combining marks", "Long", cycling(0x05D0, 27, 300000, 2), "", true},
		{"words", "Long", words(200000), "", true},
		{"an entry the description translates to", "Long", "d",
			"<entry id=\"d\"><![CDATA[" + std::string(MiB, 'b') + "]]></entry>", true},
		{"a name of 1 MiB", std::string(MiB, 'n'), "short", "", true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		start(c.name, c.description, c.entries);
		const SLoginScreen& s = screen();
		ASSERT_EQ(s.PackageList->getItemCount(), 1u);
		// The list keeps the package's texts whole.
		const SPackageListEntry* package = packageAt(0);
		ASSERT_NE(package, nullptr);
		EXPECT_TRUE(package->Info.Description.toUTF8_std() == c.description);
		EXPECT_EQ(package->Info.Name.size_raw(), irr::core::ustring16(c.name).size_raw());

		// Showing the package again costs what its panels show.
		forgetRefusals();
		const irr::u64 measured = countMeasuredCharacters();
		select(s.PackageList, 0);
		EXPECT_LE(countMeasuredCharacters() - measured, 3 * (SHOWN + 3));
		EXPECT_EQ(countRefusals("text: shown"), c.past ? 1u : 0u);
		for (irr::gui::IGUIStaticText* element : {s.PackageName, s.PackageVersion, s.PackageDescription})
			EXPECT_TRUE(fitsItsRoom(device(), element));
		EXPECT_GT(irr::core::stringw(s.PackageDescription->getText()).size(), 0u);
		// The list's item is one line of the name.
		EXPECT_EQ(irr::core::stringw(s.PackageList->getListItem(0)).findFirst(L'\n'), -1);

		// The window draws, and Play starts the package.
		engine().render();
		click(s.PlayButton);
		EXPECT_TRUE(engine().isGameRunning());
		EXPECT_EQ(created(), 1);
		ASSERT_TRUE(engine().update());
		engine().render();
	}
}
