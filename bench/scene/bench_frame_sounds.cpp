// A package whose one animation has a frame of a million PLAYSOUND lines,
// all naming one sound: every object that came to the frame walked them all
// (3.3-4.0 s frames); a frame now keeps each file once, none missing, and
// at most the ledger's sounds of a frame. The
// frame loops every 50 ms; OBJECTS animated objects of one level play it,
// all in view (they show no sprite). Without an argument past the objects
// the sound is missing (its source is null, so each line costs a test);
// `device` plays a small WAV on OpenAL's null device, where each line costs
// a look-up in the frame's started sounds.
//
// Every frame runs the engine's update and render with the device's own
// clock, 60 ms after the last one ended (not timed). Prints each frame, then the longest frame after the loading and
// the peak resident memory (VmHWM) on its last lines.
//
// `bench_frame_sounds [objects [device]]`.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/CGameEngine.h"

#include "support/AnimatedLevel.h"
#include "support/FreshEngine.h"
#include "support/PrintedFrames.h"
#include "support/ProcessStatus.h"

using namespace orv;

namespace {

const int FRAMES = 400;
const int FRAMES_AFTER = 5;
// "PLAYSOUND s.wav\n" is 16 bytes: the file stays below 16 MiB.
const unsigned long SOUND_LINES = 1040000;

void put32(std::ofstream& out, std::uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put16(std::ofstream& out, std::uint16_t v)
{
	out.put(static_cast<char>(v & 0xFF));
	out.put(static_cast<char>(v >> 8));
}

// A tenth of a second of silence, 16-bit mono at 22050 Hz.
void writeWav(const bench::CFreshEngine& fresh)
{
	const std::uint32_t samples = 2205;
	std::ofstream wav(fresh.folder() / "s.wav", std::ios::binary);
	wav << "RIFF";
	put32(wav, 36 + samples * 2);
	wav << "WAVEfmt ";
	put32(wav, 16);
	put16(wav, 1);
	put16(wav, 1);
	put32(wav, 22050);
	put32(wav, 22050 * 2);
	put16(wav, 2);
	put16(wav, 16);
	wav << "data";
	put32(wav, samples * 2);
	for (std::uint32_t i = 0; i < samples; ++i)
		put16(wav, 0);
}

void writeAnimation(const bench::CFreshEngine& fresh)
{
	std::ofstream gani(fresh.folder() / "loud.gani", std::ios::binary);
	gani << "GANI0001\nSINGLEDIRECTION\nLOOP\nANI\n";
	for (unsigned long i = 0; i < SOUND_LINES; ++i)
		gani << "PLAYSOUND s.wav\n";
	gani << "none\nANIEND\n";
}

} // namespace

int main(int argc, char** argv)
{
	const unsigned long objects = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
	const bool device = argc > 2 && std::strcmp(argv[2], "device") == 0;
	setenv("ALSOFT_DRIVERS", device ? "null" : "none", 1);
	bench::CFreshEngine fresh("frame-sounds");
	if (device)
		writeWav(fresh);
	writeAnimation(fresh);
	bench::writeAnimatedLevel(fresh, objects, "loud.gani");
	CGameEngine* engine = fresh.start();
	if (!engine)
		return 1;
	bench::loadAnimatedLevel(*engine);

	// Past the frame's 50 ms, so that every object steps in the frame.
	const bench::SFramesAfterLoading after = bench::framesAfterLoading(
		*engine, objects, FRAMES, FRAMES_AFTER, std::chrono::milliseconds(60));
	std::printf("%lu objects, a frame of %lu sounds%s\n", objects, SOUND_LINES, device ? ", played" : ", missing");
	std::printf("longest frame after the loading (%d frames): %.1f ms\n", after.frames, after.longestMs);
	std::printf("peak resident memory: %.1f MiB\n", bench::peakResidentMiB());
	return 0;
}
