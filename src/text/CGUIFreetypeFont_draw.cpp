// Drawing text through the video driver, one image batch per glyph page, and
// the picture of one character.

#include <IImage.h>
#include <IVideoDriver.h>

#include "base/ScreenPixels.h"
#include "text/CGUIFreetypeFont.h"
#include "text/CGUIFreetypeGlyphPage.h"
#include "text/CodePoint.h"

namespace irr {
namespace gui {

namespace {

// The pixels a page's glyphs of one text cover within the part of the
// screen they may be drawn to.
u64 coveredPixels(const CGUIFreetypeGlyphPage& page, const core::rect<s32>& within)
{
	// Each queued glyph's rectangle is clipped to the area and counted on its own, so overlapping
	// glyphs count twice.
	u64 pixels = 0;
	for (u32 i = 0; i < page.RenderPositions.size(); ++i)
		pixels += orv::pixelsWithin(
			core::rect<s32>(page.RenderPositions[i], page.RenderSourceRects[i].getSize()), within);
	return pixels;
}

} // namespace

void CGUIFreetypeFont::draw(const core::stringw& text, const core::rect<s32>& position, video::SColor color,
	bool hcenter, bool vcenter, const core::rect<s32>* clip)
{
	if (!Driver)
		return;
	// The queues are emptied on every draw, so a page draws only the glyphs of this text.
	for (u32 i = 0; i < Pages.size(); ++i)
	{
		Pages[i]->RenderPositions.set_used(0);
		Pages[i]->RenderSourceRects.set_used(0);
	}

	// Signed: a text wider than its rectangle starts left of it.
	s32 centreX = 0;
	core::vector2di pen = position.UpperLeftCorner;
	if (hcenter || vcenter)
	{
		const core::dimension2du extent = getDimension(text.c_str());
		if (hcenter)
			centreX = (position.getWidth() - static_cast<s32>(extent.Width)) >> 1;
		if (vcenter)
			pen.Y += (position.getHeight() - static_cast<s32>(extent.Height)) >> 1;
		pen.X += centreX;
	}

	const s32 ascender = getAscender();
	const u32 length = text.size();
	core::uchar32_t previous = 0;
	u32 previousGlyph = 0;
	for (u32 i = 0; i < length; ++i)
	{
		const core::uchar32_t c = toCodePoint(text[i]);
		const SCharGlyph glyph = glyphOf(c);
		// Line breaks are handled only inside this test, so CR or LF breaks a line only when it
		// has a glyph index and is not invisible; otherwise it only advances the pen.
		if (glyph.Index != 0 && !isInvisible(c))
		{
			if (c == '\r' || c == '\n')
			{
				if (c == '\r' && i + 1 < length && text[i + 1] == L'\n')
					++i;
				// Each line steps down by the ascender and starts at the same centred x; kerning
				// starts over on the new line.
				pen.Y += ascender;
				pen.X = position.UpperLeftCorner.X + centreX;
				previous = 0;
				previousGlyph = 0;
				continue;
			}
			pen += kerningOfPair(c, glyph.Index, previous, previousGlyph);
			const SGUIFreetypeGlyph& record = Glyphs[glyph.Index];
			// A glyph FreeType could not render, or that found no page, is not loaded.
			if (record.Loaded && record.PageIndex < Pages.size())
			{
				CGUIFreetypeGlyphPage* page = Pages[record.PageIndex];
				page->RenderPositions.push_back(
					core::position2di(pen.X + record.Offset.X, pen.Y + ascender - record.Offset.Y));
				page->RenderSourceRects.push_back(record.SourceRect);
			}
		}
		pen.X += glyph.Width;
		previous = c;
		previousGlyph = glyph.Index;
	}

	// Pending pictures reach their textures before any page is drawn.
	uploadDirtyPages();
	const core::rect<s32> drawable = orv::drawableArea(Driver->getScreenSize(), clip);
	if (!Transparency)
		color.setAlpha(255);
	for (u32 i = 0; i < Pages.size(); ++i)
	{
		CGUIFreetypeGlyphPage* page = Pages[i];
		if (page->RenderPositions.empty() || !page->getTexture())
			continue;
		// The allowance judges a whole page's glyphs at once; a refusal leaves all of that page's
		// glyphs of this text undrawn.
		if (DrawAllowance && !DrawAllowance(page->RenderPositions.size(), coveredPixels(*page, drawable)))
			continue;
		Driver->draw2DImageBatch(page->getTexture(), page->RenderPositions, page->RenderSourceRects, clip, color, true);
	}
}

video::IImage* CGUIFreetypeFont::createCharImage(core::uchar32_t c)
{
	const u32 index = getGlyphIndexByChar(c);
	// Layout-only glyphs have no page picture to copy and give null.
	if (index == 0 || !Glyphs[index].Loaded || Glyphs[index].PageIndex >= Pages.size())
		return 0;
	const SGUIFreetypeGlyph& glyph = Glyphs[index];
	CGUIFreetypeGlyphPage* page = Pages[glyph.PageIndex];
	// The page is uploaded first, so its texture already holds the glyph when it is read.
	page->updateTexture(Glyphs);
	video::IImage* pageImage = page->lockTexture(video::ETLM_READ_ONLY);
	if (!pageImage)
		return 0;
	video::IImage* image = Driver->createImage(
		pageImage->getColorFormat(), core::dimension2du(glyph.SourceRect.getWidth(), glyph.SourceRect.getHeight()));
	if (image)
		pageImage->copyTo(image, core::position2di(0, 0), glyph.SourceRect);
	// Unlocked whether or not the copy image could be made.
	page->unlockTexture(pageImage);
	return image;
}

} // namespace gui
} // namespace irr
