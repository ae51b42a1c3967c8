/*
 * Decides how an entry of the package folder is opened. A folder goes straight to CFolderArchive.
 * A file is probed for its first four bytes, refused with a reason when they mark gzip, and
 * otherwise handed to CZipArchive only when its name or its leading signature says zip.
 * closeArchiveFile and archiveListBytes act on archives already opened: the first releases a zip's
 * open file, the second weighs the archive's list for the package list's byte bound.
 */
#include "frontend/PackageArchive.h"

#include <cstring>

#include <IFileArchive.h>
#include <IFileList.h>
#include <IFileSystem.h>
#include <IReadFile.h>

#include "base/ByteOrder.h"
#include "frontend/CFolderArchive.h"
#include "frontend/CZipArchive.h"

namespace orv {

namespace {

const char* const GZIP = "it is a gzip archive, which the client does not read";

const irr::u32 LOCAL_SIGNATURE = 0x04034b50;

// The name is taken by value so lowering it leaves the caller's path alone; the extension must be
// passed in lower case, e.g. "Data.PK3" becomes "data.pk3" and its last 4 bytes match ".pk3".
bool hasExtension(irr::io::path name, const char* extension)
{
	name.make_lower();
	const irr::u32 length = static_cast<irr::u32>(std::strlen(extension));
	return name.size() >= length && name.subString(name.size() - length, length) == extension;
}

} // namespace

bool isZipPackageFile(const irr::io::path& name, const irr::u8* start, irr::u32 startBytes)
{
	if (hasExtension(name, ".zip") || hasExtension(name, ".pk3"))
		return true;
	// A file shorter than 4 bytes can pass only by its name.
	return startBytes >= 4 && readLE32(start) == LOCAL_SIGNATURE;
}

irr::io::IFileArchive* openPackageArchive(irr::io::IFileSystem* fileSystem, const irr::io::path& name, bool isFolder,
	const SClientLimits& limits, const char*& refusal, irr::u64 listRoom, irr::u64* readBytes)
{
	// Cleared first, so a folder or a file that is no zip returns with no reason.
	refusal = nullptr;
	const irr::io::path absolute = fileSystem->getAbsolutePath(name);
	if (isFolder)
		return CFolderArchive::open(fileSystem, absolute);

	// Opened on disk: the file system would search the mounted archives for
	// a file of that name first.
	irr::io::IReadFile* file = irr::io::createReadFile(absolute);
	if (!file)
		return nullptr;
	irr::u8 start[4] = {};
	const irr::s32 startBytes = file->read(start, sizeof start);
	// The probe's handle is dropped here; CZipArchive opens the path again itself.
	file->drop();
	// Checked before the name, so a gzip file named ".zip" is refused with a reason instead of
	// being read as zip.
	if (startBytes >= 2 && start[0] == 0x1F && start[1] == 0x8B)
	{
		refusal = GZIP;
		return nullptr;
	}
	// A failed read gives 0 bytes, leaving only the name to decide.
	if (!isZipPackageFile(name, start, startBytes > 0 ? static_cast<irr::u32>(startBytes) : 0))
		return nullptr;
	return CZipArchive::open(fileSystem, absolute, limits, refusal, listRoom, readBytes);
}

void closeArchiveFile(irr::io::IFileArchive* archive)
{
	// The package folder's archives are the client's own: a zip is a CZipArchive.
	if (archive && archive->getType() == irr::io::EFAT_ZIP)
		static_cast<CZipArchive*>(archive)->closeFile();
}

// The archive must not be null; the sum of its full names' lengths and the file count, e.g. 3
// names of 40 bytes in all, go to listedArchiveBytes(3, 40).
irr::u64 archiveListBytes(const irr::io::IFileArchive* archive)
{
	const irr::io::IFileList* files = archive->getFileList();
	if (!files)
		return 0;
	irr::u64 nameBytes = 0;
	for (irr::u32 i = 0; i < files->getFileCount(); ++i)
		nameBytes += files->getFullFileName(i).size();
	return listedArchiveBytes(files->getFileCount(), nameBytes);
}

} // namespace orv
