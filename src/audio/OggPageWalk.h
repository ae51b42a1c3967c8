#pragma once
// The pages of an Ogg file counted before Tremor opens it. Tremor's open
// recurses once for each link of a chain and keeps every link's setup, and
// its page sync checks up to 64 KiB at every place that starts like a page
// but is not one, and goes on from the next byte, at every seek again: the
// walk here finds the pages as that sync would, once and in linear time, so
// a file past the bounds is refused before Tremor spends anything on it.

#include <irrTypes.h>

#include <string>

#include "audio/IDataSource.h"
#include "base/ClientLimits.h"

namespace orv {
namespace audio {

//! The bounds a walk holds to, from the ledger's sound rows.
struct SOggPageBounds
{
	irr::u64 links = 0;
	irr::u64 pages = 0;
	irr::u64 brokenPages = 0;
};

//! The sound rows of the limits.
SOggPageBounds makeOggPageBounds(const SClientLimits& limits);

//! What the walk found, up to the first count past its bound.
struct SOggPageCount
{
	//! Runs of streams, each begun by a page of a stream the previous
	//! run did not have.
	irr::u64 links = 0;
	//! Pages whose CRC holds.
	irr::u64 pages = 0;
	//! Places that start as a page does and are none: claiming more than
	//! the file holds, or failing the CRC where another page could start
	//! within them.
	irr::u64 brokenPages = 0;
};

enum EOggPageWalk
{
	EOPW_WITHIN,
	EOPW_LINKS,
	EOPW_PAGES,
	EOPW_BROKEN_PAGES
};

//! Walks the source's pages from its start and leaves it at its start. Each
//! byte is searched and checked at most once, and each broken place adds
//! at most one page's bytes: stopping at the first bound passed.
EOggPageWalk walkOggPages(IDataSource* source, const SOggPageBounds& bounds, SOggPageCount& count);

//! What a refused walk found past which bound, in a few words.
std::string describeOggPageWalk(EOggPageWalk walk, const SOggPageBounds& bounds);

} // namespace audio
} // namespace orv
