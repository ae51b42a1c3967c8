/*
 * Lists folder entries through the POSIX directory calls, skipping "." and "..". The two name
 * listings share namesOf, which sorts the names and closes the folder it is given.
 * readFolderEntries keeps the system's order and stops at its cap.
 */
#include "platform/FolderListing.h"

#include <dirent.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>

namespace orv {
namespace platform {

namespace {

// The names of an open folder, which it closes.
std::vector<std::string> namesOf(DIR* dir)
{
	std::vector<std::string> names;
	if (!dir)
		return names;
	while (const dirent* entry = ::readdir(dir))
	{
		const std::string name(entry->d_name);
		if (name != "." && name != "..")
			names.push_back(name);
	}
	::closedir(dir);
	// Sorting makes the order independent of the order readdir happens to return.
	std::sort(names.begin(), names.end());
	return names;
}

} // namespace

std::vector<std::string> listFolder(const std::string& folder)
{
	return namesOf(::opendir(folder.empty() ? "." : folder.c_str()));
}

std::vector<std::string> listOpenFolder(int folder)
{
	// The listing takes a descriptor of its own: the caller's stays open.
	const int own = ::dup(folder);
	DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
	// When fdopendir fails the duplicate has no owner, so it is closed here; on success closedir
	// in namesOf closes it.
	if (!dir && own >= 0)
		::close(own);
	return namesOf(dir);
}

std::vector<SFolderEntry> readFolderEntries(const std::string& folder, std::size_t most, bool& more)
{
	more = false;
	std::vector<SFolderEntry> entries;
	const std::string base = folder.empty() ? "." : folder;
	DIR* dir = ::opendir(base.c_str());
	if (!dir)
		return entries;
	while (const dirent* entry = ::readdir(dir))
	{
		const std::string name(entry->d_name);
		if (name == "." || name == "..")
			continue;
		// The cap is checked before an entry is kept, so `more` turns true only when a real entry
		// beyond the cap exists. With `most` 0 the result is empty and `more` reports whether the
		// folder has any entry.
		if (entries.size() >= most)
		{
			more = true;
			break;
		}
		SFolderEntry read;
		read.Name = name;
		read.IsFolder = entry->d_type == DT_DIR;
		// A link, or a file system that leaves d_type unknown, needs stat, which follows links; an
		// entry stat cannot read counts as no folder.
		if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
		{
			struct stat status;
			read.IsFolder = ::stat((base + "/" + name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
		}
		entries.push_back(read);
	}
	::closedir(dir);
	return entries;
}

} // namespace platform
} // namespace orv
