#include "frontend/CZipArchive.h"

#include <utility>

#include <IFileList.h>
#include <IFileSystem.h>
#include <IReadFile.h>
#include <zip.h>

#include "base/Refusal.h"
#include "frontend/ZipArchiveGuard.h"
#include "frontend/ZipEndRecords.h"

namespace orv {

namespace {

const char* const NOT_ZIP = "it is not a zip archive, or its end of central directory record is missing";
const char* const INCONSISTENT = "its headers disagree with one another or with the file";
const char* const UNREADABLE = "it cannot be read as a zip archive";

const char* const DAMAGED = "its data is damaged";
const char* const SHORT = "its data ends before the size its header gives";
const char* const LONG = "its data runs past the size its header gives";

const char* openRefusal(int error)
{
	switch (error)
	{
	case ZIP_ER_NOZIP:
		return NOT_ZIP;
	case ZIP_ER_INCONS:
		return INCONSISTENT;
	default:
		return UNREADABLE;
	}
}

// An entry's name as it may go to the console: control characters would let
// a package write lines of its own there.
std::string printable(const char* name)
{
	std::string text(name ? name : "");
	for (char& c : text)
		if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
			c = '?';
	return text;
}

} // namespace

const char* const CZipArchive::LIST_TOO_LARGE = "its list of entries does not fit what the package list holds";

CZipArchive* CZipArchive::open(irr::io::IFileSystem* fileSystem, const irr::io::path& path, const SClientLimits& limits,
	const char*& refusal, irr::u64 listRoom, irr::u64* readBytes)
{
	// libzip spends what the end records claim before it finds them false.
	irr::io::IReadFile* file = irr::io::createReadFile(path);
	if (!file)
	{
		refusal = UNREADABLE;
		return nullptr;
	}
	irr::u64 structureBytes = 0;
	const bool claimsHold = checkZipEndRecords(file, limits, refusal, structureBytes);
	file->drop();
	if (readBytes)
		*readBytes += structureBytes;
	if (!claimsHold)
		return nullptr;
	int error = 0;
	// Without ZIP_CHECKCONS, which would read every local header at open
	// (4096 entries of 1 KiB names: 92 -> 128 ms) for no check a read of an
	// entry needs; the end records it would hold to the file are checked above.
	zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
	if (!archive)
	{
		refusal = openRefusal(error);
		return nullptr;
	}
	irr::u64 nameBytes = 0;
	if (!checkZipEntries(archive, limits, refusal, &nameBytes))
	{
		zip_discard(archive);
		return nullptr;
	}
	// Making and sorting the list is what a large archive costs; it is
	// weighed before.
	if (listedArchiveBytes(static_cast<irr::u64>(zip_get_num_entries(archive, 0)), nameBytes) > listRoom)
	{
		refusal = LIST_TOO_LARGE;
		zip_discard(archive);
		return nullptr;
	}

	irr::io::IFileList* files = fileSystem->createEmptyFileList(path, true, true);
	const zip_int64_t count = zip_get_num_entries(archive, 0);
	for (zip_int64_t i = 0; i < count; ++i)
	{
		zip_stat_t entry;
		zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &entry);
		const irr::io::path name(entry.name);
		// A name that ends in '/' is a folder; the list marks it so itself.
		files->addItem(name, 0, static_cast<irr::u32>(entry.size), false, static_cast<irr::u32>(i));
	}
	files->sort();
	return new CZipArchive(archive, files, path, limits, printable(fileSystem->getFileBasename(path).c_str()));
}

CZipArchive::CZipArchive(zip* archive, irr::io::IFileList* files, const irr::io::path& path,
	const SClientLimits& limits, std::string packageName)
	: Archive(archive)
	, Files(files)
	, Path(path)
	, Limits(limits)
	, PackageName(std::move(packageName))
	, Damaged(static_cast<size_t>(zip_get_num_entries(archive, 0)), false)
{
}

CZipArchive::~CZipArchive()
{
	Files->drop();
	if (Archive)
		zip_discard(Archive);
}

void CZipArchive::closeFile()
{
	if (Archive)
		zip_discard(Archive);
	Archive = nullptr;
}

bool CZipArchive::openFile()
{
	if (Archive || Gone)
		return !Gone;
	// A file put in its place is held to the bounds before libzip reads it.
	irr::io::IReadFile* file = irr::io::createReadFile(Path);
	const char* refusal = nullptr;
	irr::u64 structureBytes = 0;
	const bool claimsHold = file && checkZipEndRecords(file, Limits, refusal, structureBytes);
	if (file)
		file->drop();
	int error = 0;
	Archive = claimsHold ? zip_open(Path.c_str(), ZIP_RDONLY, &error) : nullptr;
	// The bounds were checked on the entries listed: the same sizes hold them.
	bool same = Archive && zip_get_num_entries(Archive, 0) == static_cast<zip_int64_t>(Damaged.size());
	for (irr::u32 i = 0; same && i < Files->getFileCount(); ++i)
	{
		zip_stat_t entry;
		same = zip_stat_index(Archive, Files->getID(i), ZIP_FL_ENC_RAW, &entry) == 0 &&
			entry.size == Files->getFileSize(i);
	}
	if (same)
		return true;
	closeFile();
	Gone = true;
	reportRefusal("core", "Package " + PackageName + " is not read: its file went or changed since it was listed.");
	return false;
}

irr::io::IReadFile* CZipArchive::createAndOpenFile(const irr::io::path& filename)
{
	const irr::s32 index = Files->findFile(filename);
	return index < 0 ? nullptr : createAndOpenFile(static_cast<irr::u32>(index));
}

irr::io::IReadFile* CZipArchive::createAndOpenFile(irr::u32 index)
{
	if (index >= Files->getFileCount() || Files->isDirectory(index))
		return nullptr;
	const irr::u32 entry = Files->getID(index);
	if (Damaged[entry] || !openFile())
		return nullptr;
	const irr::u32 size = Files->getFileSize(index);
	char* bytes = new char[size];
	const char* refusal = nullptr;
	if (!unpack(entry, size, bytes, refusal))
	{
		delete[] bytes;
		Damaged[entry] = true;
		reportRefusal("core",
			"File " + printable(zip_get_name(Archive, entry, ZIP_FL_ENC_RAW)) + " of package " + PackageName +
				" is not read: " + refusal + ".");
		return nullptr;
	}
	// The memory file frees the bytes as Irrlicht's own zip reader's do.
	return irr::io::createMemoryReadFile(bytes, size, Files->getFullFileName(index), true);
}

bool CZipArchive::unpack(irr::u64 entry, irr::u32 size, char* bytes, const char*& refusal)
{
	zip_file_t* file = zip_fopen_index(Archive, entry, 0);
	if (!file)
	{
		refusal = DAMAGED;
		return false;
	}
	// libzip compares the CRC once the data ends: the read past the size
	// must meet that end, and it is the read that reports a bad CRC.
	zip_uint64_t got = 0;
	zip_int64_t read = 1;
	while (got < size && (read = zip_fread(file, bytes + got, size - got)) > 0)
		got += static_cast<zip_uint64_t>(read);
	char past = 0;
	if (read > 0)
		read = zip_fread(file, &past, 1);
	zip_fclose(file);
	refusal = read < 0 ? DAMAGED : got < size ? SHORT : read > 0 ? LONG : nullptr;
	return refusal == nullptr;
}

} // namespace orv
