// A server that names its downloads with paths of millions of folders: a
// file start (packet 2) whose name fills a frame of the received stream
// (16 MiB) with "a/" again and again, then its end (packet 4). Every name is
// within the server's bounds: a name may fill a whole packet, four such
// transfers fit the transfers' held bytes (65 MiB), and the end of a
// transfer whose folders would not fit the download folders' disk bytes is
// refused. The start weighs its bytes (16 k units), the end 65 units.
// Splitting such a name into its folders took a second and 500 MiB, at the
// start and again at the end (frames of 3.5-6.5 s); a name longer than any
// content name is now refused at its start.
//
// Shapes:
//   ends      four starts of 8 M folders each, then their four ends in a row:
//             the ends arrive in one frame.
//   one end   one start, then its end.
//   short     four starts of 256 k folders each (512 KiB names), then their
//             ends: the same bytes of names in fewer, longer components
//             cost nothing much (a control).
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

const int FRAMES_AFTER = 30;
const double GIVE_UP_SECONDS = 900.0;
// Frames this long are printed as they come, to show where the time goes.
const double SAY_FRAMES_OVER_MS = 500.0;
// A frame of the stream announces at most 16 MiB: the packet's id, the
// transfer's id and kind and the name, with room to spare.
const std::size_t FULL_NAME_BYTES = (std::size_t(16) << 20) - 64;

struct SShape
{
	const char* name;
	irr::u16 transfers;
	//! Bytes of the name, and of each of its components.
	std::size_t nameBytes;
	std::size_t componentBytes;
};

const SShape Shapes[] = {
	{"ends", 4, FULL_NAME_BYTES, 1},
	{"one end", 1, FULL_NAME_BYTES, 1},
	{"short", 4, FULL_NAME_BYTES, 63},
};

//! Components of `componentBytes` letters, each followed by a slash, and a last one of one letter.
std::string folders(std::size_t nameBytes, std::size_t componentBytes)
{
	std::string component(componentBytes, 'a');
	component += '/';
	std::string name;
	name.reserve(nameBytes);
	while (name.size() + component.size() + 1 <= nameBytes)
		name += component;
	name += 'x';
	return name;
}

net::packet fileStart(irr::u16 id, const std::string& name)
{
	net::packet packet = net::packet::fromU16(2);
	packet.append(net::packet::fromU16(id));
	packet.append(net::packet::fromU8(0));
	packet.append(net::packet::fromBytes(
		reinterpret_cast<const irr::u8*>(name.data()), reinterpret_cast<const irr::u8*>(name.data()) + name.size()));
	return packet;
}

net::packet fileEnd(irr::u16 id)
{
	net::packet packet = net::packet::fromU16(4);
	packet.append(net::packet::fromU16(id));
	return packet;
}

bench::SProbeFigures run(const SShape& shape)
{
	bench::CFreshEngine fresh("download-paths");
	CGameEngine* engine = fresh.start();
	if (!engine)
		return bench::SProbeFigures{0, 0, 0, 0, 0, false};

	bench::CStreamWriter writer;
	writer.add(bench::game2D());
	{
		const std::string name = folders(shape.nameBytes, shape.componentBytes);
		for (irr::u16 id = 1; id <= shape.transfers; ++id)
			writer.add(fileStart(id, name));
	}
	for (irr::u16 id = 1; id <= shape.transfers; ++id)
		writer.add(fileEnd(id));
	writer.add(bench::objectPacket(bench::PROBE));

	return bench::playUntilProbe(*engine, writer.finish(), FRAMES_AFTER, GIVE_UP_SECONDS, SAY_FRAMES_OVER_MS);
}

} // namespace

int main(int argc, char** argv)
{
	bench::withoutAudioDevice();
	std::printf("downloads named by paths of many folders, a name of up to %zu bytes\n", FULL_NAME_BYTES);
	std::printf("%-10s %9s %10s %10s %10s %10s %13s %10s %10s\n", "shape", "transfers", "name B", "component", "frames",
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
		std::printf("%-10s %9u %10zu %10zu %10.0f %10.2f %13.1f %10.1f %10.1f%s\n", shape.name,
			static_cast<unsigned>(shape.transfers), shape.nameBytes, shape.componentBytes, f.receivingFrames,
			f.receivingSeconds, f.longestReceivingMs, f.longestAfterMs, f.peakMiB,
			f.ended ? "" : "  (probe not there in time)");
		std::fflush(stdout);
		longest = std::max({longest, f.longestReceivingMs, f.longestAfterMs});
		peak = std::max(peak, f.peakMiB);
	}
	std::printf("longest frame after loading: %.1f ms\n", longest);
	std::printf("peak resident (VmHWM): %.1f MiB\n", peak);
	return 0;
}
