/*
 * Wraps an Irrlicht GUI skin so that each fill it draws is first priced by an allowance callback,
 * with the number of draw pieces and the screen pixels it covers. Colours, sizes, texts, fonts,
 * icons, the sprite bank and attribute serialization pass straight to the wrapped skin. Each draw
 * method gets its pixels from shownPixels, which asks the driver for the screen size on every
 * call, then asks mayDraw. An empty allowance lets everything draw. The wrapper holds one
 * reference on the skin from construction until destruction.
 */
#include "text/CPricedSkin.h"

#include "base/ScreenPixels.h"

#include <algorithm>

namespace orv {
namespace gui {

namespace {

// Rectangles Irrlicht's built-in skin draws for each kind of pane (its fill,
// edges and shades), so that a pane costs what its draw calls cost.
constexpr irr::u32 BUTTON_PANE_PIECES = 5;
// The largest count here, so a sunken pane is priced higher per call than the other panes.
constexpr irr::u32 SUNKEN_PANE_PIECES = 9;
constexpr irr::u32 WINDOW_PIECES = 8;
constexpr irr::u32 MENU_PANE_PIECES = 7;
constexpr irr::u32 TOOL_BAR_PIECES = 3;
constexpr irr::u32 TAB_PIECES = 5;

} // namespace

// The skin must not be null, because it is grabbed at once without a check. The driver is only
// read for its screen size.
CPricedSkin::CPricedSkin(irr::gui::IGUISkin* skin, irr::video::IVideoDriver* driver, FDrawAllowance allowance)
	: Skin(skin)
	, Driver(driver)
	, Allowance(std::move(allowance))
{
	// Balanced by the drop in the destructor; the getter getWrappedSkin hands out the pointer
	// without adding a reference.
	Skin->grab();
}

CPricedSkin::~CPricedSkin()
{
	Skin->drop();
}

irr::u64 CPricedSkin::shownPixels(const irr::core::recti& rect, const irr::core::recti* clip) const
{
	// The screen size is read again on each call, so after a resize the next fill is priced
	// against the new screen.
	return pixelsWithin(rect, drawableArea(Driver->getScreenSize(), clip));
}

irr::video::SColor CPricedSkin::getColor(irr::gui::EGUI_DEFAULT_COLOR color) const
{
	return Skin->getColor(color);
}

void CPricedSkin::setColor(irr::gui::EGUI_DEFAULT_COLOR which, irr::video::SColor newColor)
{
	Skin->setColor(which, newColor);
}

irr::s32 CPricedSkin::getSize(irr::gui::EGUI_DEFAULT_SIZE size) const
{
	return Skin->getSize(size);
}

const wchar_t* CPricedSkin::getDefaultText(irr::gui::EGUI_DEFAULT_TEXT text) const
{
	return Skin->getDefaultText(text);
}

void CPricedSkin::setDefaultText(irr::gui::EGUI_DEFAULT_TEXT which, const wchar_t* newText)
{
	Skin->setDefaultText(which, newText);
}

void CPricedSkin::setSize(irr::gui::EGUI_DEFAULT_SIZE which, irr::s32 size)
{
	Skin->setSize(which, size);
}

irr::gui::IGUIFont* CPricedSkin::getFont(irr::gui::EGUI_DEFAULT_FONT which) const
{
	return Skin->getFont(which);
}

void CPricedSkin::setFont(irr::gui::IGUIFont* font, irr::gui::EGUI_DEFAULT_FONT which)
{
	Skin->setFont(font, which);
}

irr::gui::IGUISpriteBank* CPricedSkin::getSpriteBank() const
{
	return Skin->getSpriteBank();
}

void CPricedSkin::setSpriteBank(irr::gui::IGUISpriteBank* bank)
{
	Skin->setSpriteBank(bank);
}

irr::u32 CPricedSkin::getIcon(irr::gui::EGUI_DEFAULT_ICON icon) const
{
	return Skin->getIcon(icon);
}

void CPricedSkin::setIcon(irr::gui::EGUI_DEFAULT_ICON icon, irr::u32 index)
{
	Skin->setIcon(icon, index);
}

irr::gui::EGUI_SKIN_TYPE CPricedSkin::getType() const
{
	return Skin->getType();
}

void CPricedSkin::serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const
{
	Skin->serializeAttributes(out, options);
}

void CPricedSkin::deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options)
{
	Skin->deserializeAttributes(in, options);
}

void CPricedSkin::draw3DButtonPaneStandard(
	irr::gui::IGUIElement* element, const irr::core::recti& rect, const irr::core::recti* clip)
{
	// A refused pane is skipped; nothing is drawn in its place.
	if (mayDraw(BUTTON_PANE_PIECES, shownPixels(rect, clip)))
		Skin->draw3DButtonPaneStandard(element, rect, clip);
}

void CPricedSkin::draw3DButtonPanePressed(
	irr::gui::IGUIElement* element, const irr::core::recti& rect, const irr::core::recti* clip)
{
	if (mayDraw(BUTTON_PANE_PIECES, shownPixels(rect, clip)))
		Skin->draw3DButtonPanePressed(element, rect, clip);
}

void CPricedSkin::draw3DSunkenPane(irr::gui::IGUIElement* element, irr::video::SColor bgcolor, bool flat,
	bool fillBackGround, const irr::core::recti& rect, const irr::core::recti* clip)
{
	// Unfilled, only its edges are drawn; a pane of no room is drawn at no cost.
	const irr::u64 pixels = fillBackGround
		? shownPixels(rect, clip)
		: std::min(shownPixels(rect, clip), 4 * (irr::u64(rect.getWidth()) + irr::u64(rect.getHeight())));
	// An unfilled pane is charged at most its border band. For example, an unfilled 100 x 20 pane
	// wholly on screen costs min(2000, 4 * (100 + 20)) = 480 pixels. A filled pane costs the full
	// 2000.
	if (mayDraw(SUNKEN_PANE_PIECES, pixels))
		Skin->draw3DSunkenPane(element, bgcolor, flat, fillBackGround, rect, clip);
}

irr::core::recti CPricedSkin::draw3DWindowBackground(irr::gui::IGUIElement* element, bool drawTitleBar,
	irr::video::SColor titleBarColor, const irr::core::recti& rect, const irr::core::recti* clip,
	irr::core::recti* checkClientArea)
{
	// Asked for its areas only, the skin draws nothing; a window left undrawn
	// still needs them to lay out its title and buttons.
	irr::core::recti clientArea;
	// A caller that passes its own checkClientArea gets areas only and draws nothing, so it is not
	// charged. Otherwise a refusal points checkClientArea at a local rectangle whose value is
	// thrown away, which turns the call into an areas-only query.
	if (!checkClientArea && !mayDraw(WINDOW_PIECES, shownPixels(rect, clip)))
		checkClientArea = &clientArea;
	// The skin is called in both cases, so the returned client area exists whether or not the
	// window was drawn.
	return Skin->draw3DWindowBackground(element, drawTitleBar, titleBarColor, rect, clip, checkClientArea);
}

void CPricedSkin::draw3DMenuPane(
	irr::gui::IGUIElement* element, const irr::core::recti& rect, const irr::core::recti* clip)
{
	if (mayDraw(MENU_PANE_PIECES, shownPixels(rect, clip)))
		Skin->draw3DMenuPane(element, rect, clip);
}

void CPricedSkin::draw3DToolBar(
	irr::gui::IGUIElement* element, const irr::core::recti& rect, const irr::core::recti* clip)
{
	if (mayDraw(TOOL_BAR_PIECES, shownPixels(rect, clip)))
		Skin->draw3DToolBar(element, rect, clip);
}

void CPricedSkin::draw3DTabButton(irr::gui::IGUIElement* element, bool active, const irr::core::recti& rect,
	const irr::core::recti* clip, irr::gui::EGUI_ALIGNMENT alignment)
{
	// Tab buttons and tab bodies share one piece count.
	if (mayDraw(TAB_PIECES, shownPixels(rect, clip)))
		Skin->draw3DTabButton(element, active, rect, clip, alignment);
}

void CPricedSkin::draw3DTabBody(irr::gui::IGUIElement* element, bool border, bool background,
	const irr::core::recti& rect, const irr::core::recti* clip, irr::s32 tabHeight, irr::gui::EGUI_ALIGNMENT alignment)
{
	if (mayDraw(TAB_PIECES, shownPixels(rect, clip)))
		Skin->draw3DTabBody(element, border, background, rect, clip, tabHeight, alignment);
}

// Priced as one piece and zero pixels, so only the allowance's piece count can refuse an icon.
void CPricedSkin::drawIcon(irr::gui::IGUIElement* element, irr::gui::EGUI_DEFAULT_ICON icon,
	const irr::core::position2di position, irr::u32 starttime, irr::u32 currenttime, bool loop,
	const irr::core::recti* clip)
{
	// An icon is a small sprite: its draw call is its cost.
	if (mayDraw(1, 0))
		Skin->drawIcon(element, icon, position, starttime, currenttime, loop, clip);
}

void CPricedSkin::draw2DRectangle(irr::gui::IGUIElement* element, const irr::video::SColor& color,
	const irr::core::recti& pos, const irr::core::recti* clip)
{
	// One piece plus its shown area. For example, a 10 x 10 rectangle half off screen costs 1
	// piece and 50 pixels.
	if (mayDraw(1, shownPixels(pos, clip)))
		Skin->draw2DRectangle(element, color, pos, clip);
}

} // namespace gui
} // namespace orv
