// The worst texts and the worst fonts a package or a player can hand the
// client, each at its bound: the time until the login screen's first frame
// is drawn, the longest of the frames after it (and after Play, for a
// package whose script puts texts on screen), the peak memory of a process
// that ran nothing else (each case runs in a child of its own) and the
// glyphs the GUI font rendered. The last two lines give the worst of the
// texts and of the fonts. Needs an X display with 24-bit colour: run it as
// `xvfb-run -a -s "-screen 0 1024x768x24" bench/bench_text_bounds [word]`
// from a release build; a word of a case's name runs only the cases that
// hold it. A case that has not drawn its frames by GIVE_UP_SECONDS is
// printed as such.
//
// The generators of the worst shapes are here beside the figures: a
// description of one long word (Latin, CJK, right-to-left with combining
// marks) or of many words, a string-table entry the description translates
// to, script texts in rectangles one pixel wide or over the whole window at
// the GUI font's largest size, and the GUI font with its
// header's units per em divided by 128 (every glyph 128 times its size) or
// by 4 at the largest size, with a script asking for 4,096 glyphs.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "engine/CGameEngine.h"
#include "engine/EngineTeardown.h"
#include "frontend/CLoginEventReceiver.h"
#include "support/InChild.h"
#include "support/NoAudioDevice.h"
#include "text/CGUIFreetypeFont.h"

using namespace orv;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

const int GIVE_UP_SECONDS = 120;
const int FRAMES = 30;
const char* const SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct SFigures
{
	bool drawn = false;
	double firstFrameMs = 0;
	double longestFrameMs = 0;
	double peakRssMiB = 0;
	//! Glyphs the GUI font rendered through FreeType.
	unsigned long long glyphsRendered = 0;
};

struct SCase
{
	const char* name;
	//! Files of the run folder, name to bytes, beside the font and settings.
	std::function<void(const fs::path&)> lay;
	//! Play the first package once the login screen is drawn.
	bool play;
};

std::string readFile(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes)
{
	fs::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary) << bytes;
}

std::string utf8(char32_t c)
{
	std::string out;
	if (c < 0x80)
		out += static_cast<char>(c);
	else if (c < 0x800)
	{
		out += static_cast<char>(0xC0 | (c >> 6));
		out += static_cast<char>(0x80 | (c & 0x3F));
	}
	else if (c < 0x10000)
	{
		out += static_cast<char>(0xE0 | (c >> 12));
		out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (c & 0x3F));
	}
	else
	{
		out += static_cast<char>(0xF0 | (c >> 18));
		out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
		out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (c & 0x3F));
	}
	return out;
}

// One word of `count` characters, cycling through [first, first + span).
std::string longWord(char32_t first, char32_t span, std::size_t count)
{
	std::string out;
	out.reserve(count * 3);
	for (std::size_t i = 0; i < count; ++i)
		out += utf8(first + static_cast<char32_t>(i % span));
	return out;
}

// Hebrew letters, each carrying two combining marks.
std::string rightToLeftWithMarks(std::size_t letters)
{
	std::string out;
	for (std::size_t i = 0; i < letters; ++i)
		out += utf8(0x05D0 + static_cast<char32_t>(i % 27)) + utf8(0x0301) + utf8(0x05B8);
	return out;
}

// Every character the font has a glyph for, from U+0020 on, in order, up to `count`.
std::string distinctGlyphs(std::size_t count)
{
	FT_Library library;
	FT_Face face;
	std::string out;
	if (FT_Init_FreeType(&library) != 0)
		return out;
	if (FT_New_Face(library, SYSTEM_FONT, 0, &face) == 0)
	{
		FT_UInt index = 0;
		for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && count > 0;
			 c = FT_Get_Next_Char(face, c, &index))
			if (c > 0x20)
			{
				out += utf8(static_cast<char32_t>(c));
				--count;
			}
		FT_Done_Face(face);
	}
	FT_Done_FreeType(library);
	return out;
}

std::string packageXml(const std::string& description, const std::string& script = "")
{
	return "<orvpackage version=\"1\"><package name=\"Worst\" version=\"1\">" +
		(script.empty() ? std::string() : "<clientscript file=\"client.as\"/>") + "<description><![CDATA[" +
		description + "]]></description></package></orvpackage>";
}

// The font with its units per em divided by `factor`: every glyph, and the
// face's metrics, come out that many times their size.
std::string patchedFont(unsigned factor)
{
	std::string font = readFile(SYSTEM_FONT);
	const auto u16 = [&](std::size_t at) {
		return static_cast<unsigned>(
			static_cast<unsigned char>(font[at]) << 8 | static_cast<unsigned char>(font[at + 1]));
	};
	const unsigned tables = u16(4);
	for (unsigned i = 0; i < tables; ++i)
	{
		const std::size_t record = 12 + 16 * i;
		if (font.compare(record, 4, "head") != 0)
			continue;
		const std::size_t head = static_cast<std::size_t>(u16(record + 8)) << 16 | u16(record + 10);
		const unsigned unitsPerEm = std::max(16u, u16(head + 18) / factor);
		font[head + 18] = static_cast<char>(unitsPerEm >> 8);
		font[head + 19] = static_cast<char>(unitsPerEm & 0xFF);
	}
	return font;
}

void layRunFolder(const fs::path& folder, const std::string& font, int pixelSize = 14)
{
	writeFile(folder / "fonts/Bench.ttf", font);
	writeFile(folder / "settings.ini",
		"[Font]\ndefault = Bench.ttf\ndefault_size = " + std::to_string(pixelSize) +
			"\n[Language]\nlanguage = English\n[Window]\ndriver = opengl\nheight = 600\nwidth = 800\n");
	writeFile(
		folder / "translations/English.irrst", "<irr_stringtable><language value=\"English\"/></irr_stringtable>");
}

// A script that puts `texts` static texts of `characters` 'W's each on
// screen, each over the whole window, with their backgrounds drawn or not.
std::string wideTextsScript(int texts, int characters, bool backgrounds = false)
{
	return "array<GUIStaticText@> shown;\nvoid Created(SceneObject@+ self)\n{\n  string s;\n  for (int i = 0; i < " +
		std::to_string(characters) + "; ++i) s += \"W\";\n  for (int i = 0; i < " + std::to_string(texts) +
		"; ++i) { shown.insertLast(GUI.create_statictext(s, recti(0, 0, 800, 600))); shown[i].Background = " +
		(backgrounds ? "true" : "false") + "; }\n}\n";
}

// A script that puts `texts` static texts of `characters` characters each on
// screen, each in a rectangle one pixel wide.
std::string narrowTextsScript(int texts, int characters, const char* unit = "W")
{
	return "void Created(SceneObject@+ self)\n{\n  string s;\n  for (int i = 0; i < " + std::to_string(characters) +
		"; ++i) s += \"" + unit + "\";\n  for (int i = 0; i < " + std::to_string(texts) +
		"; ++i) GUI.create_statictext(s, recti(i % 800, 0, i % 800 + 1, 600));\n}\n";
}

// A script that asks for `count` distinct glyphs: 16 texts across the
// window, each as tall as its lines may be.
std::string distinctGlyphsScript(std::size_t count)
{
	const std::u32string glyphs = irr::core::ustring16(distinctGlyphs(count).c_str()).toUTF32_s();
	std::string script = "void Created(SceneObject@+ self)\n{\n";
	const std::size_t each = glyphs.size() / 16 + 1;
	for (std::size_t part = 0; part * each < glyphs.size(); ++part)
	{
		std::string literal;
		for (std::size_t i = part * each; i < std::min(glyphs.size(), (part + 1) * each); ++i)
			literal += glyphs[i] == U'"' || glyphs[i] == U'\\' ? "\\" + utf8(glyphs[i]) : utf8(glyphs[i]);
		script += "  GUI.create_statictext(\"" + literal + "\", recti(" + std::to_string(part * 40) + ", 0, " +
			std::to_string(part * 40 + 800) + ", 1000000));\n";
	}
	return script + "}\n";
}

void postClick(irr::IrrlichtDevice* device, irr::gui::IGUIElement* button)
{
	irr::SEvent event{};
	event.EventType = irr::EET_GUI_EVENT;
	event.GUIEvent.Caller = button;
	event.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
	device->postEventFromUser(event);
}

double millisecondsSince(Clock::time_point start)
{
	return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

SFigures runCase(const SCase& c)
{
	// A case that never draws is ended here; the parent reports it.
	alarm(GIVE_UP_SECONDS);
	// The engine's start-up lines would hide the figures.
	std::freopen("/dev/null", "w", stdout);
	const fs::path folder = fs::temp_directory_path() /
		("orv-bench-text-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device()()));
	fs::create_directories(folder);
	c.lay(folder);

	SFigures figures;
	const Clock::time_point start = Clock::now();
	SEngineLaunch launch;
	launch.programDirectory = irr::core::ustring16((folder.string() + "/").c_str()).toWCHAR_s();
	CGameEngine::setLaunch(launch);
	CGameEngine* engine = CGameEngine::getInstance();
	if (engine && engine->init())
	{
		engine->getDevice()->getLogger()->setLogLevel(irr::ELL_NONE);
		double longest = 0;
		bool first = true;
		for (int i = 0; i < FRAMES; ++i)
		{
			const Clock::time_point frame = Clock::now();
			if (!engine->update())
				break;
			engine->render();
			if (first)
			{
				figures.firstFrameMs = millisecondsSince(start);
				first = false;
			}
			else
			{
				longest = std::max(longest, millisecondsSince(frame));
			}
			if (c.play && i == 1 && engine->getLoginReceiver())
			{
				const Clock::time_point played = Clock::now();
				postClick(engine->getDevice(), engine->getLoginReceiver()->getScreen().PlayButton);
				longest = std::max(longest, millisecondsSince(played));
			}
		}
		figures.drawn = !first;
		figures.longestFrameMs = longest;
		if (irr::gui::IGUIFont* font = engine->getDevice()->getGUIEnvironment()->getSkin()->getFont())
			if (font->getType() == irr::gui::EGFT_CUSTOM)
				figures.glyphsRendered = static_cast<irr::gui::CGUIFreetypeFont*>(font)->getRenderedGlyphCount();
	}
	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	figures.peakRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
	tearDownSingletons();
	std::error_code ignored;
	fs::remove_all(folder, ignored);
	return figures;
}

const std::size_t MIB = 1u << 20;

std::vector<SCase> cases()
{
	const std::string font = readFile(SYSTEM_FONT);
	const auto withDescription = [font](const std::string& description) {
		return [font, description](const fs::path& folder) {
			layRunFolder(folder, font);
			writeFile(folder / "package/Worst/package.xml", packageXml(description));
		};
	};
	return {
		{"sample-sized description", withDescription("Crates fall to the ground; the arrow keys walk the hero."),
			false},
		{"description: 1 MiB of 'a'", withDescription(std::string(MIB, 'a')), false},
		{"description: 1.4 M CJK characters", withDescription(longWord(0x4E00, 0x5000, 1400000)), false},
		{"description: 300 k RTL letters, 2 marks each", withDescription(rightToLeftWithMarks(300000)), false},
		{"description: 200 k words", withDescription([] {
			 std::string words;
			 for (int i = 0; i < 200000; ++i)
				 words += "word ";
			 return words;
		 }()),
			false},
		{"description translated: 1 MiB entry",
			[font](const fs::path& folder) {
				layRunFolder(folder, font);
				writeFile(folder / "package/Worst/package.xml", packageXml("d"));
				writeFile(folder / "translations/English.irrst",
					"<irr_stringtable><language value=\"English\"/><entry id=\"d\"><![CDATA[" + std::string(MIB, 'b') +
						"]]></entry><entry id=\"Play\"><![CDATA[" + longWord(0x4E00, 0x5000, 300000) +
						"]]></entry></irr_stringtable>");
			},
			false},
		{"script: 16 texts of 4,096 in 1-px rects",
			[font](const fs::path& folder) {
				layRunFolder(folder, font);
				writeFile(folder / "package/Worst/package.xml", packageXml("texts", "client.as"));
				writeFile(folder / "package/Worst/client.as", narrowTextsScript(16, 4096));
			},
			true},
		{"script: 16 texts of 2,048 'W ' in 1-px rects",
			[font](const fs::path& folder) {
				layRunFolder(folder, font);
				writeFile(folder / "package/Worst/package.xml", packageXml("texts", "client.as"));
				writeFile(folder / "package/Worst/client.as", narrowTextsScript(16, 2048, "W "));
			},
			true},
		{"script: 16 texts of 4,096 moved each frame",
			[font](const fs::path& folder) {
				layRunFolder(folder, font);
				writeFile(folder / "package/Worst/package.xml", packageXml("texts", "client.as"));
				writeFile(folder / "package/Worst/client.as",
					"array<GUIStaticText@> texts;\nvoid Created(SceneObject@+ self)\n{\n  string s;\n"
					"  for (int i = 0; i < 4096; ++i) s += \"\xE4\xB8\x80\";\n"
					"  for (int i = 0; i < 16; ++i) texts.insertLast(GUI.create_statictext(s, recti(i, 0, i + 1, 600)));\n}\n"
					"void Update(SceneObject@+ self, uint timeMS)\n{\n"
					"  for (uint i = 0; i < texts.length(); ++i) texts[i].Position = vector2di(int(timeMS % 700), 0);\n}\n");
			},
			true},
		{"script: 16 texts of 4,096 marks moved",
			[font](const fs::path& folder) {
				layRunFolder(folder, font);
				writeFile(folder / "package/Worst/package.xml", packageXml("texts", "client.as"));
				writeFile(folder / "package/Worst/client.as",
					"array<GUIStaticText@> texts;\nvoid Created(SceneObject@+ self)\n{\n  string s;\n"
					"  for (int i = 0; i < 4096; ++i) s += \"\xCC\x81\";\n"
					"  for (int i = 0; i < 16; ++i) texts.insertLast(GUI.create_statictext(s, recti(0, i * 30, "
					"800, i * 30 + 30)));\n}\n"
					"void Update(SceneObject@+ self, uint timeMS)\n{\n"
					"  for (uint i = 0; i < texts.length(); ++i) texts[i].Position = vector2di(int(timeMS % 700), "
					"i * 30);\n}\n");
			},
			true},
		{"script: 1,024 texts of 64 in 1-px rects",
			[font](const fs::path& folder) {
				layRunFolder(folder, font);
				writeFile(folder / "package/Worst/package.xml", packageXml("texts", "client.as"));
				writeFile(folder / "package/Worst/client.as", narrowTextsScript(1024, 64));
			},
			true},
		{"font at 256 px: 1,024 window-wide texts of 64",
			[font](const fs::path& folder) {
				layRunFolder(folder, font, 256);
				writeFile(folder / "package/Worst/package.xml", packageXml("texts", "client.as"));
				writeFile(folder / "package/Worst/client.as", wideTextsScript(1024, 64));
			},
			true},
		{"1,024 window-wide texts of 1 with backgrounds",
			[font](const fs::path& folder) {
				layRunFolder(folder, font);
				writeFile(folder / "package/Worst/package.xml", packageXml("texts", "client.as"));
				writeFile(folder / "package/Worst/client.as", wideTextsScript(1024, 1, true));
			},
			true},
		{"font x128: 4,096 distinct glyphs",
			[](const fs::path& folder) {
				layRunFolder(folder, patchedFont(128));
				writeFile(folder / "package/Worst/package.xml", packageXml(distinctGlyphs(4096)));
			},
			false},
		{"font x1: 4,096 distinct glyphs",
			[font](const fs::path& folder) {
				layRunFolder(folder, font);
				writeFile(folder / "package/Worst/package.xml", packageXml(distinctGlyphs(4096)));
			},
			false},
		{"font x1: script asks 4,096 glyphs",
			[font](const fs::path& folder) {
				layRunFolder(folder, font);
				writeFile(folder / "package/Worst/package.xml", packageXml("glyphs", "client.as"));
				writeFile(folder / "package/Worst/client.as", distinctGlyphsScript(4096));
			},
			true},
		{"font x128: script asks 4,096 glyphs",
			[](const fs::path& folder) {
				layRunFolder(folder, patchedFont(128));
				writeFile(folder / "package/Worst/package.xml", packageXml("glyphs", "client.as"));
				writeFile(folder / "package/Worst/client.as", distinctGlyphsScript(4096));
			},
			true},
		{"font x4 at 256 px: script asks 4,096 glyphs",
			[](const fs::path& folder) {
				layRunFolder(folder, patchedFont(4), 256);
				writeFile(folder / "package/Worst/package.xml", packageXml("glyphs", "client.as"));
				writeFile(folder / "package/Worst/client.as", distinctGlyphsScript(4096));
			},
			true},
	};
}

// The worst of the cases of one kind, for the last lines.
struct SWorst
{
	double firstFrameMs = 0;
	double longestFrameMs = 0;
	double peakRssMiB = 0;
	std::string firstCase, longestCase, peakCase;
	bool allDrawn = true;
	bool any = false;

	void add(const char* name, const SFigures& figures)
	{
		any = true;
		allDrawn = allDrawn && figures.drawn;
		if (figures.firstFrameMs >= firstFrameMs)
			firstFrameMs = figures.firstFrameMs, firstCase = name;
		if (figures.longestFrameMs >= longestFrameMs)
			longestFrameMs = figures.longestFrameMs, longestCase = name;
		if (figures.peakRssMiB >= peakRssMiB)
			peakRssMiB = figures.peakRssMiB, peakCase = name;
	}
	void print(const char* kind) const
	{
		if (!any)
			return;
		if (!allDrawn)
			std::printf("worst %s: a case drew no frame\n", kind);
		std::printf("worst %s: first frame %.1f ms (%s), longest frame %.1f ms (%s), peak %.0f MiB (%s)\n", kind,
			firstFrameMs, firstCase.c_str(), longestFrameMs, longestCase.c_str(), peakRssMiB, peakCase.c_str());
	}
};

} // namespace

int main(int argc, char** argv)
{
	// A word of the case's name picks the cases run.
	const std::string only = argc > 1 ? argv[1] : "";
	bench::withoutAudioDevice();
	std::printf("%-44s %12s %14s %10s %10s\n", "case", "first frame", "longest frame", "peak", "glyphs");
	SWorst text, font;
	for (const SCase& c : cases())
	{
		if (std::string(c.name).find(only) == std::string::npos)
			continue;
		// What is buffered would be written by the child too.
		std::fflush(stdout);
		int status = 0;
		const SFigures figures = bench::inChild([&] { return runCase(c); }, SFigures(), &status);
		(std::string(c.name).rfind("font", 0) == 0 ? font : text).add(c.name, figures);
		if (!figures.drawn)
		{
			std::printf("%-44s %s\n", c.name,
				WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM
					? ("no frame within " + std::to_string(GIVE_UP_SECONDS) + " s").c_str()
					: "did not start");
			continue;
		}
		std::printf("%-44s %9.1f ms %11.1f ms %6.0f MiB %10llu\n", c.name, figures.firstFrameMs, figures.longestFrameMs,
			figures.peakRssMiB, figures.glyphsRendered);
		std::fflush(stdout);
	}
	text.print("text");
	font.print("font");
	return 0;
}
