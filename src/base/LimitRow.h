#pragma once
// The shape of one row of the ledger of limits (base/Limits.h).

#include <irrTypes.h>

namespace orv {

//! What a limit's value counts.
enum ELimitUnit
{
	//! Bytes of memory, of a file or of the wire.
	ELU_BYTES,
	//! Things of the kind the row names: objects, entries, lines.
	ELU_COUNT,
	//! Milliseconds: of the script clock, of the frame, of the wall.
	ELU_MS,
	//! Pixels: an edge, or a count of them.
	ELU_PIXELS,
	//! UTF-16 code units of a text, as scripts and the wire count characters.
	ELU_CHARACTERS,
	//! Physics units (metres of the Box2D world).
	ELU_PHYSICS_UNITS,
	//! Units of a work measure the row's reason defines.
	ELU_WORK,
	//! A ratio, in hundredths: 250 is two and a half times.
	ELU_PERCENT
};

//! The docs' tables a row is shown in; a row in none is the developers' own.
enum ELimitPage
{
	ELP_NONE = 0,
	//! The package author's guide, its table of what one file or call may hold.
	ELP_AUTHORS = 1,
	//! The package author's guide, its table of what a game's content holds in total.
	ELP_TOTALS = 2,
	//! The page for players and server authors, what a server may make the client hold.
	ELP_SERVERS = 4
};

struct SLimitRow
{
	//! What is limited, as the docs name it: "Levels read inside one another".
	const char* name = nullptr;
	irr::u64 value = 0;
	ELimitUnit unit = ELU_COUNT;
	//! ELimitPage flags.
	irr::u32 pages = ELP_NONE;
	//! What happens past it, as the docs say it; empty where nothing more is to say.
	const char* past = "";
	//! Why the value is what it is: what was measured, what it keeps within reach.
	const char* why = nullptr;
};

} // namespace orv
