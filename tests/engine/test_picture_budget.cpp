// Pictures decode and upload as units of the frame's budget, on the engine's
// real frame: a client whose Update spends a stretch of the frame's clock in
// every frame and, in its first, asks for GUI images whose pictures wait.
// The clock is the test's own and moves only as the script spends it, so the
// figures are units and frames, not time.

#include "base/ClientLimits.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "script/api/CGUISourceImage.h"
#include "support/TestPictures.h"
#include "support/engine_fixture.h"

#include <angelscript.h>
#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

using namespace orv;

namespace {

irr::u32 clockMs = 1000;

void spend(irr::u32 ms)
{
	clockMs += ms;
}

const int PICTURES = 6;
const irr::u64 PIXELS = 32 * 32;

// GUI images with a texture, among the GUI's elements.
int shownGuiImages(CGameEngine& e)
{
	int shown = 0;
	for (irr::gui::IGUIElement* element : e.getDevice()->getGUIEnvironment()->getRootGUIElement()->getChildren())
		if (const auto* image = dynamic_cast<gui::CGUISourceImage*>(element))
			shown += image->getImage() != nullptr;
	return shown;
}

TEST(PictureBudget, PicturesAskedInOneFrameStepWithinTheBudgetAndAllShowInTurns)
{
	struct Case
	{
		const char* name;
		// What the Update spends before it asks, in its first frame; every
		// later frame it spends the whole budget.
		irr::u32 spentBeforeAskingMs;
		irr::u64 pixelsAFrame;
		// Pictures a turn at the head of the frame makes.
		int aTurn;
	};
	const irr::u32 frameWorkMs = irr::u32(SClientLimits()[EL_FRAME_WORK_MS]);
	const Case cases[] = {
		{"the budget just not spent: made as they are asked", frameWorkMs - 1, PIXELS / 2, 1},
		{"the budget spent: each waits for a turn of its own", frameWorkMs, PIXELS / 2, 1},
		{"the budget spent: a turn's pixels for exactly one", frameWorkMs, PIXELS, 1},
		{"the budget spent: a turn's pixels for three", frameWorkMs, 3 * PIXELS, 3},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		clockMs = 1000;
		test::SandboxFiles files;
		for (int i = 0; i < PICTURES; ++i)
			files["p" + std::to_string(i) + ".tga"] = test::solidTga(32, 32, {255, 0, 0}, {0, 0, 255});
		test::CEngineSandbox sandbox(
			files, {}, SClientLimits().set(EL_PICTURE_PIXELS_A_FRAME, c.pixelsAFrame), [] { return clockMs; });
		ASSERT_TRUE(sandbox.started());
		CGameEngine& e = *sandbox.engine();
		e.getDevice()->getGUIEnvironment()->clear();
		AngelScript::asIScriptEngine* scripts = e.getScriptManager()->getEngine();
		ASSERT_GE(scripts->RegisterGlobalFunction(
					  "void spend(uint ms)", AngelScript::asFUNCTION(spend), AngelScript::asCALL_CDECL),
			0);
		const std::string update = "bool asked = false;\narray<GUIImage@> shown;\n"
								   "void Update(SceneObject@+ self, uint t) {\n"
								   " if (asked) { spend(" +
			std::to_string(frameWorkMs) + "); return; }\n asked = true; spend(" +
			std::to_string(c.spentBeforeAskingMs) + ");\n for (int i = 0; i < " + std::to_string(PICTURES) +
			"; ++i) shown.insertLast(GUI.create_image(\"p\" + i + \".tga\", vector2di(i, 0)));\n}\n";
		e.getClientModule()->load(update.c_str(), "main");
		e.setGameRunning(true);

		const bool atOnce = c.spentBeforeAskingMs < frameWorkMs;
		ASSERT_TRUE(e.update());
		e.render();
		const CFrameBudget& budget = e.getFrameBudget();
		// Each picture made at once is two units: its decoding and its upload.
		EXPECT_EQ(budget.unitsOf(EFW_PICTURES), atOnce ? 2u * PICTURES : 0u);
		EXPECT_EQ(e.getPictureUploads().waitingCount(), atOnce ? 0u : size_t(PICTURES));
		EXPECT_EQ(shownGuiImages(e), atOnce ? PICTURES : 0);
		if (atOnce)
			continue;

		// The scripts spend the budget ahead of the pictures except in the
		// frames the pictures have the head of: one in four.
		const int mostFrames = 4 * (PICTURES / c.aTurn + 1) + 4;
		int frames = 1;
		for (; frames < mostFrames && e.getPictureUploads().waitingCount() > 0; ++frames)
		{
			const size_t waiting = e.getPictureUploads().waitingCount();
			ASSERT_TRUE(e.update());
			e.render();
			const size_t made = waiting - e.getPictureUploads().waitingCount();
			const bool head = budget.head() == EFW_PICTURES;
			EXPECT_EQ(budget.unitsOf(EFW_PICTURES), head ? 2 * made : 0u) << "frame " << frames;
			if (head)
				EXPECT_EQ(made, std::min<size_t>(waiting, c.aTurn)) << "frame " << frames;
			else
				EXPECT_EQ(made, 0u) << "frame " << frames;
		}
		EXPECT_EQ(e.getPictureUploads().waitingCount(), 0u) << "all made within " << mostFrames << " frames";
		EXPECT_EQ(shownGuiImages(e), PICTURES) << "each GUI image took its texture when it came";
	}
}

} // namespace
