/*
 * Builds test inputs in memory and observes the library from outside. WAV files are assembled
 * chunk by chunk through little-endian writers, and SWavSpec switches move, pad, truncate or
 * mislabel chunks. wavDataOffset repeats the same layout arithmetic so tests can predict where
 * samples begin. The Ogg helpers cut a file into pages, then restamp serial and sequence numbers
 * and recompute each page's CRC, so rearranged or padded streams stay well-formed, or are made to
 * fail the check. CAudioLogCapture and CHeldSources hold state for one test's lifetime, and the
 * audio-thread probes read the kernel's per-thread counters under /proc.
 */
#include "AudioTestSupport.h"

#include <AL/alc.h>
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <dirent.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace orv {
namespace test {

namespace {

// Writes the least significant byte first, as RIFF fields are stored: 0x1234 becomes 0x34 then
// 0x12.
void put16(Bytes& out, uint16_t v)
{
	out.push_back(static_cast<char>(v & 0xFF));
	out.push_back(static_cast<char>(v >> 8));
}

void put32(Bytes& out, uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putTag(Bytes& out, const char* tag)
{
	out.insert(out.end(), tag, tag + 4);
}

// The LIST chunk's declared size. Because it is odd, makeWav writes one byte of padding after it,
// so the chunk takes 8 + 5 + 1 = 14 bytes.
const uint32_t LIST_CHUNK_SIZE = 5;

uint32_t fmtSize(const SWavSpec& spec)
{
	return spec.extensible ? 40 : 16;
}

// Frames times bytes per frame, plus one stray byte when oddDataSize is set: the default 100
// frames of 16-bit mono give 200 bytes, or 201 with oddDataSize.
uint32_t sampleBytes(const SWavSpec& spec)
{
	return spec.frames * spec.channels * (spec.bits / 8) + (spec.oddDataSize ? 1 : 0);
}

void putFormat(Bytes& out, const SWavSpec& spec)
{
	putTag(out, "fmt ");
	put32(out, fmtSize(spec));
	put16(out, spec.extensible ? 0xFFFE : spec.formatTag);
	put16(out, spec.channels);
	put32(out, spec.rate);
	// Byte rate and block alignment are derived rather than taken from the spec: 22050 Hz 16-bit
	// mono gives 44100 bytes a second and 2-byte frames.
	put32(out, spec.rate * spec.channels * (spec.bits / 8));
	put16(out, static_cast<uint16_t>(spec.channels * (spec.bits / 8)));
	put16(out, spec.bits);
	if (spec.extensible)
	{
		put16(out, 22);
		put16(out, spec.bits);
		put32(out, spec.channels == 2 ? 3 : 4);
		const unsigned char guid[16] = {
			0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
		// The GUID's first two bytes carry the real format tag.
		out.push_back(static_cast<char>(spec.formatTag & 0xFF));
		out.push_back(static_cast<char>(spec.formatTag >> 8));
		out.insert(out.end(), guid + 2, guid + 16);
	}
}

void putData(Bytes& out, const SWavSpec& spec)
{
	const uint32_t size = sampleBytes(spec);
	putTag(out, "data");
	put32(out, size);
	for (uint32_t i = 0; i < size; ++i)
		out.push_back(static_cast<char>(i & 0x7F));
	// RIFF chunks are padded to even length, and the pad byte is not counted in the size field
	// written above.
	if (size & 1)
		out.push_back(0);
}

} // namespace

// Mirrors makeWav's layout: the 12-byte RIFF/WAVE header, the optional 14-byte LIST chunk, the fmt
// chunk (8 + 16 or 40) unless data comes first, then the 8-byte data header. The default spec
// gives 12 + 24 + 8 = 44.
uint32_t wavDataOffset(const SWavSpec& spec)
{
	uint32_t offset = 12;
	if (spec.listChunkFirst)
		offset += 8 + LIST_CHUNK_SIZE + 1;
	if (!spec.dataFirst)
		offset += 8 + fmtSize(spec);
	return offset + 8;
}

Bytes makeWav(const SWavSpec& spec)
{
	Bytes out;
	putTag(out, "RIFF");
	put32(out, 0);
	putTag(out, "WAVE");
	if (spec.listChunkFirst)
	{
		putTag(out, "LIST");
		put32(out, LIST_CHUNK_SIZE);
		for (uint32_t i = 0; i < LIST_CHUNK_SIZE + 1; ++i)
			out.push_back('x');
	}
	if (spec.dataFirst)
	{
		putData(out, spec);
		putFormat(out, spec);
	}
	else
	{
		putFormat(out, spec);
		putData(out, spec);
	}
	// Truncation cuts from the end after every chunk is written, so with dataFirst it eats into
	// the fmt chunk rather than the samples.
	out.resize(out.size() - spec.truncatedBy);
	// The size is counted as if nothing were cut, so a truncated file still claims its missing
	// bytes. For the default spec that is 244 - 8 = 236.
	const uint32_t riff = spec.riffSize ? spec.riffSize : static_cast<uint32_t>(out.size() - 8 + spec.truncatedBy);
	for (int i = 0; i < 4; ++i)
		out[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
	return out;
}

Bytes makeTone(double hz, double seconds, int rate, int channels)
{
	Bytes out;
	const int frames = static_cast<int>(seconds * rate);
	for (int i = 0; i < frames; ++i)
	{
		const int16_t sample = static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * hz * i / rate));
		for (int c = 0; c < channels; ++c)
			put16(out, static_cast<uint16_t>(sample));
	}
	return out;
}

std::string fixturePath(const std::string& name)
{
	return std::string(ORV_SOURCE_DIR) + "/tests/audio/fixtures/" + name;
}

// start offsets into bytes, but i counts from the page start, so positions 22 to 25 are the page's
// CRC field read as zero. The register starts at 0 and gets no final inversion.
uint32_t oggPageCrc(const Bytes& bytes, size_t start, size_t length)
{
	uint32_t crc = 0;
	for (size_t i = 0; i < length; ++i)
	{
		const uint8_t byte = (i >= 22 && i < 26) ? 0 : static_cast<uint8_t>(bytes[start + i]);
		crc ^= uint32_t(byte) << 24;
		for (int bit = 0; bit < 8; ++bit)
			crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
	}
	return crc;
}

std::vector<Bytes> splitOggPages(const Bytes& file)
{
	std::vector<Bytes> pages;
	// Each pass needs a full 27-byte header. Byte 26 gives the lacing count, and the lacing values
	// sum to the body length: values 255 and 10 make a page of 27 + 2 + 265 = 294 bytes.
	for (size_t at = 0; at + 27 <= file.size();)
	{
		const size_t segments = static_cast<uint8_t>(file[at + 26]);
		size_t bytes = 27 + segments;
		for (size_t i = 0; i < segments && at + 27 + i < file.size(); ++i)
			bytes += static_cast<uint8_t>(file[at + 27 + i]);
		// A page running past the end of the file is dropped along with anything after it, so only
		// whole pages are returned.
		if (at + bytes > file.size())
			break;
		pages.emplace_back(file.begin() + at, file.begin() + at + bytes);
		at += bytes;
	}
	return pages;
}

// The serial (bytes 14-17) and sequence (18-21) are written before the CRC, because the CRC covers
// them. The CRC is then stored little-endian at 22-25.
void sealOggPage(Bytes& page, uint32_t serial, uint32_t sequence)
{
	for (int i = 0; i < 4; ++i)
	{
		page[14 + i] = static_cast<char>((serial >> (8 * i)) & 0xFF);
		page[18 + i] = static_cast<char>((sequence >> (8 * i)) & 0xFF);
	}
	const uint32_t crc = oggPageCrc(page, 0, page.size());
	for (int i = 0; i < 4; ++i)
		page[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

Bytes emptyOggPage(uint32_t serial, uint32_t sequence)
{
	Bytes page(27, 0);
	std::memcpy(page.data(), "OggS", 4);
	// Bytes 6 to 13 are the granule position, and all 0xFF reads as -1. Version, header type and
	// segment count stay 0.
	std::memset(&page[6], 0xFF, 8);
	sealOggPage(page, serial, sequence);
	return page;
}

Bytes chainOgg(const Bytes& file, int links, const Bytes& between)
{
	const std::vector<Bytes> pages = splitOggPages(file);
	Bytes out;
	for (int link = 0; link < links; ++link)
	{
		uint32_t sequence = 0;
		// The page is taken by value, so sealing it leaves the split pages untouched for the next
		// link.
		for (Bytes page : pages)
		{
			// Serial numbers start at 1, and sequence numbers restart at 0 in every link, so each
			// copy reads as a stream of its own.
			sealOggPage(page, uint32_t(link + 1), sequence++);
			out.insert(out.end(), page.begin(), page.end());
		}
		out.insert(out.end(), between.begin(), between.end());
	}
	return out;
}

namespace {

Bytes joinPages(const std::vector<Bytes>& pages)
{
	Bytes out;
	for (const Bytes& page : pages)
		out.insert(out.end(), page.begin(), page.end());
	return out;
}

} // namespace

Bytes oggWithPages(const Bytes& file, int pages)
{
	const std::vector<Bytes> found = splitOggPages(file);
	std::vector<Bytes> out(found.begin(), found.begin() + 2);
	// Adds pages - found.size() empty pages, or none if the file already has that many: 5 found
	// pages and pages = 8 give 3 empties and 8 pages in all.
	for (int i = static_cast<int>(found.size()); i < pages; ++i)
		out.push_back(emptyOggPage(1, 0));
	out.insert(out.end(), found.begin() + 2, found.end());
	// The serial is read little-endian from the first page and stamped on every page, including
	// the empties made with serial 1.
	const uint32_t serial = static_cast<uint8_t>(found[0][14]) | uint32_t(static_cast<uint8_t>(found[0][15])) << 8 |
		uint32_t(static_cast<uint8_t>(found[0][16])) << 16 | uint32_t(static_cast<uint8_t>(found[0][17])) << 24;
	// Every page gets its index as its sequence number, so the inserted empties push the data
	// pages' numbers up.
	for (size_t i = 0; i < out.size(); ++i)
		sealOggPage(out[i], serial, static_cast<uint32_t>(i));
	return joinPages(out);
}

Bytes brokenOggPage(int segments)
{
	Bytes page = emptyOggPage(1, 0);
	// The lacing values claim segments × 255 body bytes that the page does not contain, so a
	// reader taking the header at its word runs into whatever follows.
	page[26] = static_cast<char>(segments);
	page.insert(page.end(), static_cast<size_t>(segments), static_cast<char>(0xFF));
	page[22] = static_cast<char>(page[22] ^ 0x5A);
	return page;
}

Bytes oggWithBrokenPages(const Bytes& file, int count)
{
	const std::vector<Bytes> found = splitOggPages(file);
	// Nothing is resealed here, so the original pages keep their numbers and CRCs, and the broken
	// pages all carry serial 1 and sequence 0.
	std::vector<Bytes> out(found.begin(), found.begin() + 2);
	for (int i = 0; i < count; ++i)
		out.push_back(brokenOggPage(1));
	out.insert(out.end(), found.begin() + 2, found.end());
	return joinPages(out);
}

Bytes readFixture(const std::string& name)
{
	std::ifstream in(fixturePath(name), std::ios::binary);
	// A fixture that cannot be opened yields an empty buffer rather than an error.
	return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The previous level is read in the initializer, before the body changes it, so the destructor can
// put it back.
CAudioLogCapture::CAudioLogCapture(audio::ELogLevel minimum) : PreviousLevel(audio::getLogger()->getLogLevel())
{
	audio::getLogger()->setLogLevel(minimum);
	audio::getLogger()->registerLogReceiver(this, "TestCapture");
}

CAudioLogCapture::~CAudioLogCapture()
{
	audio::getLogger()->unregisterLogReceiver("TestCapture");
	audio::getLogger()->setLogLevel(PreviousLevel);
}

bool CAudioLogCapture::OnLogMessage(const char* sender, const char* message, audio::ELogLevel level, float)
{
	// Messages can arrive from the audio thread while the test reads, so every access to Lines and
	// Senders takes Mutex. Senders grows with Lines, so index i of each describes the same
	// message.
	std::lock_guard<std::mutex> lock(Mutex);
	Lines.push_back({level, message});
	Senders.push_back(sender);
	return true;
}

bool CAudioLogCapture::has(audio::ELogLevel level, const std::string& message) const
{
	std::lock_guard<std::mutex> lock(Mutex);
	for (const SAudioLogLine& line : Lines)
		if (line.level == level && line.message == message)
			return true;
	return false;
}

size_t CAudioLogCapture::countStartingWith(const std::string& prefix) const
{
	std::lock_guard<std::mutex> lock(Mutex);
	size_t count = 0;
	for (const SAudioLogLine& line : Lines)
		if (line.message.compare(0, prefix.size(), prefix) == 0)
			++count;
	return count;
}

std::vector<SAudioLogLine> CAudioLogCapture::lines() const
{
	std::lock_guard<std::mutex> lock(Mutex);
	return Lines;
}

std::vector<std::string> CAudioLogCapture::senders() const
{
	std::lock_guard<std::mutex> lock(Mutex);
	return Senders;
}

CHeldSources::~CHeldSources()
{
	for (audio::IAudioSource* source : Sources)
		source->drop();
}

audio::IAudioSource* CHeldSources::hold(audio::IAudioSource* source)
{
	if (source)
		Sources.push_back(source);
	return source;
}

double mixedSeconds()
{
	// With no current context there is no device, and 0 is returned.
	ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
	ALCint64SOFT nanoseconds = 0;
	if (device)
		alcGetInteger64vSOFT(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
	return double(nanoseconds) / 1e9;
}

long audioThreadSleeps()
{
	long switches = -1;
	// Each thread of this process has a directory here, holding its name in comm and its scheduler
	// counters in status.
	DIR* tasks = opendir("/proc/self/task");
	if (!tasks)
		return -1;
	while (const dirent* entry = readdir(tasks))
	{
		if (entry->d_name[0] == '.')
			continue;
		const std::string task = std::string("/proc/self/task/") + entry->d_name;
		std::ifstream comm(task + "/comm");
		std::string name;
		// Only threads named orv-audio are read. If several carry that name, the last one read
		// wins.
		if (!std::getline(comm, name) || name != "orv-audio")
			continue;
		std::ifstream status(task + "/status");
		std::string line;
		while (std::getline(status, line))
			if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
				std::istringstream(line.substr(line.find(':') + 1)) >> switches;
	}
	closedir(tasks);
	return switches;
}

namespace {
const auto WAKE_DEADLINE = std::chrono::seconds(30);
const auto ASLEEP_FOR = std::chrono::milliseconds(100);
} // namespace

// Samples the counter every 100 ms. Two equal, valid readings in a row mean the thread did not
// wake in between. It gives up after 30 seconds.
bool audioThreadStaysAsleep()
{
	const auto deadline = std::chrono::steady_clock::now() + WAKE_DEADLINE;
	long last = audioThreadSleeps();
	while (std::chrono::steady_clock::now() < deadline)
	{
		std::this_thread::sleep_for(ASLEEP_FOR);
		const long now = audioThreadSleeps();
		// A missing thread reads -1, which never counts as asleep.
		if (now >= 0 && now == last)
			return true;
		last = now;
	}
	return false;
}

// Polls every millisecond. With since 50 and times 20, it returns true once the counter reaches
// 71.
bool audioThreadWakes(long since, long times)
{
	const auto deadline = std::chrono::steady_clock::now() + WAKE_DEADLINE;
	while (std::chrono::steady_clock::now() < deadline)
	{
		if (audioThreadSleeps() - since > times)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return false;
}

} // namespace test
} // namespace orv
