// orv_limits_doc: writes the docs' tables of limits from the ledger
// (base/Limits.h). Each page names where its tables go with marker lines
// (LimitsTable.h); the tool rewrites what lies between them.
//
//   orv_limits_doc PAGE...           writes the pages in place
//   orv_limits_doc --check PAGE...   fails, naming them, when a page is stale

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "LimitsTable.h"

namespace {

bool readPage(const char* path, std::string& text)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	std::ostringstream bytes;
	bytes << in.rdbuf();
	text = bytes.str();
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
	const int first = check ? 2 : 1;
	if (argc <= first)
	{
		std::cerr << "Usage: orv_limits_doc [--check] PAGE...\n";
		return 2;
	}
	bool good = true;
	for (int i = first; i < argc; ++i)
	{
		std::string text, written, complaint;
		if (!readPage(argv[i], text))
		{
			std::cerr << "Cannot read " << argv[i] << ".\n";
			good = false;
			continue;
		}
		if (!orv::tools::rewriteLimitsTables(text, written, complaint))
		{
			std::cerr << argv[i] << ": " << complaint << "\n";
			good = false;
			continue;
		}
		if (written == text)
			continue;
		if (check)
		{
			std::cerr << argv[i] << " is out of date; write it with scripts/make-limits-doc.sh.\n";
			good = false;
			continue;
		}
		std::ofstream out(argv[i], std::ios::binary | std::ios::trunc);
		out << written;
		if (!out)
		{
			std::cerr << "Cannot write " << argv[i] << ".\n";
			good = false;
		}
	}
	return good ? 0 : 1;
}
