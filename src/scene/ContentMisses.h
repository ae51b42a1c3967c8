#pragma once
// The engine keeps the names of content it could not have, so that a name
// that failed is not looked for again: a missing file costs a walk of the
// disk, folder by folder ignoring case (ContentPath.h), and a broken one a
// read and a line. A script may ask for millions of names that are nowhere:
// each kind keeps at most EL_CONTENT_MISSES of them, and past that a name it
// does not know yet is not looked for at all, with one line a game.

#include <cstddef>
#include <string>

#include "base/Bound.h"
#include "base/ustring16.h"

namespace orv {

struct SClientLimits;

class CContentMisses
{
public:
	//! `what` names the kind in the line ("pictures").
	CContentMisses(const char* what, const SClientLimits& limits);
	CContentMisses(const CContentMisses&) = delete;
	CContentMisses& operator=(const CContentMisses&) = delete;

	//! Whether a name the cache does not know may be looked for: short
	//! enough to name a file, with room to keep it should it fail.
	bool mayLookFor(const irr::core::ustring16& name) const;
	//! A name that was looked for and failed is kept.
	void missed() { Misses.take(1); }
	//! A name counted by missed() was had after all.
	void found() { Misses.give(1); }
	//! The cache let go of every name.
	void clear() { Misses.give(Misses.getHeld()); }
	std::size_t count() const { return static_cast<std::size_t>(Misses.getHeld()); }

private:
	const char* What;
	// "content: missing pictures": the kind the refusals are counted as.
	std::string Kind;
	CBound Misses;
	irr::u64 NameUnits;
};

} // namespace orv
