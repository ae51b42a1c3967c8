#include "audio/OggPageWalk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace orv {
namespace audio {

namespace {

// A page: "OggS", version, flags, granule position (8), serial number (4),
// sequence number (4), CRC (4), segment count, then one lacing byte a
// segment and the segments.
const size_t HEADER_BYTES = 27;
const size_t FLAGS_AT = 5;
const size_t SERIAL_AT = 14;
const size_t CRC_AT = 22;
const size_t SEGMENTS_AT = 26;
const unsigned char BEGINS_STREAM = 0x02;
const size_t LARGEST_PAGE = HEADER_BYTES + 255 + 255 * 255;
// The window holds two of the largest pages, so each refill moves it on by
// at least one: every byte of the file is read at most twice.
const size_t WINDOW_BYTES = 2 * LARGEST_PAGE;

// The page CRC: polynomial 0x04C11DB7, most significant bit first, no
// reflection and no final inversion.
std::array<irr::u32, 256> makeCrcTable()
{
	std::array<irr::u32, 256> table{};
	for (irr::u32 i = 0; i < 256; ++i)
	{
		irr::u32 r = i << 24;
		for (int bit = 0; bit < 8; ++bit)
			r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
		table[i] = r;
	}
	return table;
}

irr::u32 readU32(const unsigned char* at)
{
	return irr::u32(at[0]) | irr::u32(at[1]) << 8 | irr::u32(at[2]) << 16 | irr::u32(at[3]) << 24;
}

// Where the capture pattern first starts, all four bytes within the
// `length` bytes from `from`; null when nowhere.
const unsigned char* findCapture(const unsigned char* from, size_t length)
{
	const unsigned char* const end = from + length;
	for (const unsigned char* p = from; p + 4 <= end; ++p)
	{
		p = static_cast<const unsigned char*>(std::memchr(p, 'O', size_t(end - p) - 3));
		if (!p)
			return nullptr;
		if (std::memcmp(p, "OggS", 4) == 0)
			return p;
	}
	return nullptr;
}

bool crcHolds(const unsigned char* page, size_t bytes)
{
	static const std::array<irr::u32, 256> table = makeCrcTable();
	irr::u32 crc = 0;
	const auto add = [&crc](unsigned char byte) { crc = (crc << 8) ^ table[(crc >> 24) ^ byte]; };
	// The CRC field itself counts as zeros.
	for (size_t i = 0; i < CRC_AT; ++i)
		add(page[i]);
	for (size_t i = 0; i < 4; ++i)
		add(0);
	for (size_t i = CRC_AT + 4; i < bytes; ++i)
		add(page[i]);
	return crc == readU32(page + CRC_AT);
}

// A window over the source that moves forward only.
class CWindow
{
public:
	explicit CWindow(IDataSource* source) : Source(source), Bytes(WINDOW_BYTES) {}

	//! The bytes from `at` on that are in the window once it holds `wanted`
	//! of them, fewer only at the end of the source.
	size_t hold(size_t at, size_t wanted)
	{
		if (at < Start || at + wanted > Start + Filled)
		{
			Start = at;
			Filled = 0;
			if (Source->seek(static_cast<int>(at), false))
			{
				const int got = Source->read(Bytes.data(), static_cast<int>(WINDOW_BYTES));
				Filled = got > 0 ? static_cast<size_t>(got) : 0;
			}
		}
		return Start + Filled - at;
	}
	const unsigned char* at(size_t position) const { return Bytes.data() + (position - Start); }

private:
	IDataSource* Source;
	std::vector<unsigned char> Bytes;
	size_t Start = 0;
	size_t Filled = 0;
};

// The streams of the link being walked: the serial numbers of the pages
// that begin it. A page of any other stream begins a new link, whether it
// says so or not: Tremor takes a new serial number for one.
class CLinks
{
public:
	explicit CLinks(irr::u64 bound) : Bound(bound) {}

	//! False once the links and streams are past the bound.
	bool see(irr::u32 serial, bool beginsStream)
	{
		const bool known = std::find(Streams.begin(), Streams.end(), serial) != Streams.end();
		if (!known)
		{
			// Streams that begin together are one link, until a page of
			// one of them comes.
			if (!(beginsStream && InHead))
				Streams.clear();
			Streams.push_back(serial);
			++Count;
		}
		InHead = beginsStream;
		// The streams are kept only while within the bound, so each look
		// through them is short.
		return Count <= Bound;
	}
	irr::u64 count() const { return Count; }

private:
	irr::u64 Bound;
	irr::u64 Count = 0;
	std::vector<irr::u32> Streams;
	bool InHead = false;
};

} // namespace

SOggPageBounds makeOggPageBounds(const SClientLimits& limits)
{
	SOggPageBounds bounds;
	bounds.links = limits[EL_SOUND_LINKS];
	bounds.pages = limits[EL_SOUND_PAGES];
	bounds.brokenPages = limits[EL_SOUND_BROKEN_PAGES];
	return bounds;
}

EOggPageWalk walkOggPages(IDataSource* source, const SOggPageBounds& bounds, SOggPageCount& count)
{
	count = SOggPageCount();
	if (!source || !source->isValid() || source->getSize() <= 0)
		return EOPW_WITHIN;
	const size_t size = static_cast<size_t>(source->getSize());
	CWindow window(source);
	CLinks links(bounds.links);
	EOggPageWalk result = EOPW_WITHIN;
	size_t position = 0;
	while (position + HEADER_BYTES <= size)
	{
		// The next place that starts as a page does, searched through
		// what the window holds.
		const size_t held = window.hold(position, HEADER_BYTES);
		// A source that reads short ends the walk where Tremor's reads end.
		if (held < HEADER_BYTES)
			break;
		const unsigned char* from = window.at(position);
		const unsigned char* found = findCapture(from, held);
		if (!found)
		{
			// The last three bytes may start the next capture.
			position += held - 3;
			continue;
		}
		position += size_t(found - from);
		if (position + HEADER_BYTES > size)
			break;
		window.hold(position, HEADER_BYTES);
		const size_t segments = window.at(position)[SEGMENTS_AT];
		size_t bytes = HEADER_BYTES + segments;
		if (position + bytes <= size)
		{
			window.hold(position, bytes);
			const unsigned char* lacing = window.at(position) + HEADER_BYTES;
			for (size_t i = 0; i < segments; ++i)
				bytes += lacing[i];
		}
		const bool fits = position + bytes <= size && window.hold(position, bytes + 3) >= bytes;
		// A page whose bytes start no other is passed whether its CRC holds
		// or not: Tremor's sync takes it or goes on to the place after it
		// all the same, at the cost of its bytes once. Only where another
		// page could start within it does the CRC say which: the check of
		// nearly every page is saved.
		const size_t within = std::min(bytes + 3, size - position) - 1;
		const bool holdsAnother = fits && findCapture(window.at(position) + 1, within);
		if (!fits || (holdsAnother && !crcHolds(window.at(position), bytes)))
		{
			// Tremor's sync goes on from the next byte, finds the pages
			// within the broken one, and checks its bytes again at every
			// seek that passes it.
			if (++count.brokenPages > bounds.brokenPages)
			{
				result = EOPW_BROKEN_PAGES;
				break;
			}
			++position;
			continue;
		}
		const unsigned char* page = window.at(position);
		if (++count.pages > bounds.pages)
		{
			result = EOPW_PAGES;
			break;
		}
		const bool linksWithin = links.see(readU32(page + SERIAL_AT), (page[FLAGS_AT] & BEGINS_STREAM) != 0);
		count.links = links.count();
		if (!linksWithin)
		{
			result = EOPW_LINKS;
			break;
		}
		position += bytes;
	}
	source->seek(0, false);
	return result;
}

std::string describeOggPageWalk(EOggPageWalk walk, const SOggPageBounds& bounds)
{
	switch (walk)
	{
	case EOPW_LINKS:
		return "more than " + std::to_string(bounds.links) + " chained links or streams";
	case EOPW_PAGES:
		return "more than " + std::to_string(bounds.pages) + " pages";
	case EOPW_BROKEN_PAGES:
		return "more than " + std::to_string(bounds.brokenPages) + " broken pages";
	default:
		return std::string();
	}
}

} // namespace audio
} // namespace orv
