// What listing the package folder costs before the first frame, for the
// shapes of package folder that are worst at the ledger's bounds: zips at
// their bounds of entries and names, small zips (each held open, or not),
// descriptions at their bound of bytes,
// more small packages than the list takes, and a folder of hundreds of
// thousands of files that are no package. Each shape is laid out by
// make_package_shapes.py beside this file (copies are hard links) and listed
// in a child process of its own with a null device, so each starts from the
// same heap. Prints per shape the packages listed, the time, the peak
// resident memory of the child and the files it holds open once the list is
// made; the last lines the longest and the largest.
//
//   bench_package_list [--unbounded] [--only WORD] [most packages of a shape]
// --unbounded lists with the package list's own bounds lifted and zips'
// entries bounded as they were, as the client did before it had them; with
// a smaller count it stays in memory; --only lists the shapes whose name
// holds the word.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <irrlicht.h>

#include "base/ClientLimits.h"
#include "frontend/PackageList.h"
#include "support/ProcessStatus.h"

namespace {

namespace fs = std::filesystem;
using namespace orv;

// The entries a zip package could hold before the package list was bounded.
const irr::u64 UNBOUNDED_ZIP_ENTRIES = 16384;

struct SShape
{
	std::string name;
	std::string arguments;
};

struct SFigures
{
	double ms = 0;
	long peakKiB = 0;
	unsigned long listed = 0;
	//! Files the process holds open once the list is made.
	long openFiles = 0;
};

long openFileCount()
{
	long count = 0;
	for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd"))
		count += entry.is_symlink() ? 1 : 0;
	return count;
}

// Lists the folder in a child; its figures come back through a pipe.
bool listInChild(const fs::path& folder, const SClientLimits& limits, SFigures& figures)
{
	int ends[2];
	if (::pipe(ends) != 0)
		return false;
	const pid_t pid = ::fork();
	if (pid == 0)
	{
		::close(ends[0]);
		irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
		device->getLogger()->setLogLevel(irr::ELL_NONE);
		const auto start = std::chrono::steady_clock::now();
		loadPackageList(device, nullptr, irr::core::stringw((folder.string() + "/").c_str()), limits);
		SFigures child;
		child.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
		child.listed = static_cast<unsigned long>(getPackageList().size());
		child.peakKiB = bench::statusKiB("VmHWM:");
		child.openFiles = openFileCount();
		const ssize_t written = ::write(ends[1], &child, sizeof child);
		::_exit(written == static_cast<ssize_t>(sizeof child) ? 0 : 1);
	}
	::close(ends[1]);
	const bool read = pid > 0 && ::read(ends[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
	::close(ends[0]);
	int status = 0;
	if (pid > 0)
		::waitpid(pid, &status, 0);
	return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
	bool unbounded = false;
	unsigned long most = ~0ul;
	std::string only;
	for (int i = 1; i < argc; ++i)
	{
		if (std::strcmp(argv[i], "--unbounded") == 0)
			unbounded = true;
		else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
			only = argv[++i];
		else
			most = std::strtoul(argv[i], nullptr, 10);
	}
	SClientLimits limits;
	if (unbounded)
		limits.set(EL_PACKAGES, ~irr::u64(0))
			.set(EL_PACKAGE_DESCRIPTION_BYTES, limits[EL_XML_FILE_BYTES])
			.set(EL_PACKAGE_LIST_BYTES, ~irr::u64(0))
			.set(EL_PACKAGE_FOLDER_ENTRIES, ~irr::u64(0))
			.set(EL_ZIP_ENTRIES, UNBOUNDED_ZIP_ENTRIES);
	// Past the count bound by one, so the last package is refused by it.
	const unsigned long count = std::min<unsigned long>(most, limitOf(EL_PACKAGES) + 1);
	const std::string counted = std::to_string(count) + " ";
	const std::vector<SShape> shapes = {
		{"zips at their entry and name bounds",
			"zips " + counted + std::to_string(limits[EL_ZIP_ENTRIES]) + " " +
				std::to_string(limits[EL_ZIP_NAME_BYTES])},
		{"small zip packages", "zips " + counted + "2 16"},
		{"descriptions at their byte bound",
			"descriptions " + counted + std::to_string(limitOf(EL_PACKAGE_DESCRIPTION_BYTES))},
		{"descriptions at the XML file bound",
			"descriptions " + std::to_string(std::min(most, 8ul)) + " " +
				std::to_string(limitOf(EL_XML_FILE_BYTES) - 4096)},
		{"small folder packages", "folders " + std::to_string(std::min(most, 20000ul))},
		{"files that are no package", "files " + std::to_string(std::min(most, 500000ul))},
	};

	const fs::path base = fs::temp_directory_path() / ("orv-package-list-" + std::to_string(::getpid()));
	const std::string script = std::string(ORV_SOURCE_DIR) + "/bench/frontend/make_package_shapes.py";
	SFigures longest, largest;
	std::string longestShape, largestShape;
	for (std::size_t i = 0; i < shapes.size(); ++i)
	{
		if (shapes[i].name.find(only) == std::string::npos)
			continue;
		const fs::path folder = base / std::to_string(i);
		const std::string make = "python3 '" + script + "' '" + folder.string() + "' " + shapes[i].arguments;
		SFigures figures;
		if (std::system(make.c_str()) != 0 || !listInChild(folder, limits, figures))
		{
			std::fprintf(stderr, "Could not list the shape %s.\n", shapes[i].name.c_str());
			fs::remove_all(base);
			return 1;
		}
		fs::remove_all(folder);
		std::printf("%-40s (%s): %6lu listed, %9.1f ms, peak %8.1f MiB, %5ld files open\n", shapes[i].name.c_str(),
			shapes[i].arguments.c_str(), figures.listed, figures.ms, figures.peakKiB / 1024.0, figures.openFiles);
		std::fflush(stdout);
		if (figures.ms > longest.ms)
			longest = figures, longestShape = shapes[i].name;
		if (figures.peakKiB > largest.peakKiB)
			largest = figures, largestShape = shapes[i].name;
	}
	fs::remove_all(base);
	std::printf("%s\n", unbounded ? "Package list bounds lifted." : "Package list within the ledger's bounds.");
	std::printf("longest listing: %.1f ms (%s)\n", longest.ms, longestShape.c_str());
	std::printf("peak resident memory: %.1f MiB (%s)\n", largest.peakKiB / 1024.0, largestShape.c_str());
	return 0;
}
