// What a hostile server's floods cost the client: for each, the engine on the null device reads the
// flood from a loopback peer, frame by frame as the program does, until a probe packet sent behind
// it has been handled. Printed per flood: the bytes on the wire, the frames that handled packets,
// the longest frame, the time until the probe, and the peak memory of a process that ran nothing
// else (each flood runs in a child), beside what it held before the flood.
//
// Run from a build without sanitizers. The online frame of a busy world is bench_online_frame's.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "net/CSocket.h"
#include "support/FreshEngine.h"
#include "support/InChild.h"
#include "support/LoopbackStream.h"
#include "support/NoAudioDevice.h"

using namespace orv;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// A flood that has not ended by then is reported as such.
const double GIVE_UP_SECONDS = 120.0;

// Appends the parts in order into one packet, so a packet's u16 id can go first and its fields
// follow, as in the probe packets below.
net::packet bytesOf(std::initializer_list<net::packet> parts)
{
	net::packet all;
	for (const net::packet& part : parts)
		all.append(part);
	return all;
}

net::packet text(const std::string& value)
{
	return net::packet::fromText(value.c_str());
}

// The temporary string holds the `count` bytes of `c` only until fromBytes has taken them from it.
net::packet filled(std::size_t count, char c)
{
	const std::string bytes(count, c);
	return net::packet::fromBytes(
		reinterpret_cast<const irr::u8*>(bytes.data()), reinterpret_cast<const irr::u8*>(bytes.data()) + bytes.size());
}

// runFlood returns these all zero with ended false when the engine or the connection does not
// start, and main gives inChild one of -1s with ended false beside the run, so a row of zeros or
// -1s measured nothing.
struct SFigures
{
	double wireBytes;
	double frames;
	double longestFrameMs;
	double seconds;
	double peakRssMb;
	//! Before the flood: the engine started and the stream made.
	double startRssMb;
	bool ended;
};

struct SFlood
{
	const char* name;
	//! Whether the game phase starts before the flood.
	bool gamePhase;
	// Appends the flood's packets to the stream, after the optional game-phase packet and before
	// the probe.
	std::function<void(bench::CStreamWriter&)> write;
};

double millisecondsSince(Clock::time_point start)
{
	return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Builds the whole stream before connecting, then calls update once per frame until the probe file
// exists or GIVE_UP_SECONDS pass.
SFigures runFlood(const SFlood& flood)
{
	bench::CFreshEngine fresh("flood");
	// The font and the window the program ships with: they decide what a message box costs.
	fs::create_directories(fresh.folder() / "fonts");
	fs::create_directories(fresh.folder() / "images" / "downloads");
	fs::create_directories(fresh.folder() / "ani");
	std::error_code ignored;
	// With an error_code the copy does not throw: without that font on the machine the run goes on
	// without the file.
	fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fresh.folder() / "fonts/DejaVuSans.ttf", ignored);
	// Written before fresh.start(), so the settings file is already in the folder when the engine
	// starts.
	if (std::FILE* settings = std::fopen((fresh.folder() / "settings.ini").c_str(), "w"))
	{
		std::fputs(
			"[Font]\ndefault = DejaVuSans.ttf\ndefault_size = 14\n[Window]\nheight = 600\nwidth = 800\n", settings);
		std::fclose(settings);
	}
	CGameEngine* engine = fresh.start();
	if (!engine)
		return SFigures{};

	bench::CStreamWriter writer;
	if (flood.gamePhase)
		writer.add(bytesOf({net::packet::fromU16(5), text("2D")}));
	flood.write(writer);
	// The probe: a file no bound of a flood stands in the way of.
	writer.add(bytesOf({net::packet::fromU16(2), net::packet::fromU16(0xFFFF), net::packet::fromU8(0), text("probe")}));
	// Packet 2 opened transfer 0xFFFF under the name "probe" and packet 4 ends that same id; the
	// loop watches for images/downloads/probe, so the flood counts as handled only once that file
	// appears.
	writer.add(bytesOf({net::packet::fromU16(4), net::packet::fromU16(0xFFFF)}));
	const fs::path probe = fresh.folder() / "images" / "downloads" / "probe";
	// A reference into the writer, which lives until runFlood returns, so the peer below serves
	// bytes that stay valid.
	const std::vector<irr::u8>& stream = writer.finish();
	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	// On Linux ru_maxrss is in kilobytes, so /1024 gives megabytes; taken after the stream is
	// built, this high-water mark already includes the stream held in memory.
	const double startRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;

	bench::CFloodPeer peer(stream);
	net::CSocket* socket = engine->getSocket();
	// A nonzero result from either step ends the run with an all-zero SFigures.
	if (socket->init("127.0.0.1", std::to_string(peer.port()).c_str()) != 0 || socket->connect() != 0)
		return SFigures{};
	engine->setOnline(true);

	SFigures figures{static_cast<double>(stream.size()), 0, 0, 0, 0, startRssMb, false};
	const Clock::time_point start = Clock::now();
	// The limit is checked only between frames, so one long update can carry the run past
	// GIVE_UP_SECONDS.
	while (millisecondsSince(start) < GIVE_UP_SECONDS * 1000.0)
	{
		const Clock::time_point frame = Clock::now();
		engine->update();
		figures.longestFrameMs = std::max(figures.longestFrameMs, millisecondsSince(frame));
		// The bool adds 1 or 0: only frames whose receive work handled at least one packet are
		// counted.
		figures.frames += engine->getLastReceiveWork().packets != 0;
		// Checked after every update; with the error_code, a failed check reads as not there yet.
		if (fs::exists(probe, ignored))
		{
			figures.ended = true;
			break;
		}
	}
	figures.seconds = millisecondsSince(start) / 1000.0;
	getrusage(RUSAGE_SELF, &usage);
	// Each flood runs in its own child, so this high-water mark belongs to this flood and the
	// engine start alone.
	figures.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
	socket->destroy();
	return figures;
}

// Packet 8: a u8 length of the class name, the name, the u16 attribute id and the attribute name;
// for "wide" the length byte is 4. The cast keeps only the low byte, so a name of more than 255
// bytes gets a wrong length.
net::packet classAttribute(const std::string& className, irr::u16 id, const std::string& name)
{
	return bytesOf({net::packet::fromU16(8), net::packet::fromU8(static_cast<irr::u8>(className.size())),
		text(className), net::packet::fromU16(id), text(name)});
}

// Packet 12: u32 id, a zero byte, then the class name, which is empty by default.
net::packet object(irr::u32 id, const std::string& className = "")
{
	return bytesOf({net::packet::fromU16(12), net::packet::fromU32(id), net::packet::fromU8(0), text(className)});
}

net::packet withId(irr::u16 packetId, std::initializer_list<net::packet> fields)
{
	net::packet packet = net::packet::fromU16(packetId);
	for (const net::packet& field : fields)
		packet.append(field);
	return packet;
}

// Adds whole one-line functions f0, f1, … until the size reaches `bytes`, so the text ends at most
// one line past it.
std::string plainCode(std::size_t bytes)
{
	std::string code;
	for (int i = 0; code.size() < bytes; ++i)
		code += "int f" + std::to_string(i) + "(int a) { int b = a * 2 + 1; if (b > 3) b -= a; return b; }\n";
	return code;
}

//! Each kind to its bound and past it, the open transfers holding their 256 MiB before they end.
void everyBound(bench::CStreamWriter& w)
{
	for (int i = 0; i < 4200; ++i)
		w.add(withId(7, {text("c" + std::to_string(i))}));
	for (int i = 0; i < 1100; ++i)
		w.add(classAttribute("c1", static_cast<irr::u16>(i), std::string(240, 'a') + std::to_string(i)));
	// Only the first 200 of the 40,000 objects get class c1, whose 1,100 long attributes were sent
	// just before.
	for (irr::u32 id = 1; id <= 40000; ++id)
		w.add(object(id, id <= 200 ? "c1" : ""));
	for (irr::u16 id = 0; id < 5000; ++id)
		w.add(withId(10, {net::packet::fromU16(id), text("s" + std::to_string(id))}));
	for (irr::u16 id = 0; id < 300; ++id)
		w.add(withId(11,
			{net::packet::fromU16(id), net::packet::fromU8(5), net::packet::fromU8(4), net::packet::fromU32(65536),
				filled(65536, 'T')}));
	// i % 40000 + 1 cycles over ids 1 to 40,000, so the 100,000 packets 18 reach every object made
	// above, each two or three times.
	for (irr::u32 i = 0; i < 100000; ++i)
		w.add(withId(18, {net::packet::fromU32(i % 40000 + 1), net::packet::fromU8(0), net::packet::fromFloat(1.0f)}));
	for (irr::u32 id = 1; id <= 1100; ++id)
		w.add(withId(16, {net::packet::fromU32(id), text("int x; void Created(SceneObject@+ self) { x = 1; }")}));
	// Code of 1,000,002 bytes, a comment line, sent below for each of the classes c2 to c7.
	const std::string code = "//" + std::string(1000000, 'x');
	// The u8 before each name is the digits of i plus one, which is 2 for every one of "c2" to
	// "c7", the length of the name.
	for (int i = 2; i < 8; ++i)
		w.add(withId(9,
			{net::packet::fromU8(static_cast<irr::u8>(std::to_string(i).size() + 1)), text("c" + std::to_string(i)),
				text(code)}));
	for (int i = 0; i < 50; ++i)
		w.add(withId(1, {filled(100000, 'E')}));
	const net::packet piece = filled(60000, 'F');
	// Each of the five transfers gets 1,100 pieces of 60,000 bytes, 66,000,000 bytes each.
	for (irr::u16 id = 1; id <= 5; ++id)
	{
		w.add(withId(2, {net::packet::fromU16(id), net::packet::fromU8(0), text("f" + std::to_string(id) + ".png")}));
		for (int i = 0; i < 1100; ++i)
			w.add(withId(3, {net::packet::fromU16(id), piece}));
	}
	// Packet 4 for the files comes only after all five are opened and filled, so all five stay
	// open together until the end.
	for (irr::u16 id = 1; id <= 5; ++id)
		w.add(withId(4, {net::packet::fromU16(id)}));
}

void errorText(bench::CStreamWriter& w)
{
	// One packet 1 whose text is 16,000,000 bytes of 'A'.
	w.add(withId(1, {filled(16000000, 'A')}));
}

// Each entry's stream ends with the probe file that runFlood appends; the bool says whether packet
// 5 comes before the flood.
const SFlood Floods[] = {
	{"error text of 16 MB, login phase", false, errorText},
	{"error text of 16 MB, game phase", true, errorText},
	{"10,000 error texts", true,
		[](bench::CStreamWriter& w) {
			for (int i = 0; i < 10000; ++i)
				w.add(withId(1, {text("error " + std::to_string(i))}));
		}},
	{"100,000 classes", true,
		[](bench::CStreamWriter& w) {
			for (int i = 0; i < 100000; ++i)
				w.add(withId(7, {text("c" + std::to_string(i))}));
		}},
	{"100,000 attributes of one class", true,
		[](bench::CStreamWriter& w) {
			w.add(withId(7, {text("wide")}));
			for (int i = 0; i < 100000; ++i)
				w.add(classAttribute("wide", static_cast<irr::u16>(i), "a" + std::to_string(i)));
		}},
	{"100,000 server attributes", true,
		[](bench::CStreamWriter& w) {
			for (int i = 0; i < 100000; ++i)
				w.add(withId(10, {net::packet::fromU16(static_cast<irr::u16>(i)), text("s" + std::to_string(i))}));
		}},
	{"200,000 objects", true,
		[](bench::CStreamWriter& w) {
			for (irr::u32 id = 1; id <= 200000; ++id)
				w.add(object(id));
		}},
	{"2,000 objects of a class of 1,024 long attribute names", true,
		[](bench::CStreamWriter& w) {
			w.add(withId(7, {text("heavy")}));
			for (int i = 0; i < 1024; ++i)
				w.add(classAttribute("heavy", static_cast<irr::u16>(i), std::string(240, 'a') + std::to_string(i)));
			for (irr::u32 id = 1; id <= 2000; ++id)
				w.add(object(id, "heavy"));
		}},
	{"100,000 shapes on 1,000 objects at one place", true,
		[](bench::CStreamWriter& w) {
			for (irr::u32 id = 1; id <= 1000; ++id)
				w.add(object(id));
			// i % 1000 + 1 gives each of the 1,000 objects 100 packets 18 with the same values.
			for (irr::u32 i = 0; i < 100000; ++i)
				w.add(withId(
					18, {net::packet::fromU32(i % 1000 + 1), net::packet::fromU8(0), net::packet::fromFloat(1.0f)}));
		}},
	{"5,000 objects with code of their own", true,
		[](bench::CStreamWriter& w) {
			for (irr::u32 id = 1; id <= 5000; ++id)
				w.add(object(id));
			for (irr::u32 id = 1; id <= 5000; ++id)
				w.add(
					withId(16, {net::packet::fromU32(id), text("int x; void Created(SceneObject@+ self) { x = 1; }")}));
		}},
	{"200 client scripts of 64 KiB", true,
		[](bench::CStreamWriter& w) {
			const std::string code = plainCode(65536);
			for (int i = 0; i < 200; ++i)
				w.add(withId(6, {text(code)}));
		}},
	{"300 text values of 64 KiB", true,
		[](bench::CStreamWriter& w) {
			for (irr::u16 id = 0; id < 300; ++id)
				w.add(withId(10, {net::packet::fromU16(id), text("t" + std::to_string(id))}));
			for (irr::u16 id = 0; id < 300; ++id)
				w.add(withId(11,
					{net::packet::fromU16(id), net::packet::fromU8(5), net::packet::fromU8(4),
						net::packet::fromU32(65536), filled(65536, 'T')}));
		}},
	{"four files of 60 MB", true,
		[](bench::CStreamWriter& w) {
			const net::packet piece = filled(60000, 'F');
			for (irr::u16 id = 1; id <= 4; ++id)
			{
				w.add(withId(
					2, {net::packet::fromU16(id), net::packet::fromU8(0), text("f" + std::to_string(id) + ".png")}));
				for (int i = 0; i < 1000; ++i)
					w.add(withId(3, {net::packet::fromU16(id), piece}));
				w.add(withId(4, {net::packet::fromU16(id)}));
			}
		}},
	{"a file at the 64 MiB bound", true,
		[](bench::CStreamWriter& w) {
			const net::packet piece = filled(65536, 'F');
			w.add(withId(2, {net::packet::fromU16(1), net::packet::fromU8(0), text("big.png")}));
			for (int i = 0; i < 1024; ++i)
				w.add(withId(3, {net::packet::fromU16(1), piece}));
			w.add(withId(4, {net::packet::fromU16(1)}));
		}},
	{"4,096 server attributes of alike long names, then 100,000 more", true,
		[](bench::CStreamWriter& w) {
			const std::string head(240, 'a');
			// 104,096 is 4,096 plus 100,000; every name is the 240 'a's and a six-digit number
			// from 100000 up, so all the names are alike up to their end.
			for (int i = 0; i < 104096; ++i)
				w.add(withId(
					10, {net::packet::fromU16(static_cast<irr::u16>(i)), text(head + std::to_string(100000 + i))}));
		}},
	{"1,024 class attributes of alike long names, then 100,000 more", true,
		[](bench::CStreamWriter& w) {
			w.add(withId(7, {text("wide")}));
			const std::string head(240, 'a');
			// Likewise 1,024 plus 100,000 attributes of 246-byte names for the class "wide".
			for (int i = 0; i < 101024; ++i)
				w.add(classAttribute("wide", static_cast<irr::u16>(i), head + std::to_string(100000 + i)));
		}},
	{"object attribute changes: 3 million values in one packet", true,
		[](bench::CStreamWriter& w) {
			w.add(withId(7, {text("k")}));
			w.add(classAttribute("k", 1, "hp"));
			w.add(object(1, "k"));
			net::packet change = withId(14, {net::packet::fromU32(1)});
			// Each value takes 5 bytes (u16 1, u8 1, u8 1, u8 value), so the packet carries about
			// 15 MB after its 6-byte head.
			for (int i = 0; i < 3000000; ++i)
				change.append(bytesOf({net::packet::fromU16(1), net::packet::fromU8(1), net::packet::fromU8(1),
					net::packet::fromU8(static_cast<irr::u8>(i))}));
			w.add(change);
		}},
	{"server prop changes: 3 million values in one packet", true,
		[](bench::CStreamWriter& w) {
			w.add(withId(10, {net::packet::fromU16(1), text("hp")}));
			net::packet change = net::packet::fromU16(11);
			for (int i = 0; i < 3000000; ++i)
				change.append(bytesOf({net::packet::fromU16(1), net::packet::fromU8(1), net::packet::fromU8(1),
					net::packet::fromU8(static_cast<irr::u8>(i))}));
			w.add(change);
		}},
	{"engine attribute syncs: 2.5 million values in one packet", true,
		[](bench::CStreamWriter& w) {
			w.add(object(1));
			net::packet change = withId(15, {net::packet::fromU32(1)});
			// Each value takes 6 bytes (u8 2, u8 3, float), 15,000,000 bytes in one packet 15.
			for (int i = 0; i < 2500000; ++i)
				change.append(bytesOf({net::packet::fromU8(2), net::packet::fromU8(3), net::packet::fromFloat(i)}));
			w.add(change);
		}},
	{"object attribute changes: 1,000 packets of 4,096 values", true,
		[](bench::CStreamWriter& w) {
			w.add(withId(7, {text("k")}));
			w.add(classAttribute("k", 1, "hp"));
			w.add(object(1, "k"));
			net::packet change = withId(14, {net::packet::fromU32(1)});
			for (int i = 0; i < 4096; ++i)
				change.append(bytesOf({net::packet::fromU16(1), net::packet::fromU8(1), net::packet::fromU8(1),
					net::packet::fromU8(static_cast<irr::u8>(i))}));
			// The same packet of 4,096 values goes into the stream 1,000 times.
			for (int i = 0; i < 1000; ++i)
				w.add(change);
		}},
	{"engine attribute syncs: 1,000 packets of 4,096 values", true,
		[](bench::CStreamWriter& w) {
			w.add(object(1));
			net::packet change = withId(15, {net::packet::fromU32(1)});
			for (int i = 0; i < 4096; ++i)
				change.append(bytesOf({net::packet::fromU8(2), net::packet::fromU8(3), net::packet::fromFloat(i)}));
			for (int i = 0; i < 1000; ++i)
				w.add(change);
		}},
	{"200,000 objects made and deleted", true,
		[](bench::CStreamWriter& w) {
			for (irr::u32 i = 0; i < 200000; ++i)
			{
				// The same id 7 is made and deleted 200,000 times, so at most one object is there
				// at once.
				w.add(object(7));
				w.add(withId(13, {net::packet::fromU32(7)}));
			}
		}},
	{"20,000 objects made with code and deleted", true,
		[](bench::CStreamWriter& w) {
			for (irr::u32 i = 0; i < 20000; ++i)
			{
				w.add(object(7));
				w.add(
					withId(16, {net::packet::fromU32(7), text("int x; void Created(SceneObject@+ self) { x = 1; }")}));
				w.add(withId(13, {net::packet::fromU32(7)}));
			}
		}},
	{"12 million empty packets (200 bzip2 blocks)", true,
		[](bench::CStreamWriter& w) { w.addEmpty(200 * bench::BLOCK_BYTES); }},
	{"every bound at once", true, everyBound},
};

} // namespace

// Runs each chosen flood in its own child and prints one row per flood from the figures it
// returns.
int main(int argc, char** argv)
{
	bench::withoutAudioDevice();
	// A name part picks floods: bench_flood objects
	const std::string only = argc > 1 ? argv[1] : "";
	std::printf("%-56s %9s %8s %11s %9s %8s %8s\n", "flood", "wire KB", "frames", "longest ms", "seconds", "peak MB",
		"start MB");
	// The children would print what waits in the buffer again.
	std::fflush(stdout);
	for (const SFlood& flood : Floods)
	{
		// An empty name part runs every flood; otherwise only the floods whose names contain it
		// run.
		if (!only.empty() && std::string(flood.name).find(only) == std::string::npos)
			continue;
		const SFigures f = bench::inChild<SFigures>(
			[&] { return runFlood(flood); }, SFigures{-1, -1, -1, -1, -1, -1, false});
		// Wire KB is the stream's size in bytes divided by 1024, and the suffix marks a flood
		// whose probe file never appeared.
		std::printf("%-56s %9.1f %8.0f %11.1f %9.2f %8.0f %8.0f%s\n", flood.name, f.wireBytes / 1024.0, f.frames,
			f.longestFrameMs, f.seconds, f.peakRssMb, f.startRssMb, f.ended ? "" : "  (not handled in time)");
		std::fflush(stdout);
	}
	return 0;
}
