#pragma once
// The GUI skin every element fills its backgrounds, borders and panes with,
// wrapped so that each fill asks the frame's drawing allowance first, as a
// text's glyphs and a GUI image do: a script's text may cover the window
// with its background, and a thousand of them would otherwise cost the
// frame what no bound counts. Everything else goes to the wrapped skin.

#include <functional>

#include <IGUISkin.h>
#include <IVideoDriver.h>

namespace orv {
namespace gui {

class CPricedSkin : public irr::gui::IGUISkin
{
public:
	//! Asked before a fill is drawn, with the pieces it draws and the screen
	//! pixels it covers; false leaves it undrawn.
	typedef std::function<bool(irr::u32 pieces, irr::u64 pixels)> FDrawAllowance;

	//! Grabs the skin it wraps and keeps the driver for the screen's size.
	CPricedSkin(irr::gui::IGUISkin* skin, irr::video::IVideoDriver* driver, FDrawAllowance allowance);
	~CPricedSkin() override;

	irr::gui::IGUISkin* getWrappedSkin() const { return Skin; }

	irr::video::SColor getColor(irr::gui::EGUI_DEFAULT_COLOR color) const override;
	void setColor(irr::gui::EGUI_DEFAULT_COLOR which, irr::video::SColor newColor) override;
	irr::s32 getSize(irr::gui::EGUI_DEFAULT_SIZE size) const override;
	const wchar_t* getDefaultText(irr::gui::EGUI_DEFAULT_TEXT text) const override;
	void setDefaultText(irr::gui::EGUI_DEFAULT_TEXT which, const wchar_t* newText) override;
	void setSize(irr::gui::EGUI_DEFAULT_SIZE which, irr::s32 size) override;
	irr::gui::IGUIFont* getFont(irr::gui::EGUI_DEFAULT_FONT which) const override;
	void setFont(irr::gui::IGUIFont* font, irr::gui::EGUI_DEFAULT_FONT which) override;
	irr::gui::IGUISpriteBank* getSpriteBank() const override;
	void setSpriteBank(irr::gui::IGUISpriteBank* bank) override;
	irr::u32 getIcon(irr::gui::EGUI_DEFAULT_ICON icon) const override;
	void setIcon(irr::gui::EGUI_DEFAULT_ICON icon, irr::u32 index) override;
	irr::gui::EGUI_SKIN_TYPE getType() const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;

	void draw3DButtonPaneStandard(
		irr::gui::IGUIElement* element, const irr::core::recti& rect, const irr::core::recti* clip) override;
	void draw3DButtonPanePressed(
		irr::gui::IGUIElement* element, const irr::core::recti& rect, const irr::core::recti* clip) override;
	void draw3DSunkenPane(irr::gui::IGUIElement* element, irr::video::SColor bgcolor, bool flat, bool fillBackGround,
		const irr::core::recti& rect, const irr::core::recti* clip) override;
	irr::core::recti draw3DWindowBackground(irr::gui::IGUIElement* element, bool drawTitleBar,
		irr::video::SColor titleBarColor, const irr::core::recti& rect, const irr::core::recti* clip,
		irr::core::recti* checkClientArea) override;
	void draw3DMenuPane(
		irr::gui::IGUIElement* element, const irr::core::recti& rect, const irr::core::recti* clip) override;
	void draw3DToolBar(
		irr::gui::IGUIElement* element, const irr::core::recti& rect, const irr::core::recti* clip) override;
	void draw3DTabButton(irr::gui::IGUIElement* element, bool active, const irr::core::recti& rect,
		const irr::core::recti* clip, irr::gui::EGUI_ALIGNMENT alignment) override;
	void draw3DTabBody(irr::gui::IGUIElement* element, bool border, bool background, const irr::core::recti& rect,
		const irr::core::recti* clip, irr::s32 tabHeight, irr::gui::EGUI_ALIGNMENT alignment) override;
	void drawIcon(irr::gui::IGUIElement* element, irr::gui::EGUI_DEFAULT_ICON icon,
		const irr::core::position2di position, irr::u32 starttime, irr::u32 currenttime, bool loop,
		const irr::core::recti* clip) override;
	void draw2DRectangle(irr::gui::IGUIElement* element, const irr::video::SColor& color, const irr::core::recti& pos,
		const irr::core::recti* clip) override;

private:
	//! The screen pixels of `rect` within the clip and the screen.
	irr::u64 shownPixels(const irr::core::recti& rect, const irr::core::recti* clip) const;
	bool mayDraw(irr::u32 pieces, irr::u64 pixels) const { return !Allowance || Allowance(pieces, pixels); }

	irr::gui::IGUISkin* Skin;
	irr::video::IVideoDriver* Driver;
	FDrawAllowance Allowance;
};

} // namespace gui
} // namespace orv
