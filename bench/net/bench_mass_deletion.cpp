// A server that deletes what it made: 32,768 objects (the most a server may
// make), then every one of them deleted and 7,232 ids it never made, 40,000
// deletions in all, then a probe object. The engine on
// the null device reads the stream from a loopback peer frame by frame as the
// program does. Printed per order of deletion: the frames and the time from
// the last object made until the probe is there, the longest of those frames,
// and the frames and time the creation took, for scale (the frame that makes
// the last object also deletes what fits in it).
//
// Deleting, like creating, should cost what one object costs: the probe
// arrives some tens of frames after the deletions begin, not thousands.
// Run from a build without sanitizers; a word of an order's name runs that
// order alone.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/FreshEngine.h"
#include "support/InChild.h"
#include "support/LoopbackStream.h"
#include "support/NoAudioDevice.h"
#include "support/PlayUntilProbe.h"
#include "support/ProcessStatus.h"

using namespace orv;
using Clock = std::chrono::steady_clock;

namespace {

// The last of them is LAST_MADE.
const irr::u32 OBJECTS = 32768;
// Those past OBJECTS delete ids never made.
const irr::u32 DELETIONS = 40000;
// Made behind the others and deleted behind them: once it is there, all are made.
const irr::u32 LAST_MADE = bench::PROBE + 1;
// A run that has not ended by then is reported as such.
const double GIVE_UP_SECONDS = 600.0;

struct SFigures
{
	double makingFrames;
	double makingSeconds;
	double deletingFrames;
	double deletingSeconds;
	double longestFrameMs;
	double peakMiB;
	bool ended;
};

struct SOrder
{
	const char* name;
	//! The id deleted n-th, for n from 0 to OBJECTS - 2; LAST_MADE goes last.
	irr::u32 (*deleted)(irr::u32 n);
};

const SOrder Orders[] = {
	// Irrlicht looks for a node from the front of its parent's list: the
	// last made is the farthest.
	{"last made first", [](irr::u32 n) { return OBJECTS - 1 - n; }},
	{"first made first", [](irr::u32 n) { return n + 1; }},
};

SFigures runDeletion(const SOrder& order)
{
	SFigures figures{0, 0, 0, 0, 0, 0, false};
	bench::CFreshEngine fresh("deletion");
	CGameEngine* engine = fresh.start();
	if (!engine)
		return figures;

	bench::CStreamWriter writer;
	writer.add(bench::game2D());
	for (irr::u32 id = 1; id < OBJECTS; ++id)
		writer.add(bench::objectPacket(id));
	writer.add(bench::objectPacket(LAST_MADE));
	for (irr::u32 n = 0; n < OBJECTS; ++n)
	{
		net::packet deletion = net::packet::fromU16(13);
		deletion.append(net::packet::fromU32(n + 1 < OBJECTS ? order.deleted(n) : LAST_MADE));
		writer.add(deletion);
	}
	for (irr::u32 n = OBJECTS; n < DELETIONS; ++n)
	{
		net::packet deletion = net::packet::fromU16(13);
		deletion.append(net::packet::fromU32(OBJECTS + n));
		writer.add(deletion);
	}
	writer.add(bench::objectPacket(bench::PROBE));

	bench::CFloodPeer peer(writer.finish());
	if (!bench::connectTo(*engine, peer))
		return figures;

	const CObjectManager* objects = CObjectManager::getInstance();
	const Clock::time_point start = Clock::now();
	Clock::time_point made;
	bool allMade = false;
	while (bench::millisecondsSince(start) < GIVE_UP_SECONDS * 1000.0)
	{
		const Clock::time_point frame = Clock::now();
		engine->update();
		const bool handled = engine->getLastReceiveWork().packets != 0;
		if (!allMade)
		{
			figures.makingFrames += handled;
			if (objects->getSceneObject(LAST_MADE))
			{
				allMade = true;
				made = Clock::now();
				figures.makingSeconds = bench::millisecondsSince(start) / 1000.0;
			}
			continue;
		}
		figures.longestFrameMs = std::max(figures.longestFrameMs, bench::millisecondsSince(frame));
		figures.deletingFrames += handled;
		if (objects->getSceneObject(bench::PROBE))
		{
			figures.ended = true;
			break;
		}
	}
	if (allMade)
		figures.deletingSeconds = bench::millisecondsSince(made) / 1000.0;
	engine->getSocket()->destroy();
	figures.peakMiB = bench::peakResidentMiB();
	return figures;
}

} // namespace

int main(int argc, char** argv)
{
	bench::withoutAudioDevice();
	std::printf(
		"%u objects made, %u deletions (all of them, then ids never made), then a probe object\n", OBJECTS, DELETIONS);
	std::printf("%-20s %14s %14s %16s %16s %12s %10s\n", "deleted", "making frames", "making s", "deleting frames",
		"deleting s", "longest ms", "peak MiB");
	// The children would print what waits in the buffer again.
	std::fflush(stdout);
	// A word of an order's name picks it: bench_mass_deletion last
	const std::string only = argc > 1 ? argv[1] : "";
	for (const SOrder& order : Orders)
	{
		if (std::string(order.name).find(only) == std::string::npos)
			continue;
		const SFigures f = bench::inChild<SFigures>(
			[&] { return runDeletion(order); }, SFigures{-1, -1, -1, -1, -1, -1, false});
		std::printf("%-20s %14.0f %14.2f %16.0f %16.2f %12.1f %10.1f%s\n", order.name, f.makingFrames, f.makingSeconds,
			f.deletingFrames, f.deletingSeconds, f.longestFrameMs, f.peakMiB,
			f.ended ? "" : "  (probe not there in time)");
		std::fflush(stdout);
	}
	return 0;
}
