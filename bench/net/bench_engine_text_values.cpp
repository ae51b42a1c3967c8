// A server that gives objects' engine attributes long text values: the
// motion attributes (ids 7 to 12, velocity, force, torque, rotation) set by a
// sync packet (15) to texts of 65,536 bytes, zeros or "0." and zeros, which
// read as the 0 that a still body has, so the sync of the object from its
// body keeps them and reads them again: once a frame, and once for every
// sync packet that names the object. Every value is within the server's
// bounds: a text of 64 KiB, all texts held within 32 MiB.
//
// Shapes:
//   frame         42 objects with six values of "0." and zeros each (252
//                 values, 31.5 MiB held), then nothing more: the frames
//                 that follow.
//   packets       one object with six values of "0." and zeros, then 16,384
//                 sync packets that name only the object (6 bytes, one unit
//                 of received work each).
//   one value     one object with one value of zeros (velocity x), then the
//                 same packets.
//   one fraction  the same with "0." and zeros, which the stream copies
//                 digit by digit before it converts them.
// A frame takes at most 16,384 packets, so each shape's packets arrive in
// one frame.
// Printed per shape: the frames from the first received packet until the
// probe object that follows the stream is there, the longest of them, the
// longest of the 30 frames after the probe, and the peak resident memory
// (VmHWM). Run from a Release build; a word of a shape's name runs it alone.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/FreshEngine.h"
#include "support/InChild.h"
#include "support/LoopbackStream.h"
#include "support/NoAudioDevice.h"
#include "support/PlayUntilProbe.h"

using namespace orv;

namespace {

const irr::u32 TEXT_BYTES = 65536;
const int FRAMES_AFTER = 30;
const double GIVE_UP_SECONDS = 900.0;

struct SShape
{
	const char* name;
	irr::u32 objects;
	irr::u8 values;
	irr::u32 syncPackets;
	//! The text's head: the rest are zeros.
	const char* head;
};

const SShape Shapes[] = {
	{"frame", 42, 6, 0, "0."},
	{"packets", 1, 6, 16384, "0."},
	{"one value", 1, 1, 16384, "0"},
	{"one fraction", 1, 1, 16384, "0."},
};

//! A sync packet giving the first `values` motion attributes a text of zeros each.
net::packet zeroTexts(irr::u32 id, irr::u8 values, const std::string& head)
{
	const std::string zeros = head + std::string(TEXT_BYTES - head.size(), '0');
	net::packet packet = net::packet::fromU16(15);
	packet.append(net::packet::fromU32(id));
	for (irr::u8 v = 0; v < values; ++v)
	{
		packet.append(net::packet::fromU8(static_cast<irr::u8>(7 + v)));
		packet.append(net::packet::fromU8(5));
		packet.append(net::packet::fromU8(4));
		packet.append(net::packet::fromU32(TEXT_BYTES));
		packet.append(net::packet::fromBytes(reinterpret_cast<const irr::u8*>(zeros.data()),
			reinterpret_cast<const irr::u8*>(zeros.data()) + zeros.size()));
	}
	return packet;
}

bench::SProbeFigures run(const SShape& shape)
{
	bench::CFreshEngine fresh("engine-texts");
	CGameEngine* engine = fresh.start();
	if (!engine)
		return bench::SProbeFigures{0, 0, 0, 0, 0, false};

	bench::CStreamWriter writer;
	writer.add(bench::game2D());
	for (irr::u32 id = 1; id <= shape.objects; ++id)
	{
		writer.add(bench::objectPacket(id));
		writer.add(zeroTexts(id, shape.values, shape.head));
	}
	for (irr::u32 n = 0; n < shape.syncPackets; ++n)
	{
		net::packet sync = net::packet::fromU16(15);
		sync.append(net::packet::fromU32(1));
		writer.add(sync);
	}
	writer.add(bench::objectPacket(bench::PROBE));

	return bench::playUntilProbe(*engine, writer.finish(), FRAMES_AFTER, GIVE_UP_SECONDS);
}

} // namespace

int main(int argc, char** argv)
{
	bench::withoutAudioDevice();
	std::printf("engine attributes as texts of %u zeros, kept by the sync from a still body\n", TEXT_BYTES);
	std::printf("%-10s %8s %7s %8s %10s %10s %13s %10s %10s\n", "shape", "objects", "values", "syncs", "frames",
		"seconds", "longest ms", "after ms", "peak MiB");
	std::fflush(stdout);
	const std::string only = argc > 1 ? argv[1] : "";
	double longest = 0.0;
	double peak = 0.0;
	for (const SShape& shape : Shapes)
	{
		if (std::string(shape.name).find(only) == std::string::npos)
			continue;
		const bench::SProbeFigures f = bench::inChild<bench::SProbeFigures>(
			[&] { return run(shape); }, bench::SProbeFigures{-1, -1, -1, -1, -1, false});
		std::printf("%-10s %8u %7u %8u %10.0f %10.2f %13.1f %10.1f %10.1f%s\n", shape.name, shape.objects,
			static_cast<unsigned>(shape.values), shape.syncPackets, f.receivingFrames, f.receivingSeconds,
			f.longestReceivingMs, f.longestAfterMs, f.peakMiB, f.ended ? "" : "  (probe not there in time)");
		std::fflush(stdout);
		longest = std::max({longest, f.longestReceivingMs, f.longestAfterMs});
		peak = std::max(peak, f.peakMiB);
	}
	std::printf("longest frame after loading: %.1f ms\n", longest);
	std::printf("peak resident (VmHWM): %.1f MiB\n", peak);
	return 0;
}
