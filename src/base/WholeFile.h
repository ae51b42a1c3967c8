#pragma once
// Files read whole into memory. A file's size is only what it reports, and a
// folder opened by name or a hostile package entry reports what it likes:
// every reader names the largest file it takes, and nothing is allocated
// past that.

#include <cstddef>

#include <irrTypes.h>

namespace irr {
namespace io {
class IReadFile;
}
} // namespace irr

namespace orv {

struct SClientLimits;

//! The bytes the file reports; 0 for no file or a size below zero.
irr::u64 reportedBytes(const irr::io::IReadFile* file);
//! What reading the file counts against a bound of bytes read: its bytes,
//! and what opening it costs (EL_LOAD_FILE_OPEN_BYTES) at the least.
irr::u64 readingCost(const irr::io::IReadFile* file, const SClientLimits& limits);

//! How reading a file whole went.
enum EWholeFileRead
{
	//! Every byte the file reported.
	EWFR_WHOLE,
	//! Fewer bytes than it reported (it shrank, or a read failed); those that
	//! arrived are kept.
	EWFR_SHORT,
	//! No file, or a size below zero or above the bound: nothing was read.
	EWFR_REFUSED
};

//! The file's size when it may be read whole under maxBytes, its position
//! put back to the first byte; false for no file, a size below zero or one
//! above maxBytes.
bool measureWholeFile(irr::io::IReadFile* file, size_t maxBytes, size_t& size);

//! Reads up to `size` bytes at the file's position into `out`; how many
//! arrived.
size_t readFileBytes(irr::io::IReadFile* file, void* out, size_t size);

//! The whole file, from its first byte, in `bytes` (a std::string or a
//! vector of one-byte values), replacing what they held. `spare` bytes of
//! room are kept behind it for a caller that appends to it, so that doing so
//! does not copy the whole file once more.
template <typename Bytes>
EWholeFileRead readWholeFile(irr::io::IReadFile* file, size_t maxBytes, Bytes& bytes, size_t spare = 0)
{
	bytes.clear();
	size_t size = 0;
	if (!measureWholeFile(file, maxBytes, size))
		return EWFR_REFUSED;
	if (size == 0)
		return EWFR_WHOLE;
	bytes.reserve(size + spare);
	bytes.resize(size);
	const size_t got = readFileBytes(file, &bytes[0], size);
	bytes.resize(got);
	return got == size ? EWFR_WHOLE : EWFR_SHORT;
}

} // namespace orv
