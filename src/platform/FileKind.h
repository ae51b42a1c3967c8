#pragma once
// What kind of file a path names, for readers that open files by name
// outside any folder archive (which lists regular files and folders only).

#include <string>

namespace orv {
namespace platform {

//! Whether the path names a pipe, a socket or a device, links followed:
//! opening such a file may wait for a writer that never comes, and reading
//! it may never end.
bool isStreamFile(const std::string& path);

} // namespace platform
} // namespace orv
