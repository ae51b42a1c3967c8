/*
 * Gates the lookup of content names the cache does not know, by the length of the name and by the
 * room left among the kind's kept misses.
 */
#include "scene/ContentMisses.h"

#include "base/ClientLimits.h"

namespace orv {

CContentMisses::CContentMisses(const char* what, const SClientLimits& limits)
	: What(what)
	, Kind(std::string("content: missing ") + what)
	, Misses(limits[EL_CONTENT_MISSES], "core", Kind.c_str())
	, NameUnits(limits[EL_CONTENT_NAME_CHARACTERS])
{
}

bool CContentMisses::mayLookFor(const irr::core::ustring16& name) const
{
	if (name.size_raw() > NameUnits)
		return false;
	// Nothing is taken here; missed() takes the unit once a lookup fails.
	if (Misses.fits(1))
		return true;
	Misses.refuse("More than " + std::to_string(Misses.getLimit()) + " " + What +
		" could not be had; names of further ones are not looked for.");
	return false;
}

} // namespace orv
