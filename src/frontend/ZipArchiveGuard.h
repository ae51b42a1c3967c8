#pragma once
// The bounds a zip package must keep before its archive is mounted. libzip
// reads the archive's structure, refuses what is inconsistent and checks the
// CRC of what it inflates; what it leaves to the client is how much an
// archive may hold: how many entries, how long their names, how large each
// file once unpacked, and which of its compression methods are read at all.

#include "base/ClientLimits.h"

struct zip;

namespace orv {

//! Checks every entry of the archive libzip opened: at most EL_ZIP_ENTRIES,
//! each with a name of 1 to EL_ZIP_NAME_BYTES bytes, stored or deflated and
//! not encrypted, at most EL_ZIP_ENTRY_BYTES unpacked and no more than its
//! packed size can give. False, with a short reason for the log, when
//! refused; else the entries' names' bytes in all, when asked for.
bool checkZipEntries(zip* archive, const SClientLimits& limits, const char*& refusal, irr::u64* nameBytes = nullptr);

} // namespace orv
