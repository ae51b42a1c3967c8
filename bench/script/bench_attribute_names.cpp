// A script that asks an object, again and again, for an attribute whose
// long name shares all but its last character with one the object holds.
// Each look-up compares the two names in full, and nothing of it counts as
// the script's work, so the run meets its clock only every so many lines.
// The object is made by a level; the client script gives it the attribute
// (a name of NAME_UNITS characters) in its first Update and asks for the
// other name in a loop from the second on, every frame. Every frame goes
// through the engine's own update on the null device; prints each frame,
// then the longest frame after the set-up and the peak resident memory on
// its last lines.
//
// `bench_attribute_names [units]` sets the name's length (default 8 Mi).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <ILogger.h>
#include <IrrlichtDevice.h>

#include "engine/CGameEngine.h"
#include "script/CScriptModule.h"

#include "support/FreshEngine.h"
#include "support/NoAudioDevice.h"
#include "support/PrintedFrames.h"
#include "support/ProcessStatus.h"

using namespace orv;

namespace {

const int FRAMES = 12;

std::string clientScript(unsigned long units)
{
	return "string held; string asked; uint frames = 0;\n"
		   "bool loaded = false;\n"
		   "void Update(SceneObject@+ self, uint timeMS) {\n"
		   "  if (!loaded) { loaded = true; Engine.load_level(\"one.xml\"); return; }\n"
		   "  SceneObject@ o = Objects.get_scene_object(1);\n"
		   "  if (o is null) return;\n"
		   "  frames++;\n"
		   "  if (frames == 1) {\n"
		   "    string s = \"n\";\n"
		   "    while (s.size() * 2 <= " +
		std::to_string(units) +
		") s += s;\n"
		"    held = s + \"a\"; asked = s + \"b\";\n"
		"    o.set_attribute(held, int64(1));\n    Engine.log(\"held: \" + int(o.get_attribute_int(held)));\n"
		"    return;\n"
		"  }\n"
		"  int64 sum = 0;\n"
		"  for (uint i = 0; i < 1000000; ++i) sum += o.get_attribute_int(asked);\n"
		"}\n";
}

} // namespace

int main(int argc, char** argv)
{
	const unsigned long units = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : (8ul << 20);
	bench::withoutAudioDevice();
	bench::CFreshEngine fresh("attribute-names");
	std::ofstream(fresh.folder() / "one.xml")
		<< "<orvlevel version=\"1\"><sceneobjects><object class=\"thing\"/></sceneobjects></orvlevel>";
	CGameEngine* engine = fresh.start();
	if (!engine)
		return 1;
	engine->getDevice()->getLogger()->setLogLevel(irr::ELL_INFORMATION);
	engine->getClientModule()->load(clientScript(units).c_str(), "main");
	engine->setGameRunning(true);

	const double longest = bench::longestFrameFrom(*engine, FRAMES, 3, false);
	std::printf("name of %lu characters\n", units);
	std::printf("longest frame after the set-up: %.1f ms\n", longest);
	std::printf("peak resident memory: %.1f MiB\n", bench::peakResidentMiB());
	return 0;
}
