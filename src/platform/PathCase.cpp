#include "platform/PathCase.h"

#include "platform/FolderListing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv {
namespace platform {

namespace {

char lowerAscii(char c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(), lowerAscii);
	return text;
}

// A folder's names by their lowered spelling, the first in name order for
// each. Misses come in runs in one folder (a level naming thousands of
// missing files), and listing it for each cost its whole size again: 16,384
// misses beside 4,096 files took 26 s. The last folder listed is kept while
// it is the same folder, unchanged since a while before it was listed, so
// that a file made in it since is never missed whatever the clock's grain.
struct SFolderSpellings
{
	dev_t device = 0;
	ino_t inode = 0;
	timespec changed = {};
	std::unordered_map<std::string, std::string> byLowered;
};

thread_local SFolderSpellings lastFolder;

// Seconds a folder must have stood unchanged before its listing for it to be kept.
const time_t SETTLED_SECONDS = 2;

const std::unordered_map<std::string, std::string>& spellingsOf(int folder)
{
	struct stat info;
	const bool known = ::fstat(folder, &info) == 0;
	if (known && info.st_dev == lastFolder.device && info.st_ino == lastFolder.inode &&
		info.st_mtim.tv_sec == lastFolder.changed.tv_sec && info.st_mtim.tv_nsec == lastFolder.changed.tv_nsec)
		return lastFolder.byLowered;
	lastFolder = SFolderSpellings();
	for (const std::string& name : listOpenFolder(folder))
		lastFolder.byLowered.emplace(lowered(name), name);
	if (known && info.st_mtim.tv_sec + SETTLED_SECONDS < ::time(nullptr))
	{
		lastFolder.device = info.st_dev;
		lastFolder.inode = info.st_ino;
		lastFolder.changed = info.st_mtim;
	}
	return lastFolder.byLowered;
}

} // namespace

bool pathExists(const std::string& path)
{
	struct stat info;
	return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool findPathIgnoringCase(const std::string& path, std::string& found)
{
	if (path.empty())
		return false;

	// Each component is looked up in the folder open before it, not by the
	// path from the root: that walk grows with the square of the depth (a
	// miss 1,000 folders deep took 34 ms). `result` always ends in '/' or is
	// empty, so it is the folder the next component is looked up in.
	std::string result;
	size_t begin = 0;
	if (path[0] == '/')
	{
		result = "/";
		begin = 1;
	}
	int folder = ::open(result.empty() ? "." : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (folder < 0)
		return false;
	bool ok = true;
	while (ok && begin <= path.size())
	{
		size_t end = path.find('/', begin);
		const bool last = end == std::string::npos;
		if (last)
			end = path.size();
		const std::string component = path.substr(begin, end - begin);
		std::string spelled = component;
		struct stat info;
		if (!component.empty() && component != "." && component != ".." &&
			::fstatat(folder, component.c_str(), &info, 0) != 0)
		{
			const std::unordered_map<std::string, std::string>& spellings = spellingsOf(folder);
			const auto match = spellings.find(lowered(component));
			spelled = match == spellings.end() ? std::string() : match->second;
			ok = !spelled.empty();
		}
		result += spelled;
		if (!ok || last)
			break;
		result += '/';
		begin = end + 1;
		if (spelled.empty())
			continue;
		const int inner = ::openat(folder, spelled.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		::close(folder);
		folder = inner;
		ok = folder >= 0;
	}
	if (folder >= 0)
		::close(folder);
	if (ok)
		found = result;
	return ok;
}

} // namespace platform
} // namespace orv
