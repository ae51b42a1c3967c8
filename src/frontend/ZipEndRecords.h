#pragma once
// What a zip archive's end records claim, held to the client's bounds before
// libzip reads the central directory they point at. libzip allocates for the
// claimed count and reads every record the directory holds, past the count
// too, and takes every end record it finds in the archive's last 64 KiB, so
// a file of a few KiB can make it spend gigabytes and minutes.

#include "base/ClientLimits.h"

namespace irr {
namespace io {
class IReadFile;
}
} // namespace irr

namespace orv {

//! Reads the end records of the archive in the file (the end of central
//! directory record, and the zip64 record its locator points at) and walks
//! the records of the directory they claim, within bounded reads. False,
//! with a short reason for the log, when the last 64 KiB hold more than one
//! end record that could be taken and claims entries, when one claims more than EL_ZIP_ENTRIES
//! entries, a directory larger than EL_ZIP_DIRECTORY_ENTRY_BYTES for each of
//! them or one that does not lie before it in the file, or when the
//! directory holds more records than claimed. What is not a zip archive at
//! all is left to libzip. The bytes read are added to `readBytes`.
bool checkZipEndRecords(
	irr::io::IReadFile* file, const SClientLimits& limits, const char*& refusal, irr::u64& readBytes);

} // namespace orv
