#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orv {
namespace platform {

//! The entries of a folder (files and folders) in name order, "." and ".."
//! left out; empty when it cannot be read. An empty folder name means ".".
std::vector<std::string> listFolder(const std::string& folder);
//! The same of a folder open as a descriptor, which stays open.
std::vector<std::string> listOpenFolder(int folder);

//! An entry of a folder as readFolderEntries gives it; a link counts as what
//! it points to.
struct SFolderEntry
{
	std::string Name;
	bool IsFolder = false;
};

//! At most `most` entries of a folder, "." and ".." left out, in the order
//! the system reads them and unsorted: reading stops there, before any
//! entry after them costs anything. `more` tells whether entries were left
//! unread. Empty when the folder cannot be read.
std::vector<SFolderEntry> readFolderEntries(const std::string& folder, std::size_t most, bool& more);

} // namespace platform
} // namespace orv
