#pragma once
// The content packages: every folder or archive in the folder "package" below
// the program directory, each described by its own "package.xml". The list
// keeps each package's archive, unmounted, so Play can mount it for good; a
// zip's file is closed until an entry of it is read.

#include <list>

#include <irrString.h>
#include <path.h>

#include "base/ClientLimits.h"
#include "frontend/SPackageInfo.h"

namespace irr {
class IrrlichtDevice;
namespace gui {
class IGUIListBox;
}
namespace io {
class IFileArchive;
}
} // namespace irr

namespace orv {

//! One package as the list found it.
struct SPackageListEntry
{
	//! The folder or file name within the package folder.
	irr::core::stringw ArchiveName;
	bool IsFolder = false;
	SPackageInfo Info;
	//! The package's archive; the list holds one reference to it.
	irr::io::IFileArchive* Archive = nullptr;
};

typedef std::list<SPackageListEntry> PackageList;

//! The packages the last scan found, in the order of the folder's listing.
const PackageList& getPackageList();
//! Lets go of every package (the archives a game mounted stay mounted).
void clearPackageList();

//! The program directory (ending in a separator) followed by "package".
irr::io::path getPackageFolder(const irr::core::stringw& programDirectory);

//! Scans the package folder afresh: the list holds one entry per package
//! that mounts (those without a readable description too, with empty texts),
//! the list box (may be null) one item per package, what its row shows of
//! the name. Names that
//! begin with a dot are left out, and so is every file that is no zip
//! archive (openPackageArchive); a zip archive that is refused, or a gzip
//! archive, with one warning naming it. A missing package folder gives no
//! package. Archives and descriptions are read within the limits: a
//! description larger than EL_PACKAGE_DESCRIPTION_BYTES keeps its package
//! off the list; past EL_PACKAGES packages, refused ones counted, or once
//! the archives' lists and descriptions, and what was read of refused zip
//! archives, would weigh more than EL_PACKAGE_LIST_BYTES, the scan stops
//! there. Each of these says so in one line, the first time it happens.
//! The file system's working directory is the same afterwards.
void loadPackageList(irr::IrrlichtDevice* device, irr::gui::IGUIListBox* listBox,
	const irr::core::stringw& programDirectory, const SClientLimits& limits);

//! The package of the list box's item at that place (the list's order), null past the last.
const SPackageListEntry* packageAt(irr::u32 index);

//! The first package of that name, null when none has it.
const SPackageListEntry* findPackage(const irr::core::ustring16& name);

} // namespace orv
