// A glyph's picture is looked at before FreeType renders it: one larger than
// the ledger lets a glyph be is never rendered, and once the pages are full
// nothing is. The fonts are DejaVu Sans with its header's units per em
// lowered, which makes every glyph and the face's metrics that much larger.

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "FontTestSupport.h"
#include "base/Limits.h"
#include "base/Refusal.h"
#include "support/engine_fixture.h"

using irr::gui::CGUIFreetypeFont;
using namespace orv::test;

namespace {

typedef NullDeviceFontTest GlyphBoundsTest;

const irr::u32 PIXEL_SIZE = 14;
const irr::u32 LARGEST_SIDE = static_cast<irr::u32>(PIXEL_SIZE * orv::limitOf(orv::EL_GLYPH_SIDE_PERCENT) / 100);

std::string fileBytes(const char* path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

irr::u32 readU16(const std::string& bytes, std::size_t at)
{
	return static_cast<irr::u32>(
		static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]));
}

// Where the font's head table begins.
std::size_t headTable(const std::string& font)
{
	for (irr::u32 i = 0; i < readU16(font, 4); ++i)
	{
		const std::size_t record = 12 + 16 * i;
		if (font.compare(record, 4, "head") == 0)
			return static_cast<std::size_t>(readU16(font, record + 8)) << 16 | readU16(font, record + 10);
	}
	return 0;
}

// The font with its head table's units per em set to `unitsPerEm`.
std::string withUnitsPerEm(const std::string& font, irr::u32 unitsPerEm)
{
	std::string patched = font;
	const std::size_t head = headTable(font);
	patched[head + 18] = static_cast<char>(unitsPerEm >> 8);
	patched[head + 19] = static_cast<char>(unitsPerEm & 0xFF);
	return patched;
}

// FreeType's own rendering of the font: each glyph's picture, as it would be.
class CPatchedReference
{
public:
	explicit CPatchedReference(const std::string& bytes) : Bytes(bytes)
	{
		if (FT_Init_FreeType(&Library) != 0)
			return;
		if (FT_New_Memory_Face(Library, reinterpret_cast<const FT_Byte*>(Bytes.data()),
				static_cast<FT_Long>(Bytes.size()), 0, &Face) != 0)
			Face = nullptr;
		else
			FT_Set_Pixel_Sizes(Face, PIXEL_SIZE, PIXEL_SIZE);
	}
	~CPatchedReference()
	{
		if (Face)
			FT_Done_Face(Face);
		if (Library)
			FT_Done_FreeType(Library);
	}
	CPatchedReference(const CPatchedReference&) = delete;
	CPatchedReference& operator=(const CPatchedReference&) = delete;

	//! Whether the glyph's picture stays within the bound on both sides.
	bool fitsGlyph(irr::u32 index) const
	{
		if (!Face || FT_Load_Glyph(Face, index, FT_LOAD_RENDER) != 0)
			return false;
		return Face->glyph->bitmap.width <= LARGEST_SIDE && Face->glyph->bitmap.rows <= LARGEST_SIDE;
	}
	bool fits(irr::u32 c) const { return fitsGlyph(indexOf(c)); }
	FT_Face face() const { return Face; }
	//! The character's glyph, U+FFFD's when it has none, as the font finds it.
	irr::u32 indexOf(irr::u32 c) const
	{
		const irr::u32 index = Face ? FT_Get_Char_Index(Face, c) : 0;
		return index || !Face ? index : FT_Get_Char_Index(Face, 0xFFFD);
	}

private:
	std::string Bytes;
	FT_Library Library = nullptr;
	FT_Face Face = nullptr;
};

// The units per em at which the character's picture just passes the bound,
// as FreeType renders it: one more keeps it within.
irr::u32 unitsPerEmJustPast(const std::string& font, irr::u32 c)
{
	for (irr::u32 units = readU16(font, headTable(font) + 18); units > 16; --units)
		if (!CPatchedReference(withUnitsPerEm(font, units)).fits(c))
			return units;
	return 0;
}

} // namespace

TEST_F(GlyphBoundsTest, AGlyphLargerThanItsBoundIsNeverRendered)
{
	const std::string font = fileBytes(DEJAVU_SANS);
	const irr::u32 justPast = unitsPerEmJustPast(font, 'W');
	ASSERT_GT(justPast, 16u);
	struct Case
	{
		const char* what;
		irr::u32 unitsPerEm;
		bool wDrawn;
	};
	const Case cases[] = {
		{"the font as it is", readU16(font, headTable(font) + 18), true},
		{"'W' just within", justPast + 1, true},
		{"'W' just past", justPast, false},
		{"every glyph 128 times its size", 16, false},
	};
	const auto linesSaying = [this](const std::string& words) {
		std::size_t found = 0;
		for (const std::string& line : log.lines)
			found += line.find(words) != std::string::npos;
		return found;
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		log.lines.clear();
		CTempFolder folder;
		const std::string bytes = withUnitsPerEm(font, c.unitsPerEm);
		folder.write("patched.ttf", bytes);
		orv::forgetRefusals();
		SFontHolder patched(create(folder.path() + "patched.ttf", PIXEL_SIZE));
		ASSERT_TRUE(patched);

		// The first characters load with the font, and the replacement glyph
		// that character 0 asks for: each glyph within the bound is rendered,
		// no other.
		const CPatchedReference reference(bytes);
		std::set<irr::u32> glyphs = {reference.indexOf(0)};
		for (irr::u32 ch = 1; ch < CGUIFreetypeFont::PRELOAD_CHARACTERS; ++ch)
			if (FT_Get_Char_Index(reference.face(), ch) != 0)
				glyphs.insert(FT_Get_Char_Index(reference.face(), ch));
		irr::u64 within = 0;
		bool past = false;
		for (irr::u32 index : glyphs)
		{
			within += reference.fitsGlyph(index);
			past = past || !reference.fitsGlyph(index);
		}
		EXPECT_EQ(patched->getRenderedGlyphCount(), within);
		EXPECT_EQ(orv::countRefusals("font: glyph size") > 0, past);
		EXPECT_EQ(linesSaying("such glyphs are not drawn"), past ? 1u : 0u);

		const irr::gui::SGUIFreetypeGlyph& w = *patched->getGlyph(patched->getGlyphIndexByChar('W'));
		EXPECT_TRUE(w.Loaded);
		EXPECT_EQ(w.PageIndex < patched->getPageCount(), c.wDrawn);
		EXPECT_EQ(w.SourceRect.getWidth() > 0, c.wDrawn);
		// Measured all the same, and drawing it renders nothing more.
		EXPECT_GT(patched->getDimension(L"W").Width, 0u);
		const irr::u64 rendered = patched->getRenderedGlyphCount();
		patched->draw(L"WWW", irr::core::recti(0, 0, 400, 400), irr::video::SColor(255, 255, 255, 255));
		EXPECT_EQ(patched->getRenderedGlyphCount(), rendered);
	}
}

TEST_F(GlyphBoundsTest, NothingIsRenderedOnceThePagesAreFull)
{
	// One glyph of 200 px a page of 256 x 256: the pages' bound holds 512 of them.
	SFontHolder font(create(DEJAVU_SANS, 200));
	ASSERT_TRUE(font);
	font->setMaxPageTextureSize(irr::core::dimension2du(256, 256));
	font->resetGlyphs();
	const irr::u32 mostPages = static_cast<irr::u32>(orv::limitOf(orv::EL_FONT_PAGE_BYTES) / (256 * 256 * 4));
	orv::forgetRefusals();
	irr::u32 c = 0x20;
	while (orv::countRefusals("font: glyph pages") == 0 && c < 0x3000)
		font->getGlyphIndexByChar(c++);
	ASSERT_EQ(font->getPageCount(), mostPages);
	// Nothing after the glyph that found no room is rendered.
	const irr::u64 rendered = font->getRenderedGlyphCount();
	irr::u32 asked = 0;
	for (; c < 0x3000; ++c)
	{
		const irr::u32 index = font->getGlyphIndexByChar(c);
		if (index == 0 || index == font->getGlyphIndexByChar(0xFFFD))
			continue;
		++asked;
		EXPECT_GE(font->getGlyph(index)->PageIndex, font->getPageCount());
	}
	EXPECT_GT(asked, 1000u);
	EXPECT_EQ(font->getRenderedGlyphCount(), rendered);
	EXPECT_EQ(orv::countRefusals("font: glyph pages"), 1u);

	// A new start, as after a change of rendering: the pages are empty again and glyphs render.
	font->resetGlyphs();
	font->getGlyphIndexByChar('A');
	EXPECT_GT(font->getRenderedGlyphCount(), rendered);
}
