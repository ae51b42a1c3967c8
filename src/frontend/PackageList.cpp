#include "frontend/PackageList.h"

#include <iterator>

#include <IFileArchive.h>
#include <IFileList.h>
#include <IFileSystem.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <IReadFile.h>
#include <IrrlichtDevice.h>

#include "base/Refusal.h"
#include "frontend/CPackageReader.h"
#include "frontend/PackageArchive.h"
#include "text/ShownText.h"

namespace orv {

namespace {

PackageList packages;

// Reads the entry's description through its own archive, so only this
// package is searched; false when the entry is no package the client mounts.
bool readEntry(irr::IrrlichtDevice* device, const irr::io::path& name, bool isFolder, const SClientLimits& limits,
	SPackageListEntry& entry)
{
	const char* refusal = nullptr;
	irr::io::IFileArchive* archive = openPackageArchive(device->getFileSystem(), name, isFolder, limits, refusal);
	if (refusal)
		reportRefusal("core", std::string("Package ") + name.c_str() + " is not mounted: " + refusal + ".");
	if (!archive)
		return false;

	entry.ArchiveName = irr::core::ustring16(name).toWCHAR_s();
	entry.IsFolder = isFolder;
	entry.Archive = archive;
	if (irr::io::IReadFile* description = archive->createAndOpenFile("package.xml"))
	{
		entry.Info = CPackageReader(device, limits).read(description);
		description->drop();
	}
	return true;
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

	// An item shows what of the name its row holds; the list finds a package by its place.
	irr::gui::IGUIFont* font = listBox ? getElementFont(device->getGUIEnvironment(), listBox) : nullptr;
	const irr::s32 itemWidth = listBox ? listBox->getRelativePosition().getWidth() : 0;
	if (irr::io::IFileList* files = fileSystem->createFileList())
	{
		for (irr::u32 i = 0; i < files->getFileCount(); ++i)
		{
			const irr::io::path& name = files->getFileName(i);
			if (name.empty() || name[0] == '.')
				continue;
			SPackageListEntry entry;
			if (!readEntry(device, name, files->isDirectory(i), limits, entry))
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
