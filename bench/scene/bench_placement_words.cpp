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

#include <cstdio>
#include <cstdlib>

#include "engine/CGameEngine.h"

#include "support/AnimatedLevel.h"
#include "support/FreshEngine.h"
#include "support/NoAudioDevice.h"
#include "support/PrintedFrames.h"
#include "support/ProcessStatus.h"

using namespace orv;

namespace {

// Frames at most, loading included; the run also ends a few frames after it.
const int FRAMES = 400;
const int FRAMES_AFTER = 5;

} // namespace

int main(int argc, char** argv)
{
	const unsigned long objects = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 512;
	const unsigned long placements = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 16;
	const unsigned long units = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 340000;
	bench::withoutAudioDevice();
	bench::CFreshEngine fresh("placement-words");
	bench::writeLongWordAnimation(fresh, placements, units, "");
	bench::writeAnimatedLevel(fresh, objects, "long.gani");
	CGameEngine* engine = fresh.start();
	if (!engine)
		return 1;
	bench::loadAnimatedLevel(*engine);

	const bench::SFramesAfterLoading after = bench::framesAfterLoading(*engine, objects, FRAMES, FRAMES_AFTER);
	std::printf("%lu objects, %lu placements of words of %lu letters\n", objects, placements, units);
	std::printf("longest frame after the loading (%d frames): %.1f ms\n", after.frames, after.longestMs);
	std::printf("peak resident memory: %.1f MiB\n", bench::peakResidentMiB());
	return 0;
}
