/*
 * Turns a content name into a path the file system can open. Backslashes become slashes, names
 * with too many folders are dropped, and a name not found as given is searched on disk ignoring
 * case, from the working directory. Opening and whole-file reading build on that resolution.
 */
#include "scene/ContentPath.h"

#include <IFileSystem.h>
#include <IReadFile.h>

#include "base/Limits.h"
#include "base/WholeFile.h"
#include "platform/PathCase.h"

namespace orv {

namespace {

// Opening a file makes its name absolute, each folder from the root again:
// a name of more folders names no file.
bool tooDeep(const irr::io::path& path)
{
	// A name with N slashes counts N folders; "a/b/c.png" counts two and is refused only above the
	// limit.
	irr::u64 folders = 0;
	for (irr::u32 i = 0; i < path.size(); ++i)
		folders += path[i] == '/';
	return folders > limitOf(EL_CONTENT_NAME_FOLDERS);
}

} // namespace

irr::io::path resolveContentPath(irr::io::IFileSystem* fileSystem, const irr::core::ustring16& name)
{
	irr::io::path path = name.toUTF8_s();
	path.replace('\\', '/');
	if (tooDeep(path))
		return irr::io::path();
	// An empty path, a missing file system or a file that exists as named needs no case search.
	if (!fileSystem || path.empty() || fileSystem->existFile(path))
		return path;

	std::string onDisk(path.c_str());
	// A relative name is joined to the working directory, so the case search starts at the root;
	// the path is not empty here.
	if (onDisk[0] != '/')
	{
		std::string folder(fileSystem->getWorkingDirectory().c_str());
		if (!folder.empty() && folder.back() != '/')
			folder += '/';
		onDisk = folder + onDisk;
	}
	std::string found;
	if (platform::findPathIgnoringCase(onDisk, found))
		return irr::io::path(found.c_str());
	return path;
}

irr::io::IReadFile* openContentFile(irr::io::IFileSystem* fileSystem, const irr::core::ustring16& name)
{
	if (!fileSystem)
		return nullptr;
	const irr::io::path path = resolveContentPath(fileSystem, name);
	return path.empty() ? nullptr : fileSystem->createAndOpenFile(path);
}

bool readContentFile(
	irr::io::IFileSystem* fileSystem, const irr::core::ustring16& name, std::string& bytes, size_t maxBytes)
{
	bytes.clear();
	irr::io::IReadFile* file = openContentFile(fileSystem, name);
	if (!file)
		return false;
	// A partial read or an empty file counts as failure and leaves the bytes empty.
	const bool read = readWholeFile(file, maxBytes, bytes) == EWFR_WHOLE && !bytes.empty();
	file->drop();
	if (!read)
		bytes.clear();
	return read;
}

} // namespace orv
