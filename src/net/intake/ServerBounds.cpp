/*
 * Checks whether a server's request fits one of the client's bounds and, when it does not, reports
 * one refusal line worded from a table. admit reads the row's limit from the client's limits and
 * tests held plus adding with fitsWithin. On failure it looks up that row's words and hands the
 * kind and the finished sentence to reportRefusalOnce, which keeps it to one line per kind. Every
 * bound passed to admit needs a row in Words.
 */
#include "net/intake/ServerBounds.h"

#include "base/Bound.h"
#include "base/Refusal.h"
#include "base/Limits.h"

#include <cassert>

namespace orv {
namespace net {

namespace {

//! How a refusal of a bound reads.
struct SBoundWords
{
	// The row these words belong to; wordsOf matches on it alone.
	ELimit bound;
	//! The refusal kind, one line each until the next connection.
	const char* kind;
	//! What the limit counts, after "more than N".
	const char* unit;
};

const SBoundWords Words[] = {
	{EL_SERVER_OBJECTS, "net: objects", "objects"},
	{EL_SERVER_CLASSES, "net: classes", "classes"},
	{EL_SERVER_CLASS_ATTRIBUTES, "net: class attributes", "attributes in one class"},
	{EL_SERVER_OBJECT_ATTRIBUTE_BYTES, "net: object attributes", "bytes of class attributes on the server's objects"},
	{EL_SERVER_ATTRIBUTES, "net: server attributes", "server attributes"},
	{EL_SERVER_NAME_BYTES, "net: names", "bytes in a name"},
	{EL_SERVER_TEXT_BYTES, "net: text values", "bytes in a text value"},
	{EL_SERVER_TEXTS_BYTES, "net: texts held", "bytes of text values"},
	{EL_SHAPES_PER_OBJECT, "net: shapes per object", "collision shapes on one object"},
	{EL_WORLD_SHAPES, "net: shapes", "collision shapes"},
	{EL_STACKED_SHAPES, "net: stacked shapes", "collision shapes of other objects in one place"},
	{EL_SCRIPT_SOURCE_BYTES, "net: script code", "bytes in one piece of script code"},
	{EL_SERVER_OBJECT_SCRIPTS, "net: object scripts", "objects with script code of their own"},
	{EL_SERVER_SCRIPTS_BYTES, "net: scripts held", "bytes of script code"},
	{EL_SERVER_PACKET_VALUES, "net: values in a packet", "values in one packet"},
};

// Walks the table in order. A bound with no row trips the assert, and where asserts are compiled
// out it reads as the first row's words.
const SBoundWords& wordsOf(ELimit bound)
{
	for (const SBoundWords& words : Words)
		if (words.bound == bound)
			return words;
	assert(!"a bound a server is held to");
	return Words[0];
}

} // namespace

bool CServerBounds::admit(ELimit bound, std::size_t held, std::size_t adding, const std::string& refused) const
{
	// The row's size from the client's limits, widened so the message prints the full number.
	const irr::u64 limit = Limits[bound];
	if (fitsWithin(held, adding, limit))
		return true;
	const SBoundWords& words = wordsOf(bound);
	// For example, with a limit of 1000, refusing "object (5)" against EL_SERVER_OBJECTS reads
	// "Refused object (5): more than 1000 objects."
	reportRefusalOnce(
		"net", words.kind, "Refused " + refused + ": more than " + std::to_string(limit) + " " + words.unit + ".");
	return false;
}

} // namespace net
} // namespace orv
