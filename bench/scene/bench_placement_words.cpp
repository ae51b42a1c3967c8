// A package whose one animation writes its sprite placements with long
// words: every time a frame is shown each word is looked up as the name of
// a class attribute, and a word's number was once read from its whole text
// there too (10.9-13.0 s frames at 340,000 letters). Words past the
// placement word bound now drop their placements; 255 letters is the
// longest shape that plays. One frame
// of PLACEMENTS placements, each word "1" or "" followed by WORD_UNITS
// letters (the file stays below the animation file's 16 MiB), played in a
// loop by OBJECTS animated objects of one level, all in view, together
// showing 8,192 placements, the most all animated objects show. No picture
// is needed: a sprite without one is looked up and then skipped.
//
// Every frame runs the engine's update and render on the null device with
// the device's own clock, so every object steps once its 50 ms are over.
// Prints each frame, then the longest frame after the loading and the peak
// resident memory (VmHWM) on its last lines.
//
// `bench_placement_words [objects placements word_units]`.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/CGameEngine.h"
#include "script/CScriptModule.h"
#include "world/CObjectManager.h"

#include "support/FreshEngine.h"
#include "support/NoAudioDevice.h"

using namespace orv;

namespace {

// Frames at most, loading included; the run also ends a few frames after it.
const int FRAMES = 400;
const int FRAMES_AFTER = 5;

typedef std::chrono::steady_clock Clock;

double peakRssMb()
{
	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void writeAnimation(const bench::CFreshEngine& fresh, unsigned long placements, unsigned long units)
{
	const std::string letters(units, 'n');
	std::ofstream gani(fresh.folder() / "long.gani", std::ios::binary);
	gani << "GANI0001\nSPRITE 1 sprite.png 0 0 8 8 one\nSINGLEDIRECTION\nLOOP\nANI\n";
	for (unsigned long i = 0; i < placements; ++i)
		gani << (i ? " " : "") << '1' << letters << ' ' << letters << ' ' << letters;
	gani << "\nANIEND\n";
}

void writeLevel(const bench::CFreshEngine& fresh, unsigned long objects)
{
	std::ofstream xml(fresh.folder() / "many.xml");
	xml << "<orvlevel version=\"1\"><sceneobjects>";
	for (unsigned long i = 0; i < objects; ++i)
		xml << "<object type=\"animated\" class=\"walker\"><property name=\"x\" type=\"float\" value=\""
			<< 100 + (i % 32) * 20 << "\"/><property name=\"y\" type=\"float\" value=\"" << 100 + (i / 32) * 20
			<< "\"/><property name=\"image\" value=\"long.gani\"/></object>";
	xml << "</sceneobjects></orvlevel>";
}

} // namespace

int main(int argc, char** argv)
{
	const unsigned long objects = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 512;
	const unsigned long placements = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 16;
	const unsigned long units = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 340000;
	bench::withoutAudioDevice();
	bench::CFreshEngine fresh("placement-words");
	writeAnimation(fresh, placements, units);
	writeLevel(fresh, objects);
	CGameEngine* engine = fresh.start();
	if (!engine)
		return 1;
	engine->getClientModule()->load("bool loaded = false;\nvoid Update(SceneObject@+ self, uint t) {"
									" if (!loaded) { loaded = true; Engine.load_level(\"many.xml\"); } }",
		"main");
	engine->setGameRunning(true);

	double longest = 0.0;
	int after = 0;
	for (int frame = 0; frame < FRAMES; ++frame)
	{
		const std::size_t before = CObjectManager::getInstance()->getSceneObjects().size();
		const Clock::time_point start = Clock::now();
		if (!engine->update())
			break;
		engine->render();
		const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
		const std::size_t made = CObjectManager::getInstance()->getSceneObjects().size();
		const bool loading = made != before || made < objects;
		std::printf("frame %d: %.1f ms, %zu objects%s\n", frame, ms, made, loading ? " (loading)" : "");
		std::fflush(stdout);
		if (!loading)
		{
			longest = std::max(longest, ms);
			++after;
		}
		if (after >= FRAMES_AFTER)
			break;
	}
	std::printf("%lu objects, %lu placements of words of %lu letters\n", objects, placements, units);
	std::printf("longest frame after the loading (%d frames): %.1f ms\n", after, longest);
	std::printf("peak resident memory: %.1f MiB\n", peakRssMb());
	return 0;
}
