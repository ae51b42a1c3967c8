/*
 * Tests run the limits documentation tool as a separate process and check the pages it checks or
 * writes. They also check how limit values are formatted by unit, and that client limits start
 * from the ledger. runTool builds a shell command from the tool path macro, discards standard
 * output, sends standard error to a file and returns the std::system status, which the tests
 * compare with 0. Each tool run gets its own temporary folder, so the complaints file and any page
 * written stay there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LimitsTable.h"
#include "base/ClientLimits.h"
#include "engine_fixture.h"

namespace {

// Wraps a path in double quotes so the shell takes a path with spaces as one word.
std::string quoted(const std::string& path)
{
	return "\"" + path + "\"";
}

int runTool(const std::string& arguments, const std::string& complaints)
{
	// Standard output is discarded and standard error goes to the complaints file, so a failing
	// assertion can print what the tool said.
	const std::string command = quoted(ORV_LIMITS_DOC_TOOL) + " " + arguments + " > /dev/null 2> " + quoted(complaints);
	// The raw std::system status is returned. Callers only compare it with 0, so how a nonzero
	// exit is encoded does not matter here.
	return std::system(command.c_str());
}

// The pages are committed; a limit changed in the ledger without writing
// them again shows here.
TEST(LimitsDocs, CommittedPagesAreWrittenFromTheLedger)
{
	orv::test::CTempFolder folder;
	const std::string docs = std::string(ORV_SOURCE_DIR) + "/docs/";
	// Both committed pages are checked in one run. A nonzero status prints the tool's complaints
	// and names the script that writes the pages again.
	EXPECT_EQ(runTool("--check " + quoted(docs + "package-authors.md") + " " + quoted(docs + "players.md"),
				  folder.path() + "complaints"),
		0)
		<< folder.read("complaints") << "write them with scripts/make-limits-doc.sh";
}

TEST(LimitsDocs, StalePagesFailTheCheckAndAreWrittenAnew)
{
	// The expected table comes from the same library function the tool uses, so the fresh and
	// rewritten cases do not depend on the table's exact text.
	const std::string totals = orv::tools::writeLimitsTable(orv::ELP_TOTALS);
	struct Case
	{
		const char* name;
		std::string page;
		bool fresh;
		std::string written;
		const char* complaint;
	};
	// A rewrite keeps the marker lines and replaces only what lies between them. The cases with an
	// empty written page are never run without --check.
	const Case cases[] = {
		{"no tables", "# Page\ntext\n", true, "# Page\ntext\n", ""},
		{"fresh", "a\n<!-- limits: totals -->\n" + totals + "<!-- end of limits -->\nb\n", true,
			"a\n<!-- limits: totals -->\n" + totals + "<!-- end of limits -->\nb\n", ""},
		{"stale", "a\n<!-- limits: totals -->\n| old | table |\n<!-- end of limits -->\n", false,
			"a\n<!-- limits: totals -->\n" + totals + "<!-- end of limits -->\n", "is out of date"},
		{"unknown table", "<!-- limits: nothing -->\n<!-- end of limits -->\n", false, "", "no table \"nothing\""},
		{"no end", "<!-- limits: totals -->\n", false, "", "has no line"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		orv::test::CTempFolder folder;
		folder.write("page.md", c.page);
		const std::string page = quoted(folder.path() + "page.md");
		EXPECT_EQ(runTool("--check " + page, folder.path() + "complaints") == 0, c.fresh);
		// An empty complaint is found at position 0 of any string, so the cases without a
		// complaint pass whatever the tool printed.
		EXPECT_NE(folder.read("complaints").find(c.complaint), std::string::npos) << folder.read("complaints");
		// --check must leave the page untouched, even when the check fails.
		EXPECT_EQ(folder.read("page.md"), c.page) << "the check writes nothing";
		if (c.written.empty())
			continue;
		// Without --check the tool writes the page in place and must still exit with 0.
		EXPECT_EQ(runTool(page, folder.path() + "complaints"), 0);
		EXPECT_EQ(folder.read("page.md"), c.written);
	}
}

TEST(LimitsDocs, ValuesAreWrittenInTheirUnits)
{
	struct Case
	{
		irr::u64 value;
		orv::ELimitUnit unit;
		const char* written;
	};
	// In these cases a byte value is written in the largest of KiB, MiB and GiB that holds it
	// exactly. 1536 MiB is not a whole number of GiB, so it stays in MiB. 1000 bytes divides by
	// none of them, so it stays in bytes. Thousands get commas, and 1 takes the singular.
	const Case cases[] = {
		{65536, orv::ELU_COUNT, "65,536"},
		{999, orv::ELU_COUNT, "999"},
		{256u << 20, orv::ELU_BYTES, "256 MiB"},
		{160u << 10, orv::ELU_BYTES, "160 KiB"},
		{1536u << 20, orv::ELU_BYTES, "1,536 MiB"},
		{2u << 30, orv::ELU_BYTES, "2 GiB"},
		{1000, orv::ELU_BYTES, "1,000 bytes"},
		{1, orv::ELU_BYTES, "1 byte"},
		{1000, orv::ELU_MS, "1,000 ms"},
		{16384, orv::ELU_PIXELS, "16,384 pixels"},
		{4096, orv::ELU_CHARACTERS, "4,096 characters"},
		{10000, orv::ELU_PHYSICS_UNITS, "10,000 physics units"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(orv::tools::formatLimitValue(c.value, c.unit), c.written);
}

// A client's limits start as the ledger's and change one row at a time.
TEST(LimitsDocs, ClientLimitsStartAsTheLedger)
{
	orv::SClientLimits limits;
	// The ledger row at position i is the default for the limit whose enum value is i.
	for (int i = 0; i < orv::EL_COUNT; ++i)
		EXPECT_EQ(limits[orv::ELimit(i)], orv::LIMITS[i].value);
	// set changes only this client's copy; limitOf still gives the ledger's value afterwards.
	limits.set(orv::EL_LOG_BYTES, 25);
	EXPECT_EQ(limits[orv::EL_LOG_BYTES], 25u);
	EXPECT_EQ(orv::limitOf(orv::EL_LOG_BYTES), orv::LIMITS[orv::EL_LOG_BYTES].value);
}

} // namespace
