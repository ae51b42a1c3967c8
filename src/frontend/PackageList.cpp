#include "frontend/PackageList.h"

#include <iterator>
#include <string>
#include <vector>

#include <IFileArchive.h>
#include <IFileList.h>
#include <IFileSystem.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <IReadFile.h>
#include <IrrlichtDevice.h>

#include "base/WholeFile.h"
#include "base/Bound.h"
#include "base/Refusal.h"
#include "frontend/CPackageReader.h"
#include "frontend/CZipArchive.h"
#include "frontend/PackageArchive.h"
#include "platform/FolderListing.h"
#include "text/ShownText.h"

namespace orv {

namespace {

PackageList packages;

const char* const DESCRIPTION = "package.xml";

enum EListing
{
	//! The entry is a package, and listed.
	ELS_LISTED,
	//! The entry is no package the client mounts, or one refused by itself.
	ELS_PASSED,
	//! What the list reads and holds is spent: no entry after it is read.
	ELS_SPENT
};

EListing refuseSpent(const CBound& listed, const irr::io::path& name)
{
	listed.refuse(std::string("Package ") + name.c_str() +
		" and those after it are not listed: the package list reads and holds at most " +
		std::to_string(listed.getLimit()) + " bytes of descriptions and archives' lists.");
	return ELS_SPENT;
}

// The archive's description, opened only once its size is known to fit:
// null when it has none, and ELS_PASSED or ELS_SPENT in `result` when it
// does not fit.
irr::io::IReadFile* openDescription(irr::io::IFileArchive* archive, const irr::io::path& name,
	const SClientLimits& limits, CBound& listed, EListing& result)
{
	result = ELS_LISTED;
	const irr::io::IFileList* files = archive->getFileList();
	const irr::s32 index = files ? files->findFile(DESCRIPTION) : -1;
	if (index < 0)
		return nullptr;
	// A zip's entry is unpacked when it is opened: its size is checked before.
	irr::io::IReadFile* file = nullptr;
	irr::u64 bytes = files->getFileSize(static_cast<irr::u32>(index));
	if (bytes <= limits[EL_PACKAGE_DESCRIPTION_BYTES])
	{
		file = archive->createAndOpenFile(static_cast<irr::u32>(index));
		// A folder's file may have grown since it was listed.
		bytes = reportedBytes(file);
	}
	if (bytes > limits[EL_PACKAGE_DESCRIPTION_BYTES])
	{
		reportRefusalOnce("core", "core: package description",
			std::string("Package ") + name.c_str() + " is not listed: its " + DESCRIPTION + " is larger than " +
				std::to_string(limits[EL_PACKAGE_DESCRIPTION_BYTES]) + " bytes.");
		result = ELS_PASSED;
	}
	else if (file && !listed.take(bytes))
	{
		result = refuseSpent(listed, name);
	}
	if (result != ELS_LISTED && file)
	{
		file->drop();
		file = nullptr;
	}
	return file;
}

// Reads the entry's description through its own archive, so only this
// package is searched. The archive's list and the description count against
// what the whole list reads and holds.
EListing readEntry(irr::IrrlichtDevice* device, const irr::io::path& name, bool isFolder, const SClientLimits& limits,
	CBound& listed, SPackageListEntry& entry)
{
	const char* refusal = nullptr;
	irr::u64 readBytes = 0;
	irr::io::IFileArchive* archive = openPackageArchive(
		device->getFileSystem(), name, isFolder, limits, refusal, listed.room(), &readBytes);
	if (refusal == CZipArchive::LIST_TOO_LARGE)
		return refuseSpent(listed, name);
	if (refusal)
		reportRefusal("core", std::string("Package ") + name.c_str() + " is not mounted: " + refusal + ".");
	// A refused archive costs what was read of it to decide, so copies of one
	// cannot repeat that without end.
	if (!archive)
		return listed.take(readBytes) ? ELS_PASSED : refuseSpent(listed, name);
	if (!listed.take(archiveListBytes(archive)))
	{
		archive->drop();
		return refuseSpent(listed, name);
	}

	EListing result = ELS_LISTED;
	irr::io::IReadFile* description = openDescription(archive, name, limits, listed, result);
	if (result != ELS_LISTED)
	{
		archive->drop();
		return result;
	}
	entry.ArchiveName = irr::core::ustring16(name).toWCHAR_s();
	entry.IsFolder = isFolder;
	entry.Archive = archive;
	if (description)
	{
		entry.Info = CPackageReader(device, limits).read(description);
		description->drop();
	}
	// Every listed zip is held for Play: an open file each would pass the
	// 1024 a process may open by default.
	closeArchiveFile(archive);
	return ELS_LISTED;
}

// The package folder's entries in the folder's order (folders first, then
// files, each by name, as the file system lists a folder), of at most
// EL_PACKAGE_FOLDER_ENTRIES read: a folder of hundreds of thousands is not
// read and sorted whole before the package count stops the list.
irr::io::IFileList* listPackageFolder(
	irr::io::IFileSystem* fileSystem, const irr::io::path& folder, const SClientLimits& limits)
{
	bool more = false;
	const std::vector<platform::SFolderEntry> entries = platform::readFolderEntries(
		folder.c_str(), limits.size(EL_PACKAGE_FOLDER_ENTRIES), more);
	if (more)
		reportRefusalOnce("core", "core: package folder entries",
			"Package folder entries past the first " + std::to_string(entries.size()) +
				" read are not listed: the list reads at most " + std::to_string(limits[EL_PACKAGE_FOLDER_ENTRIES]) +
				" entries of the folder.");
	irr::io::IFileList* files = fileSystem->createEmptyFileList(folder, false, false);
	for (const platform::SFolderEntry& entry : entries)
		files->addItem(folder + "/" + entry.Name.c_str(), 0, 0, entry.IsFolder);
	files->sort();
	return files;
}

} // namespace

const PackageList& getPackageList()
{
	return packages;
}

void clearPackageList()
{
	for (SPackageListEntry& entry : packages)
		if (entry.Archive)
			entry.Archive->drop();
	packages.clear();
}

irr::io::path getPackageFolder(const irr::core::stringw& programDirectory)
{
	return irr::core::ustring16(programDirectory).toUTF8_s() + "package";
}

void loadPackageList(irr::IrrlichtDevice* device, irr::gui::IGUIListBox* listBox,
	const irr::core::stringw& programDirectory, const SClientLimits& limits)
{
	if (listBox)
		listBox->clear();
	// A rebuilt screen scans afresh instead of listing every package twice.
	clearPackageList();
	if (!device)
		return;

	irr::io::IFileSystem* fileSystem = device->getFileSystem();
	const irr::io::path previous = fileSystem->getWorkingDirectory();
	// Failing that, the listing would be of the folder we are in.
	if (!fileSystem->changeWorkingDirectoryTo(getPackageFolder(programDirectory)))
		return;
	const irr::io::path folder = fileSystem->getWorkingDirectory();

	// An item shows what of the name its row holds; the list finds a package by its place.
	irr::gui::IGUIFont* font = listBox ? getElementFont(device->getGUIEnvironment(), listBox) : nullptr;
	const irr::s32 itemWidth = listBox ? listBox->getRelativePosition().getWidth() : 0;
	if (irr::io::IFileList* files = listPackageFolder(fileSystem, folder, limits))
	{
		CBound listed(limits[EL_PACKAGE_LIST_BYTES], "core", "core: package list");
		// Entries refused count too: each was opened to be known.
		size_t looked = 0;
		for (irr::u32 i = 0; i < files->getFileCount(); ++i)
		{
			const irr::io::path& name = files->getFileName(i);
			if (name.empty() || name[0] == '.')
				continue;
			if (looked++ >= limits.size(EL_PACKAGES))
			{
				reportRefusalOnce("core", "core: packages",
					std::string("Package folder entry ") + name.c_str() +
						" and those after it are not listed: the list looks at most at " +
						std::to_string(limits[EL_PACKAGES]) + " packages, refused ones too.");
				break;
			}
			SPackageListEntry entry;
			const EListing listing = readEntry(device, name, files->isDirectory(i), limits, listed, entry);
			if (listing == ELS_SPENT)
				break;
			if (listing != ELS_LISTED)
				continue;
			packages.push_back(entry);
			if (listBox)
				listBox->addItem(shownLine(font, entry.Info.Name, itemWidth).c_str());
		}
		files->drop();
	}
	fileSystem->changeWorkingDirectoryTo(previous);
}

const SPackageListEntry* packageAt(irr::u32 index)
{
	if (index >= packages.size())
		return nullptr;
	auto entry = packages.begin();
	std::advance(entry, index);
	return &*entry;
}

const SPackageListEntry* findPackage(const irr::core::ustring16& name)
{
	for (const SPackageListEntry& entry : packages)
		if (entry.Info.Name == name)
			return &entry;
	return nullptr;
}

} // namespace orv
