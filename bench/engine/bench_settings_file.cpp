// What the player's own settings.ini costs the client at start and at exit:
// for each shape of file (the shapes that make the parse hold the most for
// each byte: many sections, many keys, many comment lines, one long value, a
// UTF-16 file) at the size the client reads at most and past it, the engine
// starts on the null device with that file in its folder and is torn down,
// writing its settings back. Printed per case: the file's size, the start
// (init) and the close (teardown) in ms, the peak resident memory of a
// process that did nothing else, and whether the file's bytes were left as
// they were. The worst shape at the bound is on the last line.
//
// Sizes of the window the settings ask for cost the window's driver, not the
// engine: bench_first_frame measures them with the program itself.
// Run from a build without sanitizers; `bench_settings_file MiB [shape]`
// measures the shapes (whose name holds the word) at that size instead.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/Limits.h"
#include "support/FreshEngine.h"
#include "support/InChild.h"
#include "support/NoAudioDevice.h"

using namespace orv;
using Clock = std::chrono::steady_clock;

namespace {

struct SFigures
{
	double fileMiB;
	double startMs;
	double closeMs;
	double peakMiB;
	bool started;
	bool kept;
};

struct SShape
{
	const char* name;
	//! The text before the filler, and what the filler repeats ('#' stands for
	//! the line's number, in hexadecimal).
	const char* head;
	const char* line;
	bool utf16;
};

const SShape Shapes[] = {
	{"sections", "", "[s]\n", false},
	{"keys of one section", "[Window]\n", "#=\n", false},
	{"comment lines", "[Window]\n", "x\n", false},
	{"lines before any section", "", "x\n", false},
	{"one long value", "[Window]\nwidth = ", "1", false},
	{"keys, UTF-16", "[Window]\n", "#=\n", true},
};

std::string lineOf(const SShape& shape, std::size_t number)
{
	std::string line = shape.line;
	const std::string::size_type mark = line.find('#');
	if (mark != std::string::npos)
	{
		char digits[24];
		std::snprintf(digits, sizeof digits, "%zx", number);
		line.replace(mark, 1, digits);
	}
	return line;
}

//! Hashes what passes through it (FNV-1a) while it writes it.
class CHashingWriter
{
public:
	explicit CHashingWriter(const std::string& path) : Out(path, std::ios::binary) {}
	void write(const std::string& bytes)
	{
		Out << bytes;
		Bytes += bytes.size();
		for (unsigned char c : bytes)
			Hash = (Hash ^ c) * 1099511628211ull;
	}
	std::size_t bytes() const { return Bytes; }
	unsigned long long hash() const { return Hash; }

private:
	std::ofstream Out;
	std::size_t Bytes = 0;
	unsigned long long Hash = 14695981039346656037ull;
};

//! Writes the shape's file of exactly `bytes` bytes (blank lines fill what no whole line fills), a line
//! at a time, so that the writer holds none of it; returns its hash.
unsigned long long writeFile(const SShape& shape, std::size_t bytes, const std::string& path)
{
	CHashingWriter out(path);
	const auto put = [&](const std::string& text) {
		if (!shape.utf16)
		{
			out.write(text);
			return;
		}
		std::string wide;
		for (char c : text)
		{
			wide += c;
			wide += '\0';
		}
		out.write(wide);
	};
	const std::size_t unit = shape.utf16 ? 2 : 1;
	if (shape.utf16)
		out.write("\xFF\xFE");
	put(shape.head);
	for (std::size_t number = 0;; ++number)
	{
		const std::string line = lineOf(shape, number);
		if (out.bytes() + line.size() * unit > bytes)
			break;
		put(line);
	}
	while (out.bytes() + unit <= bytes)
		put("\n");
	if (out.bytes() < bytes)
		out.write(std::string(bytes - out.bytes(), '\n'));
	return out.hash();
}

unsigned long long hashOfFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	unsigned long long hash = 14695981039346656037ull;
	char buffer[1 << 16];
	while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
		for (std::streamsize i = 0; i < in.gcount(); ++i)
			hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
	return hash;
}

double millisecondsSince(Clock::time_point start)
{
	return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

SFigures run(const SShape& shape, std::size_t bytes)
{
	SFigures figures{0, 0, 0, 0, false, false};
	figures.fileMiB = static_cast<double>(bytes) / (1 << 20);
	bench::CFreshEngine fresh("settings");
	const std::string path = (fresh.folder() / "settings.ini").string();
	const unsigned long long written = writeFile(shape, bytes, path);
	Clock::time_point start = Clock::now();
	figures.started = fresh.start() != nullptr;
	figures.startMs = millisecondsSince(start);
	start = Clock::now();
	tearDownSingletons();
	figures.closeMs = millisecondsSince(start);
	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	figures.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
	figures.kept = hashOfFile(path) == written;
	return figures;
}

} // namespace

int main(int argc, char** argv)
{
	bench::withoutAudioDevice();
	const std::size_t bound = argc > 1 ? static_cast<std::size_t>(std::atof(argv[1]) * (1 << 20))
									   : static_cast<std::size_t>(limitOf(EL_SETTINGS_FILE_BYTES));
	std::printf("%-26s %10s %10s %10s %10s %8s %6s\n", "settings.ini", "MiB", "start ms", "close ms", "peak MiB",
		"started", "kept");
	// The children would print what waits in the buffer again.
	std::fflush(stdout);
	SFigures worst{0, 0, 0, -1, false, false};
	const char* worstName = "";
	const std::string only = argc > 2 ? argv[2] : "";
	for (const std::size_t bytes : {bound, bound + 1})
		for (const SShape& shape : Shapes)
		{
			if (std::string(shape.name).find(only) == std::string::npos)
				continue;
			const SFigures f = bench::inChild<SFigures>(
				[&] { return run(shape, bytes); }, SFigures{-1, -1, -1, -1, false, false});
			std::printf("%-26s %10.3f %10.1f %10.1f %10.1f %8s %6s\n", shape.name, f.fileMiB, f.startMs, f.closeMs,
				f.peakMiB, f.started ? "yes" : "no", f.kept ? "yes" : "no");
			std::fflush(stdout);
			if (bytes == bound && f.peakMiB > worst.peakMiB)
			{
				worst = f;
				worstName = shape.name;
			}
		}
	std::printf("worst at the bound (%s): start %.1f ms, close %.1f ms, peak %.1f MiB\n", worstName, worst.startMs,
		worst.closeMs, worst.peakMiB);
	return 0;
}
