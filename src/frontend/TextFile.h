#pragma once
// A script file of a package, read whole as text.

#include <path.h>

#include "base/ClientLimits.h"
#include "base/ustring16.h"

namespace irr::io {
class IFileSystem;
}

namespace orv {

class CBound;

//! The file's bytes as text (UTF-8 unless a byte-order mark says otherwise);
//! false, with an empty text, when it cannot be opened or read, or is empty
//! or above the limits' EL_PACKAGE_SCRIPT_FILE_BYTES.
bool readTextFile(irr::io::IFileSystem* fileSystem, const irr::io::path& fileName, const SClientLimits& limits,
	irr::core::ustring16& text);

//! Whether a file read against a bound of several files' bytes was read.
enum ETextFileRead
{
	ETFR_READ,
	//! Missing, empty, unreadable or too large: nothing was taken.
	ETFR_NOT_READ,
	//! The bound had no room for its bytes: it was not read.
	ETFR_REFUSED
};

//! The same, the file's bytes (EL_LOAD_FILE_OPEN_BYTES at the least) taken
//! from `reads` before it is read: opening costs what reading a few KiB does.
ETextFileRead readTextFile(irr::io::IFileSystem* fileSystem, const irr::io::path& fileName, const SClientLimits& limits,
	irr::core::ustring16& text, CBound& reads);

} // namespace orv
