#pragma once
// The benchmarks' memory figures, read from the process's own status.

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace orv {
namespace bench {

//! The kB a line of /proc/self/status gives ("VmHWM:", "VmRSS:"); -1 when
//! it has no such line.
inline long statusKiB(const char* field)
{
	std::ifstream status("/proc/self/status");
	std::string line;
	const size_t length = std::strlen(field);
	while (std::getline(status, line))
		if (line.compare(0, length, field) == 0)
			return std::atol(line.c_str() + length);
	return -1;
}

//! The most resident memory the process has held so far, in MiB (getrusage's
//! ru_maxrss, the same figure as VmHWM).
inline double peakResidentMiB()
{
	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace bench
} // namespace orv
