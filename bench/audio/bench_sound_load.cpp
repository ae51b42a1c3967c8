// The frame that loads one sound of the largest file a sound may be, through
// the engine's own path (getSound, then play): the file read whole, its
// source made, the first blocks decoded. "Before" reads the file whole and
// hands a copy to the audio manager, as the engine did; "after" is getSound
// itself, the file read once into the memory its source plays from. Shapes:
// a wave file of silence, and a file of zeros named .ogg (walked to its end
// and refused). Prints, per shape, the frame's milliseconds, the peak
// resident memory (VmHWM) counted from the engine's start, the bytes the
// sounds' memory sources hold and what the sound total counts; each run is a
// child of its own with a fresh engine on the null device.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "audio/CMemorySource.h"
#include "audio/IAudioManager.h"
#include "audio/IAudioSource.h"
#include "engine/CGameEngine.h"
#include "support/FreshEngine.h"
#include "support/InChild.h"
#include "support/ProcessStatus.h"

using namespace orv;

namespace {

typedef std::chrono::steady_clock Clock;
const unsigned TIME_LIMIT_SECONDS = 120;

void putU32(std::vector<char>& out, size_t at, irr::u32 value)
{
	for (int i = 0; i < 4; ++i)
		out[at + i] = static_cast<char>(value >> (8 * i));
}

// 16-bit mono at 22,050 Hz, silent, `bytes` long in all.
std::vector<char> silentWave(size_t bytes)
{
	std::vector<char> out(bytes, 0);
	const char header[] = "RIFF----WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0data----";
	std::memcpy(out.data(), header, 44);
	putU32(out, 4, static_cast<irr::u32>(bytes - 8));
	putU32(out, 40, static_cast<irr::u32>((bytes - 44) & ~size_t(1)));
	return out;
}

std::vector<char> zeros(size_t bytes)
{
	return std::vector<char>(bytes, 0);
}

struct SShape
{
	const char* name;
	const char* file;
	std::vector<char> (*make)(size_t);
};

const SShape SHAPES[] = {
	{"silent wave file at the sound file bound", "s.wav", silentWave},
	{"zeros named .ogg at the sound file bound", "s.ogg", zeros},
};

struct SFigures
{
	double ms;
	double peakMiB;
	double heldMiB;
	double countedMiB;
	int outcome;
};

// The engine's path before: the file read whole, then copied by the audio
// manager into a memory source of its own.
audio::IAudioSource* loadAsBefore(CGameEngine* engine, const std::string& path, const char* file)
{
	std::vector<char> data;
	{
		std::ifstream in(path, std::ios::binary | std::ios::ate);
		data.reserve(static_cast<size_t>(in.tellg()));
		data.resize(data.capacity());
		in.seekg(0);
		in.read(data.data(), static_cast<std::streamsize>(data.size()));
	}
	const char* extension = std::strrchr(file, '.') + 1;
	return engine->getAudioManager()->createFromMemory(file, data.data(), static_cast<int>(data.size()), extension);
}

SFigures run(const SShape& shape, bool before, int& status)
{
	std::fflush(stdout);
	return bench::inChild(
		[&]() {
			std::freopen("/dev/null", "w", stdout);
			std::freopen("/dev/null", "w", stderr);
			alarm(TIME_LIMIT_SECONDS);
			bench::CFreshEngine fresh("sound-load");
			const std::string path = (fresh.folder() / shape.file).string();
			{
				const std::vector<char> bytes = shape.make(limitOf(EL_SOUND_FILE_BYTES));
				std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
			}
			CGameEngine* engine = fresh.start();
			if (!engine || !engine->getAudioManager())
				return SFigures{-1, -1, -1, -1, -1};
			// The peak from here on: the file's making is not the engine's.
			std::ofstream("/proc/self/clear_refs") << "5";
			const Clock::time_point start = Clock::now();
			audio::IAudioSource* sound = before ? loadAsBefore(engine, path, shape.file) : engine->getSound(shape.file);
			if (sound)
				sound->play();
			const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
			return SFigures{ms, bench::statusKiB("VmHWM:") / 1024.0,
				audio::CMemorySource::getAllHeldBytes() / 1048576.0, engine->getSoundMemory().getHeld() / 1048576.0,
				sound ? 1 : 0};
		},
		SFigures{-1, -1, -1, -1, -1}, &status);
}

void print(const char* when, const SFigures& f, int status)
{
	if (f.outcome < 0)
	{
		if (WIFSIGNALED(status))
			std::printf("  %-7s ended by signal %d (%s)\n", when, WTERMSIG(status), strsignal(WTERMSIG(status)));
		else
			std::printf("  %-7s failed (status %d)\n", when, status);
		return;
	}
	std::printf("  %-7s %8.1f ms frame %8.1f MiB VmHWM %6.1f MiB held by sources %6.1f MiB counted  %s\n", when, f.ms,
		f.peakMiB, f.heldMiB, f.countedMiB, f.outcome ? "played" : "refused");
}

} // namespace

int main()
{
	std::printf("one sound of %llu bytes, its frame through getSound and play (before: read whole, then copied)\n",
		static_cast<unsigned long long>(limitOf(EL_SOUND_FILE_BYTES)));
	for (const SShape& shape : SHAPES)
	{
		std::printf("%s\n", shape.name);
		int status = 0;
		print("before", run(shape, true, status), status);
		print("after", run(shape, false, status), status);
	}
	return 0;
}
