/*
 * Turns the ledger's rows (LIMITS) into Markdown tables and splices them into doc pages.
 * rewriteLimitsTables walks a page line by line. On a BEGIN marker naming a known page, it keeps
 * the marker and drops every line up to END. It then writes that page's table from
 * writeLimitsTable just before END. writeLimitsTable keeps the rows whose pages bits include the
 * flag and formats each value with separators and a unit.
 */
#include "LimitsTable.h"

#include <sstream>

#include "base/Limits.h"

namespace orv {
namespace tools {

namespace {

const char* const BEGIN = "<!-- limits: ";
const char* const END = "<!-- end of limits -->";

std::string withSeparators(irr::u64 value)
{
	std::string digits = std::to_string(value);
	// Commas go in from the right so earlier positions stay valid: "1234567" gets one at 4, then
	// at 1, giving "1,234,567"; 65536 gives "65,536".
	for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
		digits.insert(static_cast<std::size_t>(at), ",");
	return digits;
}

std::string formatBytes(irr::u64 value)
{
	const struct
	{
		irr::u64 size;
		const char* name;
	} scales[] = {{irr::u64(1) << 30, "GiB"}, {irr::u64(1) << 20, "MiB"}, {irr::u64(1) << 10, "KiB"}};
	// Scales are tried largest first and must divide exactly, so 268435456 becomes "256 MiB" while
	// 1536 stays "1,536 bytes".
	for (const auto& scale : scales)
		if (value >= scale.size && value % scale.size == 0)
			return withSeparators(value / scale.size) + " " + scale.name;
	return withSeparators(value) + (value == 1 ? " byte" : " bytes");
}

struct SPage
{
	const char* name;
	irr::u32 flag;
	const char* header;
};

// The name is what a marker line carries; the flag picks rows by their pages bits.
const SPage Pages[] = {
	{"authors", ELP_AUTHORS, "| What | Limit |\n|---|---|\n"},
	{"totals", ELP_TOTALS, "| Total | Limit | What counts |\n|---|---|---|\n"},
	{"servers", ELP_SERVERS, "| What | Bound |\n|---|---|\n"},
};

const SPage* findPage(irr::u32 flag)
{
	for (const SPage& page : Pages)
		if (page.flag == flag)
			return &page;
	return nullptr;
}

const SPage* findPage(const std::string& name)
{
	for (const SPage& page : Pages)
		if (name == page.name)
			return &page;
	return nullptr;
}

} // namespace

std::string formatLimitValue(irr::u64 value, ELimitUnit unit)
{
	switch (unit)
	{
	case ELU_BYTES:
		return formatBytes(value);
	case ELU_MS:
		return withSeparators(value) + " ms";
	case ELU_PIXELS:
		return withSeparators(value) + " pixels";
	case ELU_CHARACTERS:
		return withSeparators(value) + " characters";
	case ELU_PHYSICS_UNITS:
		return withSeparators(value) + " physics units";
	case ELU_PERCENT:
		return withSeparators(value) + " %";
	// Counts and work carry no unit word.
	case ELU_COUNT:
	case ELU_WORK:
		break;
	}
	return withSeparators(value);
}

std::string writeLimitsTable(irr::u32 flag)
{
	const SPage* page = findPage(flag);
	if (!page)
		return std::string();
	// The totals say what counts in a column of their own; the others say
	// what happens past the limit after its value.
	const bool ownColumn = flag == ELP_TOTALS;
	std::ostringstream table;
	table << page->header;
	for (const SLimitRow& row : LIMITS)
	{
		// A row may sit on several pages and is listed on each whose bit it has.
		if (!(row.pages & flag))
			continue;
		table << "| " << row.name << " | " << formatLimitValue(row.value, row.unit);
		if (ownColumn)
			table << " | " << row.past;
		else if (*row.past)
			table << "; " << row.past;
		table << " |\n";
	}
	return table.str();
}

bool rewriteLimitsTables(const std::string& text, std::string& written, std::string& complaint)
{
	std::istringstream lines(text);
	std::ostringstream out;
	std::string line;
	const SPage* open = nullptr;
	while (std::getline(lines, line))
	{
		// Inside a table, old lines are dropped until the end marker.
		if (open)
		{
			if (line != END)
				continue;
			out << writeLimitsTable(open->flag) << line << "\n";
			open = nullptr;
			continue;
		}
		// Each line is written back with "\n", so a page lacking a final newline gains one and
		// then counts as stale.
		out << line << "\n";
		if (line.compare(0, std::string(BEGIN).size(), BEGIN) != 0)
			continue;
		// "<!-- limits: totals -->" gives "totals"; without " -->", npos makes substr take the
		// rest of the line.
		const std::string name = line.substr(std::string(BEGIN).size(), line.find(" -->") - std::string(BEGIN).size());
		open = findPage(name);
		if (!open)
		{
			complaint = "The ledger has no table \"" + name + "\".";
			return false;
		}
	}
	// Text ending inside a table fails, and on any failure written is left unchanged.
	if (open)
	{
		complaint = std::string("The table \"") + open->name + "\" has no line \"" + END + "\".";
		return false;
	}
	written = out.str();
	return true;
}

} // namespace tools
} // namespace orv
