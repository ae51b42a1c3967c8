/*
 * Reads a package's script file whole into text. Both readTextFile overloads open the file through
 * the file system, getting null without one, and pass the handle to readOpened, which drops it on
 * every path. The bounded overload first takes the file's reading cost from a CBound shared by
 * several files and refuses without reading when the bound has no room; the plain overload skips
 * that step and returns only whether the text was read.
 */
#include "frontend/TextFile.h"

#include <vector>

#include <IFileSystem.h>
#include <IReadFile.h>

#include "base/Bound.h"
#include "base/WholeFile.h"

namespace orv {

namespace {

ETextFileRead readOpened(
	irr::io::IReadFile* file, const SClientLimits& limits, irr::core::ustring16& text, CBound* reads)
{
	// Emptied first, so every outcome other than ETFR_READ leaves the text empty.
	text = irr::core::ustring16();
	if (!file)
		return ETFR_NOT_READ;
	if (reads && !reads->take(readingCost(file, limits)))
	{
		// readOpened owns the handle, so it is dropped on refusal as well.
		file->drop();
		return ETFR_REFUSED;
	}
	// What arrived of a file that shrank under us is kept.
	std::vector<char> bytes;
	const EWholeFileRead read = readWholeFile(file, limits.size(EL_PACKAGE_SCRIPT_FILE_BYTES), bytes);
	file->drop();
	// An empty file counts as not read, just like one over the size limit.
	if (read == EWFR_REFUSED || bytes.empty())
		return ETFR_NOT_READ;
	// The length is passed explicitly, so the bytes need no terminator.
	text = irr::core::ustring16(bytes.data(), static_cast<irr::u32>(bytes.size()));
	return ETFR_READ;
}

irr::io::IReadFile* openFile(irr::io::IFileSystem* fileSystem, const irr::io::path& fileName)
{
	return fileSystem ? fileSystem->createAndOpenFile(fileName) : nullptr;
}

} // namespace

bool readTextFile(irr::io::IFileSystem* fileSystem, const irr::io::path& fileName, const SClientLimits& limits,
	irr::core::ustring16& text)
{
	return readOpened(openFile(fileSystem, fileName), limits, text, nullptr) == ETFR_READ;
}

ETextFileRead readTextFile(irr::io::IFileSystem* fileSystem, const irr::io::path& fileName, const SClientLimits& limits,
	irr::core::ustring16& text, CBound& reads)
{
	return readOpened(openFile(fileSystem, fileName), limits, text, &reads);
}

} // namespace orv
