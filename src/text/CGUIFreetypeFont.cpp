/*
 * Loads a FreeType face once per file, shares it among fonts, renders glyphs only when text first
 * needs them and packs them into page textures. create makes the font and calls load. load clamps
 * the pixel size to the limits, opens or reuses the shared face, sizes the glyph table to the
 * face's glyph count and renders the first PRELOAD_CHARACTERS characters. getGlyphIndexByChar maps
 * a character through the CharGlyphs cache, then loadGlyphs renders the glyph and its neighbours
 * with renderGlyph and places each with placeGlyph, on the last page or on a new one from
 * createGlyphPage. PageBytes counts what the pages hold; once a page no longer fits, PagesFull
 * leaves later glyphs layout-only until resetGlyphs frees every glyph and page.
 */
#include "text/CGUIFreetypeFont.h"

#include <algorithm>
#include <string>

#include FT_OUTLINE_H

#include <IFileSystem.h>
#include <IGUIEnvironment.h>
#include <ILogger.h>
#include <IReadFile.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include "base/Limits.h"
#include "base/Refusal.h"
#include "base/WholeFile.h"
#include "platform/FileKind.h"
#include "text/CGUIFreetypeGlyphPage.h"
#include "text/CodePoint.h"
#include "text/SGUIFreetypeFace.h"

namespace irr {
namespace gui {

CGUIFreetypeFont* CGUIFreetypeFont::create(
	IrrlichtDevice* device, const io::path& fileName, u32 pixelSize, const orv::SClientLimits& limits)
{
	// A null device or a failed openFreetypeLibrary gives null before any font is allocated.
	if (!device || !openFreetypeLibrary())
		return 0;
	CGUIFreetypeFont* font = new CGUIFreetypeFont(device->getGUIEnvironment(), limits);
	font->Device = device;
	// On a failed load the reference from new is dropped, so the caller gets null and has nothing
	// to release.
	if (!font->load(fileName, pixelSize))
	{
		font->drop();
		return 0;
	}
	return font;
}

CGUIFreetypeFont::CGUIFreetypeFont(IGUIEnvironment* environment, const orv::SClientLimits& limits)
	: Environment(environment)
	, Limits(limits)
	, PageBytes(limits[orv::EL_FONT_PAGE_BYTES], "CGUIFreetypeFont", "font: glyph pages")
{
	// With no environment Driver stays null, and load then refuses the font.
	if (Environment)
		Driver = Environment->getVideoDriver();
	// The driver is grabbed here and dropped in the destructor, so it is held for the font's whole
	// life.
	if (Driver)
		Driver->grab();
	setInvisibleCharacters(core::ustring16(" "));
}

CGUIFreetypeFont::~CGUIFreetypeFont()
{
	// Glyph surfaces and pages go before the face they were rendered from is released.
	resetGlyphs();
	Glyphs.clear();
	// SharedFace is set only after a face opened; a font whose load stopped earlier only closes
	// the library when it is unused.
	if (SharedFace)
		releaseSharedFace(FileName);
	else
		closeFreetypeLibraryWhenUnused();
	if (Driver)
		Driver->drop();
}

void CGUIFreetypeFont::log(const core::stringc& message) const
{
	if (Device && Device->getLogger())
		Device->getLogger()->log("CGUIFreetypeFont", message.c_str(), ELL_INFORMATION);
}

bool CGUIFreetypeFont::load(const io::path& fileName, u32 pixelSize)
{
	// A font made without an environment or driver never loads.
	if (!Environment || !Driver || fileName.empty())
		return false;
	if (pixelSize == 0)
	{
		log("Font size 0 is not valid.");
		return false;
	}
	// Example, were the limits 8 and 72: a request of 100 becomes 72, a refusal is reported, and
	// loading goes on at 72.
	const u32 usedSize = static_cast<u32>(
		core::clamp<u64>(pixelSize, Limits[orv::EL_FONT_PIXEL_SIZE_LEAST], Limits[orv::EL_FONT_PIXEL_SIZE]));
	if (usedSize != pixelSize)
		orv::reportRefusal("CGUIFreetypeFont",
			"Font size " + std::to_string(pixelSize) + " is out of range; using " + std::to_string(usedSize) + ".");

	PixelSize = usedSize;
	FileName = fileName;
	Monochrome = false;
	Transparency = true;
	// Runs after Monochrome is set, so the flags match the rendering switches.
	updateLoadFlags();
	log(core::stringc("Creating new font: ") + fileName + " " + core::stringc(PixelSize) + "pt " + "+antialias " +
		"+transparency");

	// Faces are shared by file name: a known one gains a reference, while a new one is registered
	// before it opens and is removed and dropped again if opening fails.
	SGUIFreetypeFace* face = findSharedFace(fileName);
	if (face)
	{
		face->grab();
	}
	else
	{
		face = new SGUIFreetypeFace();
		addSharedFace(fileName, face);
		if (!openFace(*face))
		{
			removeSharedFace(fileName);
			face->drop();
			return false;
		}
	}
	SharedFace = face;
	Face = face->Face;
	// SharedFace is already set here, so after this failure the destructor still releases the
	// face.
	if (!setFacePixelSize(*face, PixelSize))
	{
		log("FT_Set_Pixel_Sizes failed.");
		return false;
	}
	// Copied while the shared face has this font's size; other fonts may change that size later.
	SizeMetrics = Face->size->metrics;

	// The planned page must hold at least one PixelSize square, or no glyph of this size could
	// ever be placed.
	if (!CGlyphPageShelves(planPageSize()).fitsEmptyPage(core::dimension2du(PixelSize, PixelSize)))
	{
		log("The glyphs of this size do not fit a page texture.");
		return false;
	}

	// One record per glyph index of the face; a negative glyph count leaves the table empty, and
	// every character then maps to 0.
	Glyphs.assign(Face->num_glyphs > 0 ? static_cast<size_t>(Face->num_glyphs) : 0, SGUIFreetypeGlyph());

	// Character 0 with a batch of 127 gives half 63 and a first character of 0, so characters 0 to
	// 126 render in one batch; afterwards the caller's batch size is restored.
	const u32 batchSize = BatchSize;
	BatchSize = PRELOAD_CHARACTERS;
	getGlyphIndexByChar(0);
	BatchSize = batchSize;
	return true;
}

bool CGUIFreetypeFont::openFace(SGUIFreetypeFace& face) const
{
	FT_Library library = openFreetypeLibrary();
	io::IFileSystem* fileSystem = Environment->getFileSystem();
	if (!fileSystem)
	{
		// Without a file system FreeType opens the path itself.
		if (!library || FT_New_Face(library, core::stringc(FileName).c_str(), 0, &face.Face) != 0)
		{
			face.Face = 0;
			log("FT_New_Face failed.");
			return false;
		}
		return true;
	}
	// The name comes from the player's settings: a pipe would hold the start
	// until someone writes into it.
	io::IReadFile* file = orv::platform::isStreamFile(core::stringc(FileName).c_str())
		? nullptr
		: fileSystem->createAndOpenFile(FileName);
	if (!file)
	{
		log("Failed to open the file.");
		return false;
	}
	// face.FileBytes backs the memory face and must outlive it, so it lives in the shared record;
	// any result other than a whole read, such as a file above EL_FONT_FILE_BYTES, fails the open.
	const orv::EWholeFileRead read = orv::readWholeFile(file, Limits.size(orv::EL_FONT_FILE_BYTES), face.FileBytes);
	file->drop();
	if (read != orv::EWFR_WHOLE)
	{
		log("Failed to open the file.");
		return false;
	}
	if (!library ||
		FT_New_Memory_Face(
			library, face.FileBytes.data(), static_cast<FT_Long>(face.FileBytes.size()), 0, &face.Face) != 0)
	{
		face.Face = 0;
		log("FT_New_Memory_Face failed.");
		return false;
	}
	return true;
}

void CGUIFreetypeFont::updateLoadFlags()
{
	// renderGlyph strips FT_LOAD_RENDER when it loads, so it can measure first; monochrome adds
	// NO_HINTING whatever the hinting switch says.
	LoadFlags = FT_LOAD_RENDER;
	if (!isHinting())
		LoadFlags |= FT_LOAD_NO_HINTING;
	if (!isAutoHinting())
		LoadFlags |= FT_LOAD_NO_AUTOHINT;
	if (isMonochrome())
		LoadFlags |= FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING;
}

void CGUIFreetypeFont::setTransparency(bool transparency)
{
	Transparency = transparency;
	// resetGlyphs also calls updateLoadFlags, so glyphs rendered after any switch use the new
	// flags.
	resetGlyphs();
}

void CGUIFreetypeFont::setMonochrome(bool monochrome)
{
	Monochrome = monochrome;
	resetGlyphs();
}

void CGUIFreetypeFont::setHinting(bool hinting, bool autoHinting)
{
	Hinting = hinting;
	AutoHinting = autoHinting;
	resetGlyphs();
}

void CGUIFreetypeFont::resetGlyphs()
{
	for (SGUIFreetypeGlyph& glyph : Glyphs)
	{
		if (glyph.Surface)
			glyph.Surface->drop();
		glyph = SGUIFreetypeGlyph();
	}
	for (u32 i = 0; i < Pages.size(); ++i)
		delete Pages[i];
	Pages.clear();
	// Giving back all that is held returns PageBytes to zero; together with PagesFull cleared, new
	// pages may be made again.
	PageBytes.give(PageBytes.getHeld());
	PagesFull = false;
	updateLoadFlags();
}

void CGUIFreetypeFont::useFaceSize() const
{
	// The face is shared, so another font may have left it at a different size.
	if (SharedFace)
		setFacePixelSize(*SharedFace, PixelSize);
}

u32 CGUIFreetypeFont::lookUpFaceGlyph(core::uchar32_t c) const
{
	// Index 0 means the face lacks the character: U+FFFD is tried next, and 0 remains when that is
	// missing too.
	u32 index = FT_Get_Char_Index(Face, c);
	if (index == 0)
		index = FT_Get_Char_Index(Face, REPLACEMENT_CHARACTER);
	if (c < CHAR_TABLE_END)
	{
		// The table is allocated on the first cached character, filled with NOT_LOOKED_UP.
		if (CharGlyphs.empty())
			CharGlyphs.assign(CHAR_TABLE_END, NOT_LOOKED_UP);
		CharGlyphs[c] = index;
	}
	return index;
}

u32 CGUIFreetypeFont::getGlyphIndexByChar(core::uchar32_t c) const
{
	if (!Face)
		return 0;
	const u32 index = c < CharGlyphs.size() && CharGlyphs[c] != NOT_LOOKED_UP ? CharGlyphs[c] : lookUpFaceGlyph(c);
	// An index outside the table cannot be drawn and maps to 0.
	if (index >= Glyphs.size())
		return 0;
	// Index 0 is never loaded, so a character without any glyph goes through the batch on each
	// call; the loop in loadGlyphs then skips its neighbours, which are already loaded.
	if (index != 0 && Glyphs[index].Loaded)
		return index;

	// Example: with a batch size of 10 and 'A' (65), half is 5 and the first character 60, so
	// characters 60 to 69 are tried; a character at or below half starts the window at 0.
	const u32 half = BatchSize / 2;
	const u32 first = c > half ? c - half : 0;
	std::vector<u32> batch;
	for (u32 k = first; k - first < BatchSize; ++k)
	{
		// Neighbours are asked straight from FreeType, without the cache or the U+FFFD fallback,
		// so a missing neighbour adds nothing.
		const u32 neighbour = FT_Get_Char_Index(Face, k);
		if (neighbour != 0 && neighbour < Glyphs.size())
			batch.push_back(neighbour);
	}
	// The batch is centred on the character, so a U+FFFD standing in for it
	// usually lies outside.
	if (index != 0)
		batch.push_back(index);
	loadGlyphs(batch);
	return index;
}

void CGUIFreetypeFont::loadGlyphs(const std::vector<u32>& glyphIndices) const
{
	struct SRendered
	{
		u32 Index;
		FT_Pixel_Mode PixelMode;
	};
	std::vector<SRendered> rendered;
	for (u32 index : glyphIndices)
	{
		// Characters may share a glyph.
		const bool seen = std::any_of(
			rendered.begin(), rendered.end(), [index](const SRendered& done) { return done.Index == index; });
		if (Glyphs[index].Loaded || seen)
			continue;
		FT_Pixel_Mode pixelMode;
		const EGlyphLoad load = renderGlyph(index, pixelMode);
		// EGL_FAILED leaves the glyph unloaded so a later call may try again; layout-only glyphs
		// are marked loaded, with no page.
		if (load == EGL_RENDERED)
			rendered.push_back({index, pixelMode});
		else if (load == EGL_LAYOUT_ONLY)
		{
			Glyphs[index].PageIndex = NO_PAGE;
			Glyphs[index].Loaded = true;
		}
	}
	// The stable sort keeps batch order among glyphs of equal height.
	std::stable_sort(rendered.begin(), rendered.end(), [this](const SRendered& a, const SRendered& b) {
		return Glyphs[a.Index].SourceRect.getHeight() > Glyphs[b.Index].SourceRect.getHeight();
	});
	for (const SRendered& glyph : rendered)
		placeGlyph(glyph.Index, glyph.PixelMode);
}

core::dimension2du CGUIFreetypeFont::loadedGlyphBox() const
{
	const FT_GlyphSlot slot = Face->glyph;
	// Bitmap glyphs already have their size; any other format that is not an outline measures 0 x
	// 0.
	if (slot->format == FT_GLYPH_FORMAT_BITMAP)
		return core::dimension2du(slot->bitmap.width, slot->bitmap.rows);
	if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
		return core::dimension2du(0, 0);
	// The rasteriser covers the control box rounded out to whole pixels.
	FT_BBox box;
	FT_Outline_Get_CBox(&slot->outline, &box);
	const auto pixels = [](FT_Pos low, FT_Pos high) {
		// 26.6 fixed point: xMin 70 and xMax 700 give (763 >> 6) - (70 >> 6) = 11 - 1 = 10 pixels;
		// the clamp keeps negative spans at 0 and the result within u32.
		const FT_Pos span = ((high + 63) >> 6) - (low >> 6);
		return static_cast<u32>(core::clamp<FT_Pos>(span, 0, 0x7FFFFFFF));
	};
	return core::dimension2du(pixels(box.xMin, box.xMax), pixels(box.yMin, box.yMax));
}

CGUIFreetypeFont::EGlyphLoad CGUIFreetypeFont::renderGlyph(u32 glyphIndex, FT_Pixel_Mode& pixelMode) const
{
	// The shared face must have this font's size before the glyph is loaded.
	useFaceSize();
	// Rendering costs what the picture covers: the glyph is looked at before
	// FreeType makes its picture.
	if (FT_Load_Glyph(Face, glyphIndex, LoadFlags & ~FT_LOAD_RENDER) != 0)
		return EGL_FAILED;
	const FT_GlyphSlot slot = Face->glyph;
	SGUIFreetypeGlyph& glyph = Glyphs[glyphIndex];
	// Advance and offset are stored before anything can stop rendering, so layout-only glyphs
	// still measure correctly.
	glyph.Advance = slot->advance;
	glyph.Offset = core::vector2di(slot->bitmap_left, slot->bitmap_top);
	glyph.SourceRect = core::recti();
	if (PagesFull)
		return EGL_LAYOUT_ONLY;
	const core::dimension2du box = loadedGlyphBox();
	// Example, were the limit 150 percent: a 20-pixel font allows sides up to 30, and a glyph with
	// a 31-pixel side keeps only its layout.
	const u64 largest = static_cast<u64>(PixelSize) * Limits[orv::EL_GLYPH_SIDE_PERCENT] / 100;
	if (box.Width > largest || box.Height > largest)
	{
		orv::reportRefusalOnce("CGUIFreetypeFont", "font: glyph size",
			"Glyph " + std::to_string(glyphIndex) + " of the font is " + std::to_string(box.Width) + " x " +
				std::to_string(box.Height) + " pixels, more than " + std::to_string(largest) +
				" at its size; such glyphs are not drawn.");
		return EGL_LAYOUT_ONLY;
	}
	// Bitmap glyphs already hold their picture; outlines are rendered in mono or normal mode as
	// Monochrome says, and a failed render leaves the layout only.
	if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
		FT_Render_Glyph(slot, Monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
		return EGL_LAYOUT_ONLY;
	++RenderedGlyphs;
	const FT_Bitmap& bitmap = slot->bitmap;
	// Rendering sets bitmap_left and bitmap_top for outlines, so the offset is read again.
	glyph.Offset = core::vector2di(slot->bitmap_left, slot->bitmap_top);
	const core::dimension2du page = planPageSize();
	// The picture is cut to the page minus GLYPH_GAP; the inner min_ stops the subtraction
	// underflowing on a page smaller than the gap.
	const core::dimension2du size(core::min_(bitmap.width, page.Width - core::min_(page.Width, GLYPH_GAP)),
		core::min_(bitmap.rows, page.Height - core::min_(page.Height, GLYPH_GAP)));
	glyph.SourceRect = core::recti(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height));
	glyph.Surface = createGlyphSurface(Driver, bitmap, size);
	pixelMode = static_cast<FT_Pixel_Mode>(bitmap.pixel_mode);
	return EGL_RENDERED;
}

void CGUIFreetypeFont::placeGlyph(u32 glyphIndex, FT_Pixel_Mode pixelMode) const
{
	SGUIFreetypeGlyph& glyph = Glyphs[glyphIndex];
	const core::dimension2du size(glyph.SourceRect.getWidth(), glyph.SourceRect.getHeight());
	core::vector2di corner;
	// Only the last page is tried, so room left on earlier pages is not used again.
	CGUIFreetypeGlyphPage* page = Pages.empty() ? 0 : Pages.getLast();
	if (!page || !page->takeRoom(size, corner))
	{
		// A new page can be null when PageBytes has no room or the texture fails; either way the
		// glyph keeps only its layout.
		page = createGlyphPage(pixelMode);
		if (!page || !page->takeRoom(size, corner))
		{
			if (glyph.Surface)
				glyph.Surface->drop();
			glyph.Surface = 0;
			// Loaded on no page: measured as rendered, drawn as nothing.
			glyph.PageIndex = NO_PAGE;
			glyph.Loaded = true;
			return;
		}
	}
	// The page used is always the last one, whether old or just made.
	glyph.PageIndex = Pages.size() - 1;
	glyph.SourceRect = core::recti(corner, size);
	glyph.Loaded = true;
	// The picture is copied into the page texture by the next upload.
	page->addPendingGlyph(glyphIndex);
}

core::dimension2du CGUIFreetypeFont::planPageSize() const
{
	return planGlyphPageSize(PixelSize, MaxPageSize, Driver->getMaxTextureSize(), Limits);
}

CGUIFreetypeGlyphPage* CGUIFreetypeFont::createGlyphPage(FT_Pixel_Mode pixelMode) const
{
	const char* family = Face->family_name ? Face->family_name : "";
	const char* style = Face->style_name ? Face->style_name : "";
	// The page count in the name keeps the texture names of one font's pages apart.
	const io::path name = io::path("TTFontGlyphPage_") + family + "." + style + "." + io::path(PixelSize) + "_" +
		io::path(Pages.size());
	const core::dimension2du size = planPageSize();
	// Always four bytes a pixel, whatever the pixel mode: a 512 x 512 page counts 1,048,576 bytes.
	const u64 bytes = u64(size.Width) * size.Height * 4;
	if (!PageBytes.fits(bytes))
	{
		PagesFull = true;
		PageBytes.refuse("The font's glyph pictures hold " + std::to_string(PageBytes.getLimit() >> 20) +
			" MiB, the most they may; further glyphs are not drawn.");
		return 0;
	}
	CGUIFreetypeGlyphPage* page = new CGUIFreetypeGlyphPage(Driver, name, size);
	// A failed texture takes no bytes and leaves PagesFull unset, so later glyphs try a new page
	// again.
	if (!page->createPageTexture(pixelMode))
	{
		delete page;
		return 0;
	}
	Pages.push_back(page);
	// Bytes are taken only once the page is kept.
	PageBytes.take(bytes);
	return page;
}

void CGUIFreetypeFont::uploadDirtyPages() const
{
	for (u32 i = 0; i < Pages.size(); ++i)
		Pages[i]->updateTexture(Glyphs);
}

const SGUIFreetypeGlyph* CGUIFreetypeFont::getGlyph(u32 glyphIndex) const
{
	return glyphIndex < Glyphs.size() ? &Glyphs[glyphIndex] : 0;
}

core::dimension2du CGUIFreetypeFont::getPageSize(u32 index) const
{
	return index < Pages.size() ? Pages[index]->getSize() : core::dimension2du(0, 0);
}

video::ITexture* CGUIFreetypeFont::getPageTextureByIndex(u32 index) const
{
	return index < Pages.size() ? Pages[index]->getTexture() : 0;
}

} // namespace gui
} // namespace irr
