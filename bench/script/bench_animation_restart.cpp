// A script that starts its object's animation over and over. Each start
// shows the first frame again, which looks at every word of its sprite
// placements (bench_placement_words); each start is the run's engine work,
// so the run looks at its clock after it (before, 1.55-1.61 s frames at
// 340,000 letters; words of 255 are the longest that now play). One animated
// object plays an animation whose first frame holds 16 placements of words
// of 340,000 letters (the file stays below 16 MiB) and a short second frame
// (an animation of one frame never restarts); from its second frame on the
// client script calls set_animation with the playing animation's name in a
// loop. Every frame runs the engine's update and render on the null device.
// Prints each frame, then the longest frame after the loading and the peak
// resident memory (VmHWM) on its last lines.
//
// `bench_animation_restart [placements word_units]`.

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <ILogger.h>
#include <IrrlichtDevice.h>

#include "engine/CGameEngine.h"
#include "script/CScriptModule.h"

#include "support/AnimatedLevel.h"
#include "support/FreshEngine.h"
#include "support/NoAudioDevice.h"
#include "support/PrintedFrames.h"
#include "support/ProcessStatus.h"

using namespace orv;

namespace {

const int FRAMES = 10;

const char* const CLIENT = "bool loaded = false;\n"
						   "void Update(SceneObject@+ self, uint timeMS) {\n"
						   "  if (!loaded) { loaded = true; Engine.load_level(\"one.xml\"); return; }\n"
						   "  AnimatedSceneObject@ a = cast<AnimatedSceneObject>(Objects.get_scene_object(1));\n"
						   "  if (a is null) return;\n"
						   "  for (uint i = 0; i < 100000; ++i) a.set_animation(\"long.gani\");\n"
						   "}\n";

} // namespace

int main(int argc, char** argv)
{
	const unsigned long placements = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 16;
	const unsigned long units = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 340000;
	bench::withoutAudioDevice();
	bench::CFreshEngine fresh("animation-restart");
	bench::writeLongWordAnimation(fresh, placements, units, "1 0 0\n");
	std::ofstream(fresh.folder() / "one.xml")
		<< "<orvlevel version=\"1\"><sceneobjects><object type=\"animated\" class=\"walker\">"
		   "<property name=\"x\" type=\"float\" value=\"400\"/><property name=\"y\" type=\"float\" value=\"300\"/>"
		   "<property name=\"image\" value=\"long.gani\"/></object></sceneobjects></orvlevel>";
	CGameEngine* engine = fresh.start();
	if (!engine)
		return 1;
	engine->getDevice()->getLogger()->setLogLevel(irr::ELL_WARNING);
	engine->getClientModule()->load(CLIENT, "main");
	engine->setGameRunning(true);

	const double longest = bench::longestFrameFrom(*engine, FRAMES, 2, true);
	std::printf("one object, %lu placements of words of %lu letters\n", placements, units);
	std::printf("longest frame after the loading: %.1f ms\n", longest);
	std::printf("peak resident memory: %.1f MiB\n", bench::peakResidentMiB());
	return 0;
}
