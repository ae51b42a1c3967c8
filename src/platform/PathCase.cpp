#include "platform/PathCase.h"

#include "platform/FolderListing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace orv {
namespace platform {

namespace {

char lowerAscii(char c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
	if (a.size() != b.size())
		return false;
	for (size_t i = 0; i < a.size(); ++i)
		if (lowerAscii(a[i]) != lowerAscii(b[i]))
			return false;
	return true;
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
			spelled.clear();
			for (const std::string& name : listOpenFolder(folder))
				if (equalIgnoringCase(name, component))
				{
					spelled = name;
					break;
				}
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
