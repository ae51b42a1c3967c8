#pragma once
// A zip package, read through libzip so that Irrlicht's own zip reader, which
// trusts every header it meets, never sees a package's bytes. An entry is
// unpacked whole when it is opened and handed on only when libzip found its
// data sound and of the size its headers give: a reader never parses bytes
// that a damaged archive failed to fill.

#include <string>
#include <vector>

#include <IFileArchive.h>

#include "base/ClientLimits.h"

struct zip;

namespace irr {
namespace io {
class IFileList;
class IFileSystem;
} // namespace io
} // namespace irr

namespace orv {

class CZipArchive : public irr::io::IFileArchive
{
public:
	//! Opens the archive at the absolute path; files are then found ignoring
	//! case and folders, as every package is searched. Null, with a short
	//! reason for the log, when its end records (ZipEndRecords.h), libzip or
	//! the limits' bounds of a zip package (ZipArchiveGuard.h) refuse it, and
	//! with LIST_TOO_LARGE when its list would weigh more than `listRoom`
	//! (listedArchiveBytes), before the list is made. The bytes of its
	//! structure read before libzip opens it are added to `readBytes`.
	static CZipArchive* open(irr::io::IFileSystem* fileSystem, const irr::io::path& path, const SClientLimits& limits,
		const char*& refusal, irr::u64 listRoom = ~irr::u64(0), irr::u64* readBytes = nullptr);
	static const char* const LIST_TOO_LARGE;
	~CZipArchive() override;

	irr::io::IReadFile* createAndOpenFile(const irr::io::path& filename) override;
	//! The entry at that index of the file list, unpacked; null for a folder
	//! and for an entry found damaged, which is reported once with its name.
	irr::io::IReadFile* createAndOpenFile(irr::u32 index) override;
	const irr::io::IFileList* getFileList() const override { return Files; }
	//! Closes the archive's file until an entry is read again: the package
	//! list holds every zip it lists, and a file open for each would pass the
	//! 1024 a process may open by default. The file opened again must hold
	//! the entries listed, of the sizes listed, or no entry is read.
	void closeFile();
	irr::io::E_FILE_ARCHIVE_TYPE getType() const override { return irr::io::EFAT_ZIP; }

private:
	CZipArchive(zip* archive, irr::io::IFileList* files, const irr::io::path& path, const SClientLimits& limits,
		std::string packageName);
	//! Opens the file again after closeFile; false, said once, when it went
	//! or no longer holds what was listed.
	bool openFile();
	//! The entry's bytes, or false with a reason when they fail a check.
	bool unpack(irr::u64 entry, irr::u32 size, char* bytes, const char*& refusal);

	//! Null while the file is closed.
	zip* Archive;
	irr::io::IFileList* Files;
	irr::io::path Path;
	//! Its end records are held to them again as the file is opened again.
	SClientLimits Limits;
	//! The file went or changed since it was listed.
	bool Gone = false;
	//! The archive's file name, as the log names it.
	std::string PackageName;
	//! Entries already found damaged, by libzip index: refused at once again.
	std::vector<bool> Damaged;
};

} // namespace orv
