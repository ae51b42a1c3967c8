#include <vector>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "text/CPricedSkin.h"

namespace {

using irr::core::recti;

struct SAsked
{
	irr::u32 pieces;
	irr::u64 pixels;
};

// A skin over the null device's own, whose allowance answers `allow` and
// keeps what it was asked.
struct SPricedSkin
{
	irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2du(640, 480));
	bool allow = true;
	std::vector<SAsked> asked;
	orv::gui::CPricedSkin* skin = nullptr;

	SPricedSkin()
	{
		irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
		skin = new orv::gui::CPricedSkin(
			gui->getSkin(), device->getVideoDriver(), [this](irr::u32 pieces, irr::u64 pixels) {
				asked.push_back({pieces, pixels});
				return allow;
			});
	}
	~SPricedSkin()
	{
		skin->drop();
		device->drop();
	}
};

} // namespace

// A fill is priced by what of it the screen shows, before it is drawn.
TEST(PricedSkin, FillsArePricedByTheirShownPixels)
{
	SPricedSkin s;
	const recti clip(0, 0, 100, 100);
	struct Case
	{
		const char* name;
		recti rect;
		const recti* clip;
		irr::u64 pixels;
	} cases[] = {
		{"within the screen", recti(10, 10, 20, 30), nullptr, 200},
		{"past every edge of the screen", recti(-1000, -1000, 100000, 100000), nullptr, 640 * 480},
		{"within its clip", recti(50, 50, 500, 500), &clip, 50 * 50},
		{"outside its clip", recti(200, 200, 300, 300), &clip, 0},
		{"inside out", recti(30, 30, 10, 10), nullptr, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		s.asked.clear();
		s.skin->draw2DRectangle(nullptr, irr::video::SColor(255, 1, 2, 3), c.rect, c.clip);
		ASSERT_EQ(s.asked.size(), 1u);
		EXPECT_EQ(s.asked[0].pieces, 1u);
		EXPECT_EQ(s.asked[0].pixels, c.pixels);
	}
	// A pane that only draws its edges costs them, not its inside.
	s.asked.clear();
	s.skin->draw3DSunkenPane(nullptr, irr::video::SColor(), true, false, recti(0, 0, 400, 400), nullptr);
	ASSERT_EQ(s.asked.size(), 1u);
	EXPECT_EQ(s.asked[0].pixels, 4u * 800u);
}

// A window left undrawn still answers where its title goes.
TEST(PricedSkin, AnUndrawnWindowKeepsItsAreas)
{
	SPricedSkin s;
	irr::gui::IGUISkin* skin = s.skin;
	const recti rect(10, 10, 300, 200);
	const recti drawn = skin->draw3DWindowBackground(nullptr, true, irr::video::SColor(255, 0, 0, 255), rect);
	s.allow = false;
	const recti undrawn = skin->draw3DWindowBackground(nullptr, true, irr::video::SColor(255, 0, 0, 255), rect);
	EXPECT_EQ(undrawn, drawn);
	EXPECT_EQ(s.asked.size(), 2u);
	// Asked for its client area only, the skin draws nothing: nothing to price.
	recti client;
	skin->draw3DWindowBackground(nullptr, true, irr::video::SColor(), rect, nullptr, &client);
	EXPECT_EQ(s.asked.size(), 2u);
	EXPECT_TRUE(client.isValid());
}
