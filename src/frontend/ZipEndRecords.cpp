#include "frontend/ZipEndRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <IReadFile.h>

#include "base/WholeFile.h"
#include "base/ByteOrder.h"

namespace orv {

namespace {

const char* const MANY_ENDS = "it holds more than one end of central directory record";
const char* const TOO_MANY = "its end record claims too many entries";
const char* const TOO_LARGE = "its end record claims a central directory larger than its entries can take";
const char* const OUTSIDE = "its end record places the central directory outside the file";
const char* const MORE_RECORDS = "its central directory holds more entries than its end record claims";

// The format's records and their sizes.
const irr::u32 END_SIGNATURE = 0x06054b50;
const irr::u32 LOCATOR_SIGNATURE = 0x07064b50;
const irr::u32 ZIP64_END_SIGNATURE = 0x06064b50;
const irr::u32 CENTRAL_SIGNATURE = 0x02014b50;
const irr::u64 END_BYTES = 22;
const irr::u64 LOCATOR_BYTES = 20;
const irr::u64 ZIP64_END_BYTES = 56;
const irr::u64 CENTRAL_BYTES = 46;
const irr::u64 LONGEST_COMMENT = 0xFFFF;
// Where libzip looks for the end record: the locator, the record and the
// longest comment it can have.
const irr::u64 END_WINDOW = LOCATOR_BYTES + END_BYTES + LONGEST_COMMENT;

// What one end record claims: the directory's entries, bytes and place, and
// where the records that follow the directory begin.
struct SClaim
{
	irr::u64 entries = 0;
	irr::u64 bytes = 0;
	irr::u64 offset = 0;
	irr::u64 end = 0;
};

irr::u64 readLE64(const irr::u8* p)
{
	return irr::u64(readLE32(p)) | irr::u64(readLE32(p + 4)) << 32;
}

bool readAt(irr::io::IReadFile* file, irr::u64 offset, irr::u8* bytes, irr::u64 count, irr::u64& readBytes)
{
	readBytes += count;
	return file->seek(static_cast<long>(offset)) &&
		static_cast<irr::u64>(file->read(bytes, static_cast<irr::u32>(count))) == count;
}

bool refuse(const char*& refusal, const char* reason)
{
	refusal = reason;
	return false;
}

// Whether libzip would read the directory of the end record at `at`
// (`record` bytes into the window, `position` into the file) without zip64:
// the checks it makes first refuse a record that names another disk, counts
// two numbers of entries, has a comment longer than the file's tail or a
// directory that does not end before it.
bool mayBeTaken(const irr::u8* at, irr::u64 tail, irr::u64 position)
{
	const irr::u64 directoryEnd = irr::u64(readLE32(at + 12)) + readLE32(at + 16);
	return readLE32(at + 4) == 0 && readLE16(at + 8) == readLE16(at + 10) && readLE16(at + 20) <= tail &&
		directoryEnd <= position;
}

// The 32-bit record's claims; a zip64 record's, where it has one, raise them
// but for the fields the 32-bit record leaves to it.
SClaim claimOf(const irr::u8* at, irr::u64 position, const irr::u8* zip64, irr::u64 zip64Position)
{
	SClaim claim;
	const irr::u64 entries = std::max(readLE16(at + 8), readLE16(at + 10));
	const irr::u64 bytes = readLE32(at + 12);
	const irr::u64 offset = readLE32(at + 16);
	if (!zip64)
	{
		claim = {entries, bytes, offset, position};
		return claim;
	}
	claim.entries = std::max(entries == 0xFFFF ? 0 : entries, std::max(readLE64(zip64 + 24), readLE64(zip64 + 32)));
	claim.bytes = std::max(bytes == 0xFFFFFFFF ? 0 : bytes, readLE64(zip64 + 40));
	claim.offset = std::max(offset == 0xFFFFFFFF ? 0 : offset, readLE64(zip64 + 48));
	claim.end = zip64Position;
	return claim;
}

// The directory's records, walked by their lengths: libzip reads on past the
// count while records follow, as archives that wrapped their count at
// 65,536 need.
bool walkDirectory(irr::io::IReadFile* file, const SClaim& claim, const char*& refusal, irr::u64& readBytes)
{
	std::vector<irr::u8> directory(static_cast<size_t>(claim.bytes));
	if (claim.bytes == 0 || !readAt(file, claim.offset, directory.data(), claim.bytes, readBytes))
		return true;
	irr::u64 records = 0;
	for (irr::u64 at = 0; at + CENTRAL_BYTES <= claim.bytes && readLE32(&directory[at]) == CENTRAL_SIGNATURE; ++records)
	{
		if (records == claim.entries)
			return refuse(refusal, MORE_RECORDS);
		const irr::u8* header = &directory[at];
		at += CENTRAL_BYTES + readLE16(header + 28) + readLE16(header + 30) + readLE16(header + 32);
	}
	return true;
}

} // namespace

bool checkZipEndRecords(
	irr::io::IReadFile* file, const SClientLimits& limits, const char*& refusal, irr::u64& readBytes)
{
	const irr::u64 size = reportedBytes(file);
	// Too short to be a zip archive: libzip says so without reading more.
	if (size < END_BYTES)
		return true;
	const irr::u64 window = std::min(size, END_WINDOW);
	const irr::u64 windowStart = size - window;
	std::vector<irr::u8> tail(static_cast<size_t>(window));
	if (!readAt(file, windowStart, tail.data(), window, readBytes))
		return true;

	// Every end signature in the window is looked at once, however many a
	// comment holds; a zip64 record is read for each that has a locator.
	unsigned claiming = 0;
	SClaim claimed;
	irr::u8 zip64[ZIP64_END_BYTES];
	const irr::u8* const first = tail.data();
	const irr::u8* const last = first + (window - END_BYTES);
	for (const irr::u8* at = first; at <= last; ++at)
	{
		at = static_cast<const irr::u8*>(std::memchr(at, 'P', static_cast<size_t>(last - at) + 1));
		if (!at)
			break;
		if (readLE32(at) != END_SIGNATURE)
			continue;
		const irr::u64 record = static_cast<irr::u64>(at - first);
		const irr::u64 position = windowStart + record;
		SClaim claim;
		const bool hasLocator = record >= LOCATOR_BYTES && readLE32(at - LOCATOR_BYTES) == LOCATOR_SIGNATURE;
		if (!hasLocator)
		{
			if (!mayBeTaken(at, window - record - END_BYTES, position))
				continue;
			claim = claimOf(at, position, nullptr, 0);
		}
		else
		{
			const irr::u64 zip64Position = readLE64(at - LOCATOR_BYTES + 8);
			if (position < LOCATOR_BYTES + ZIP64_END_BYTES ||
				zip64Position > position - LOCATOR_BYTES - ZIP64_END_BYTES ||
				!readAt(file, zip64Position, zip64, ZIP64_END_BYTES, readBytes) ||
				readLE32(zip64) != ZIP64_END_SIGNATURE)
				return refuse(refusal, OUTSIDE);
			claim = claimOf(at, position, zip64, zip64Position);
		}
		// libzip reads the directory of each record it may take, and for
		// each weighs its choice against the one before: a record that
		// claims nothing costs nothing.
		const bool claimsAny = claim.entries > 0 || claim.bytes > 0;
		if (claimsAny && ++claiming > 1)
			return refuse(refusal, MANY_ENDS);
		if (claim.entries > limits[EL_ZIP_ENTRIES])
			return refuse(refusal, TOO_MANY);
		// The count is bounded, so the product cannot overflow.
		if (claim.bytes > claim.entries * limits[EL_ZIP_DIRECTORY_ENTRY_BYTES])
			return refuse(refusal, TOO_LARGE);
		if (claim.offset > claim.end || claim.bytes > claim.end - claim.offset)
			return refuse(refusal, OUTSIDE);
		if (claimsAny)
			claimed = claim;
	}
	return claiming == 0 || walkDirectory(file, claimed, refusal, readBytes);
}

} // namespace orv
