#include "platform/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace orv {
namespace platform {

std::vector<std::string> listFolder(const std::string& folder)
{
	std::vector<std::string> names;
	DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
	if (!dir)
		return names;
	while (const dirent* entry = ::readdir(dir))
	{
		const std::string name(entry->d_name);
		if (name != "." && name != "..")
			names.push_back(name);
	}
	::closedir(dir);
	std::sort(names.begin(), names.end());
	return names;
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
		if (entries.size() >= most)
		{
			more = true;
			break;
		}
		SFolderEntry read;
		read.Name = name;
		read.IsFolder = entry->d_type == DT_DIR;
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
