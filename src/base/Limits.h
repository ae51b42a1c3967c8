#pragma once
// The ledger: every limit of the client, one row each, in one place. A row
// is a name, a value in its unit, what happens past it and the measured
// reason for its value. Rows that depend on others are written as
// expressions of them, and the relations that must hold between rows are
// checked at the end of this file, so a value cannot drift out of them
// unseen. The defaults are what the program runs with; the engine is handed
// a copy at creation (base/ClientLimits.h), which tests change to reach a
// bound quickly. The docs' tables of limits are written from these rows
// (tools/orv_limits_doc), never beside them.
//
// To change a limit: change its row's value and its reason, build, and run
// scripts/make-limits-doc.sh; a relation that the new value breaks stops the
// build here.

#include <irrTypes.h>

#include <array>

#include "base/LimitRow.h"

namespace orv {

//! Every limit, grouped by the part of the client that holds to it.
enum ELimit
{
	// The envelope: what the whole client may hold and spend.
	EL_CLIENT_MEMORY_BYTES,
	EL_CLIENT_BASE_MEMORY_BYTES,
	EL_FRAME_WORK_MS,

	// The content totals (base, scene, world, engine, script).
	EL_LOG_BYTES,
	EL_IMAGE_MEMORY_BYTES,
	EL_ANIMATION_MEMORY_BYTES,
	EL_SOUND_MEMORY_BYTES,
	EL_WORLD_MEMORY_BYTES,
	EL_SCRIPT_MEMORY_BYTES,

	// base

	// platform

	// text

	// audio

	// scene/picture

	// script/bindings

	// script
	EL_SCRIPT_SOURCE_BYTES,

	// world
	EL_WORLD_OBJECT_BYTES,
	EL_SHAPES_PER_OBJECT,
	EL_LEVEL_OBJECT_SHAPES,
	EL_WORLD_SHAPES,
	EL_STACKED_SHAPES,

	// scene

	// level

	// net

	// script/api

	// frontend

	// engine

	EL_COUNT
};

//! The ledger's rows, indexed by ELimit.
typedef std::array<SLimitRow, EL_COUNT> LimitLedger;

namespace detail {

constexpr irr::u64 KiB = irr::u64(1) << 10;
constexpr irr::u64 MiB = irr::u64(1) << 20;
constexpr irr::u64 GiB = irr::u64(1) << 30;

constexpr LimitLedger makeLimitLedger()
{
	LimitLedger r{};

	// The envelope.
	r[EL_CLIENT_MEMORY_BYTES] = {"The whole client's memory", 1536 * MiB, ELU_BYTES, ELP_NONE, "",
		"What the client may hold resident, all it reads and makes counted at what it costs in memory: three "
		"quarters of a desktop's 2 GiB with room to spare, so that no content within the ledger takes a "
		"player's machine past that."};
	r[EL_CLIENT_BASE_MEMORY_BYTES] = {"What the client holds before any content", 192 * MiB, ELU_BYTES, ELP_NONE, "",
		"The device, the GL driver, the script engine with its registrations, the fonts' faces and the audio "
		"device, with the front end shown: about 120 MiB resident in the Release build on Mesa, with room for "
		"a hardware driver's own."};
	r[EL_FRAME_WORK_MS] = {"Work of one frame", 250, ELU_MS, ELP_NONE, "",
		"What one frame may spend on loads, builds, Created calls, scripts and received work together: four "
		"frames a second at the worst keep the window answering and the close within reach."};

	// The content totals.
	r[EL_LOG_BYTES] = {"What the log writes while the client runs", 256 * MiB, ELU_BYTES, ELP_NONE,
		"further lines are left out, and the log says so once",
		"Servers, levels and scripts can all make the log write, line after line, frame after frame; a "
		"console or a file of this size is read by nobody."};
	r[EL_IMAGE_MEMORY_BYTES] = {"Pictures", 512 * MiB, ELU_BYTES, ELP_TOTALS,
		"the textures of every picture the game shows, tile maps' composed pictures and scripts' pictures "
		"included, at four bytes a pixel of each texture piece; a picture or tile map whose decoded pixels "
		"(four bytes each) would not fit what is left is not decoded, and gets no textures",
		"All images' textures together; each picture is bounded by itself, this keeps all of them within "
		"reach."};
	r[EL_ANIMATION_MEMORY_BYTES] = {"Animations", 256 * MiB, ELU_BYTES, ELP_TOTALS,
		"the frames, sprites and placements of every animation and the sprite nodes that show them; frames "
		"past it are dropped",
		"A server may send many large animations and many objects to play them; each is bounded by itself, "
		"this keeps all of them within reach."};
	r[EL_SOUND_MEMORY_BYTES] = {"Sounds", 256 * MiB, ELU_BYTES, ELP_TOTALS,
		"each sound file the game plays, held whole, and 192 KiB for the blocks its source plays from; a "
		"sound past it is not played",
		"The engine keeps every sound file it plays whole in memory, with the blocks its source streams "
		"through; each file is bounded by itself, this keeps all of them within reach."};
	r[EL_WORLD_MEMORY_BYTES] = {"Objects and tile maps", 512 * MiB, ELU_BYTES, ELP_TOTALS,
		"8 KiB for each object (about what it holds with its script module, body and scene node) and for each "
		"class; for each attribute an object holds, copied from its class or set by a script, 256 bytes and "
		"two for each character of its name and of its text; two bytes for each tile of its map; levels, "
		"scripts (`create_sceneobject`, `set_attribute`) and the server alike; an object or class past it is "
		"not made, an attribute past it keeps its value, a map past it keeps its tiles",
		"65,536 plain objects and classes, room above the server's own bounds of objects and classes; a "
		"level of a few megabytes could otherwise make millions of objects, each with a script module, a "
		"body, a scene node and a copy of its class's attributes, or hundreds of maps of 4096 x 4096 tiles."};
	r[EL_SCRIPT_MEMORY_BYTES] = {"Everything all scripts hold together", 256 * MiB, ELU_BYTES, ELP_AUTHORS, "",
		"Four of the largest arrays, eight of the longest strings, some hundred times what a game's scripts "
		"hold, and little enough that the client stays well within a desktop's memory whatever its scripts "
		"do."};

	// script
	r[EL_SCRIPT_SOURCE_BYTES] = {"Script code of one module", 160 * KiB, ELU_BYTES, ELP_AUTHORS | ELP_SERVERS, "",
		"What one module's code may be, wherever it comes from (a level's script file, a server's packet, a "
		"class definition): the compiler's time and memory grow with it, and this is some ten times the code "
		"of a large game's module."};

	// world
	r[EL_WORLD_OBJECT_BYTES] = {"What an object counts against the world's memory", 8 * KiB, ELU_BYTES, ELP_NONE, "",
		"With its script module, body and scene node an object holds about this much: a level of 65,536 "
		"plain objects takes 440 MiB."};
	r[EL_SHAPES_PER_OBJECT] = {"Collision shapes a script or a server gives one object", 256, ELU_COUNT,
		ELP_AUTHORS | ELP_SERVERS, "",
		"Every shape costs the broad phase each step, and an object's shapes are walked whenever its body "
		"changes; a game's objects have a handful."};
	r[EL_LEVEL_OBJECT_SHAPES] = {"Collision shapes a level writes for one object", 1024, ELU_COUNT, ELP_AUTHORS,
		"further ones are skipped (a tile map's blocking tiles have the world's bound)",
		"A level's shapes of one object may all lie on one spot, and Box2D pairs each with every other as "
		"the world steps: 16,384 on one spot made a step of 18 s, or ended the client."};
	r[EL_WORLD_SHAPES] = {"Collision shapes in the world (levels, scripts and the server together)", 65536,
		ELU_COUNT, ELP_AUTHORS | ELP_SERVERS, "a level's shapes past it are skipped",
		"Every shape costs the broad phase each step; this lies far beyond any game."};
	r[EL_STACKED_SHAPES] = {"Collision shapes of other objects in one place", 1024, ELU_COUNT,
		ELP_AUTHORS | ELP_SERVERS,
		"a shape made or moved that lies on more of them is taken away as the world next steps",
		"Shapes piled in one place cost the square of their number: Box2D pairs each shape it has not "
		"placed yet with every one it overlaps before it looks at whether the two can collide (16,000 "
		"circles on one spot took 12 s and 1.8 GB in the next step)."};

	return r;
}

} // namespace detail

//! Every row of the client's limits.
inline constexpr LimitLedger LIMITS = detail::makeLimitLedger();

//! A row's default value, for what is sized when the code is built.
constexpr irr::u64 limitOf(ELimit id)
{
	return LIMITS[id].value;
}

namespace detail {

constexpr bool everyRowWritten()
{
	for (const SLimitRow& row : LIMITS)
		if (!row.name || !row.why || row.value == 0)
			return false;
	return true;
}

} // namespace detail

static_assert(detail::everyRowWritten(), "every limit has a row with a name, a value and a reason");

} // namespace orv
