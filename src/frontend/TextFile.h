#pragma once
// A script file of a package, read whole as text.

#include <path.h>

#include "base/ClientLimits.h"
#include "base/ustring16.h"

namespace irr::io {
class IFileSystem;
}

namespace orv {

//! The file's bytes as text (UTF-8 unless a byte-order mark says otherwise);
//! false, with an empty text, when it cannot be opened or read, or is empty
//! or above the limits' EL_PACKAGE_SCRIPT_FILE_BYTES.
bool readTextFile(irr::io::IFileSystem* fileSystem, const irr::io::path& fileName, const SClientLimits& limits,
	irr::core::ustring16& text);

} // namespace orv
