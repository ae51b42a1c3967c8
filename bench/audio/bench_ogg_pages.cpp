// What an Ogg sound of the costliest page shapes takes to come, through the
// engine's own path (the file read whole, the decoder made, the sound
// started), before and after its pages are walked for the ledger's sound
// rows: chained links (Tremor recurses once a link and keeps each link's
// setup), empty pages by the million, and places that start as a page does
// but fail their check. "Before" runs the same engine with those rows taken
// away. Prints, per shape, the milliseconds of the frame's sound, the peak
// resident memory (VmHWM) of the started engine's process and what came of it; each run is a
// child of its own with a fresh engine on the null device.
//
// The attack's own generator of the chained file is oggchain.py beside this
// file; the shapes here are made in memory from tiny_link.ogg.

#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "AudioTestSupport.h"
#include "audio/CMemorySource.h"
#include "audio/IAudioSource.h"
#include "audio/OggPageWalk.h"
#include "engine/CGameEngine.h"
#include "support/FreshEngine.h"
#include "support/InChild.h"
#include "support/ProcessStatus.h"

using namespace orv;
using test::Bytes;

namespace {

typedef std::chrono::steady_clock Clock;
const unsigned TIME_LIMIT_SECONDS = 120;

Bytes tinyLink()
{
	return test::readFixture("tiny_link.ogg");
}

// Claims 255 full segments after it and fails its CRC.
Bytes brokenPages(int count)
{
	const Bytes one = tinyLink();
	const std::vector<Bytes> pages = test::splitOggPages(one);
	Bytes out;
	for (size_t i = 0; i < 2; ++i)
		out.insert(out.end(), pages[i].begin(), pages[i].end());
	Bytes broken = test::brokenOggPage(255);
	broken.resize(300, 0);
	for (int i = 0; i < count; ++i)
		out.insert(out.end(), broken.begin(), broken.end());
	// The last claim is wholly in the file.
	out.resize(out.size() + 65536, 0);
	for (size_t i = 2; i < pages.size(); ++i)
		out.insert(out.end(), pages[i].begin(), pages[i].end());
	return out;
}

struct SShape
{
	const char* name;
	Bytes (*make)();
};

const SShape SHAPES[] = {
	{"30,000 links of 2.4 KB", [] { return test::chainOgg(tinyLink(), 30000); }},
	{"16 links (the bound)", [] { return test::chainOgg(tinyLink(), 16); }},
	{"17 links", [] { return test::chainOgg(tinyLink(), 17); }},
	{"65,536 pages (the bound)", [] { return test::oggWithPages(tinyLink(), 65536); }},
	{"3.1 M empty pages (80 MiB)",
		[] { return test::oggWithPages(tinyLink(), int((limitOf(EL_SOUND_FILE_BYTES) - 4096) / 27)); }},
	{"16 broken pages (the bound)", [] { return brokenPages(16); }},
	{"20,000 broken pages of 64 KiB claims", [] { return brokenPages(20000); }},
};

struct SFigures
{
	double ms;
	double peakMiB;
	int outcome; // 1 played, 0 refused
};

SFigures run(const SShape& shape, bool bounded, int& status)
{
	std::fflush(stdout);
	return bench::inChild(
		[&]() {
			std::freopen("/dev/null", "w", stdout);
			std::freopen("/dev/null", "w", stderr);
			alarm(TIME_LIMIT_SECONDS);
			bench::CFreshEngine fresh("ogg-pages");
			{
				const Bytes bytes = shape.make();
				std::ofstream((fresh.folder() / "s.ogg").string(), std::ios::binary)
					.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
			}
			SClientLimits limits;
			if (!bounded)
				limits.set(EL_SOUND_LINKS, ~irr::u64(0))
					.set(EL_SOUND_PAGES, ~irr::u64(0))
					.set(EL_SOUND_BROKEN_PAGES, ~irr::u64(0));
			CGameEngine* engine = fresh.start(limits);
			if (!engine)
				return SFigures{-1, -1, -1};
			// The peak from here on: the shape's making is not the engine's.
			std::ofstream("/proc/self/clear_refs") << "5";
			const Clock::time_point start = Clock::now();
			audio::IAudioSource* sound = engine->getSound("s.ogg");
			if (sound)
				sound->play();
			const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
			return SFigures{ms, bench::statusKiB("VmHWM:") / 1024.0, sound ? 1 : 0};
		},
		SFigures{-1, -1, -1}, &status);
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
	std::printf("  %-7s %9.1f ms %8.1f MiB VmHWM  %s\n", when, f.ms, f.peakMiB, f.outcome ? "played" : "refused");
}

// The walk alone over the whole file of 30,000 links, every count let pass:
// its cost on the largest files that are within the bounds.
void walkWhole()
{
	const Bytes bytes = test::chainOgg(tinyLink(), 30000);
	audio::CMemorySource source(bytes.data(), static_cast<int>(bytes.size()));
	audio::SOggPageBounds all;
	all.links = all.pages = all.brokenPages = ~irr::u64(0);
	audio::SOggPageCount count;
	const Clock::time_point start = Clock::now();
	const std::clock_t processorStart = std::clock();
	audio::walkOggPages(&source, all, count);
	const double processorMs = 1000.0 * double(std::clock() - processorStart) / CLOCKS_PER_SEC;
	const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
	std::printf("walk of %.1f MB (%llu pages, %llu links), nothing refused: %.1f ms (%.1f ms of processor time)\n",
		bytes.size() / 1e6, static_cast<unsigned long long>(count.pages), static_cast<unsigned long long>(count.links),
		ms, processorMs);
}

} // namespace

int main(int argc, char** argv)
{
	// "walk": the walk's own figure alone.
	if (argc > 1 && std::strcmp(argv[1], "walk") == 0)
	{
		walkWhole();
		return 0;
	}
	std::printf("an Ogg sound's frame, through getSound and play (before: no sound page rows; after: the ledger)\n");
	for (const SShape& shape : SHAPES)
	{
		std::printf("%s\n", shape.name);
		int status = 0;
		const SFigures before = run(shape, false, status);
		print("before", before, status);
		const SFigures after = run(shape, true, status);
		print("after", after, status);
	}
	walkWhole();
	return 0;
}
