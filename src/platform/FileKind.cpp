/*
 * Tells pipes, sockets and devices from other files by stat, which follows links; an empty or
 * unreadable path is no stream.
 */
#include "platform/FileKind.h"

#include <sys/stat.h>

namespace orv {
namespace platform {

bool isStreamFile(const std::string& path)
{
	struct stat info;
	if (path.empty() || ::stat(path.c_str(), &info) != 0)
		return false;
	return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode);
}

} // namespace platform
} // namespace orv
