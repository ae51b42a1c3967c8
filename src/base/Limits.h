/*
 * Builds, at compile time, one table of every bound the client keeps, along with the checks that
 * tie those bounds to one another. makeLimitLedger fills a std::array indexed by ELimit. It starts
 * from value-initialised rows and assigns each row by its enumerator; a few rows are expressions
 * of rows assigned earlier. LIMITS keeps the result as a constant, and limitOf reads a row's value
 * from it. The static_asserts at the end run on those constants: everyRowWritten checks that each
 * row was filled, and the rest compare rows arithmetically, so an edit that breaks a relation
 * becomes a compile error naming it.
 */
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
	EL_LONGEST_FRAME_MS,
	EL_FRAME_PRESENT_MS,

	// The content totals (base, scene, world, engine, script).
	EL_LOG_BYTES,
	EL_IMAGE_MEMORY_BYTES,
	EL_ANIMATION_MEMORY_BYTES,
	EL_SOUND_MEMORY_BYTES,
	EL_WORLD_MEMORY_BYTES,
	EL_SCRIPT_MEMORY_BYTES,

	// base
	EL_XML_FILE_BYTES,
	EL_XML_ATTRIBUTES,
	EL_STRING_UNITS,

	// platform

	// text
	EL_SHOWN_TEXT_CHARACTERS,
	EL_SHOWN_TEXT_LINES,
	EL_GLYPH_SIDE_PERCENT,
	EL_SHOWN_LINE_CHARACTERS,
	EL_FONT_PIXEL_SIZE_LEAST,
	EL_FONT_PIXEL_SIZE,
	EL_FONT_FILE_BYTES,
	EL_FONT_PAGE_BYTES,
	EL_GLYPH_PAGE_SIDE,

	// audio
	EL_SOUND_SOURCES,
	EL_SOUND_READ_ERRORS,
	EL_SOUND_LINKS,
	EL_SOUND_PAGES,
	EL_SOUND_BROKEN_PAGES,

	// scene/picture
	EL_IMAGE_EDGE_PIXELS,
	EL_IMAGE_BYTES,
	EL_PICTURE_FILE_BYTES,
	EL_JPEG_SCANS,
	EL_PICTURE_RESIDENT_PERCENT,
	EL_TEXTURE_RESIDENT_PERCENT,
	EL_TEXTURE_HELD_BYTES,
	EL_TEXTURES,

	// script/bindings
	EL_SCRIPT_COLLECTED_OBJECTS,
	EL_SCRIPT_COLLECT_AT_BOUND_MS,
	EL_SCRIPT_COLLECTED_CHECK_BYTES,
	EL_SCRIPT_COLLECT_FRAME_STEPS,
	EL_SCRIPT_COLLECT_FRAME_SHARE,

	// script
	EL_SCRIPT_SOURCE_BYTES,
	EL_SCRIPT_NAME_CHARACTERS,
	EL_SCRIPT_SCOPED_NAME_CHARACTERS,
	EL_SCRIPT_TYPE_NESTING,
	EL_SCRIPT_DECLARATION_CHARACTERS,
	EL_SCRIPT_BEYOND_TEXT_PER_TOKEN,
	EL_SCRIPT_BEYOND_TEXT_TOKENS_FLOOR,
	EL_SCRIPT_BEYOND_TEXT_BYTES_FLOOR,
	EL_SCRIPT_DEFAULT_TOKENS,
	EL_SCRIPT_DEFAULT_NESTING,
	EL_SCRIPT_INITIALISER_ROUND_TOKENS,
	EL_SCRIPT_FUNCTIONS,
	EL_SCRIPT_LAMBDAS,
	EL_SCRIPT_TYPES,
	EL_SCRIPT_CLASS_MEMBERS,
	EL_SCRIPT_FUNCTION_VARIABLES,
	EL_SCRIPT_SWITCH_CASES,
	EL_SCRIPT_STATEMENTS_AND_OPERATORS,
	EL_SCRIPT_FUNCTION_TOKENS,
	EL_SCRIPT_JUMP_SEARCH,
	EL_SCRIPT_INHERITED_MEMBERS,
	EL_SCRIPT_GLOBAL_ACCESSORS,
	EL_SCRIPT_SHARED_SEARCH,
	EL_SCRIPT_INHERITANCE_DEPTH,
	EL_SCRIPT_OVERLOAD_MATCHES,
	EL_SCRIPT_OVERLOAD_SCANS,
	EL_SCRIPT_TEMPLATE_TYPES,
	EL_SCRIPT_LIST_ITEMS,
	EL_SCRIPT_NAMESPACES,
	EL_SCRIPT_HELD_NAMESPACES,
	EL_SCRIPT_NAMESPACE_SEARCH,
	EL_SCRIPT_HELD_TYPES,
	EL_SCRIPT_MODULES,
	EL_SCRIPT_BRACKET_NESTING,
	EL_SCRIPT_STATEMENT_NESTING,
	EL_SCRIPT_STATEMENT_OPERATORS,
	EL_SCRIPT_STATEMENT_CONDITIONALS,
	EL_SCRIPT_BUILD_MESSAGES,
	EL_SCRIPT_RUN_MS,
	EL_SCRIPT_CALL_DEPTH,
	EL_SCRIPT_FRAME_MS,
	EL_SCRIPT_CLOSE_MS,
	EL_SCRIPT_SET_ASIDE_FRAMES,
	EL_SCRIPT_SET_ASIDE_WINDOW_FRAMES,
	EL_SCRIPT_LINES_BETWEEN_LOOKS,
	EL_SCRIPT_BYTES_BETWEEN_LOOKS,
	EL_SCRIPT_BYTES_A_BODY_SHAPE,
	EL_SCRIPT_NESTED_OWN_RUNS,
	EL_SCRIPT_LOAD_BUILD_MS,
	EL_SCRIPT_NESTED_DELIVERIES,
	EL_SCRIPT_ARRAY_BYTES,
	EL_SCRIPT_ARRAY_OBJECTS,

	// world
	EL_WORLD_OBJECT_BYTES,
	EL_OBJECT_FRAME_NANOSECONDS,
	EL_WORLD_CLASS_BYTES,
	EL_WORLD_ATTRIBUTE_BYTES,
	EL_CLASS_ATTRIBUTES,
	EL_SHAPES_PER_OBJECT,
	EL_LEVEL_OBJECT_SHAPES,
	EL_WORLD_SHAPES,
	EL_STACKED_SHAPES,
	EL_WORLD_SHAPE_PAIRS,
	EL_OBJECT_CONTACTS,
	EL_WORLD_CONTACTS,
	EL_TOUCHING_CONTACTS,
	EL_STEP_PAIRS,
	EL_STEP_WALKS,
	EL_STEP_SHAPE_LOOKS,
	EL_PHYSICS_STEPS_PER_UPDATE,
	EL_PHYSICS_QUEUED_CHANGES,
	EL_PHYSICS_QUEUED_WORK,
	EL_SHAPE_RESCALE_WORK,
	EL_PHYSICS_REPEATED_PAIRINGS,
	EL_PHYSICS_SHAPE_COORDINATE,
	EL_PHYSICS_POSITION,
	EL_PHYSICS_MOTION,
	EL_PHYSICS_MATERIAL,

	// scene
	EL_ANIMATION_FILE_BYTES,
	EL_ANIMATION_FRAMES,
	EL_ANIMATION_SPRITES,
	EL_ANIMATION_PLACEMENTS,
	EL_ANIMATION_DIRECTION_PLACEMENTS,
	EL_ANIMATION_WORD_CHARACTERS,
	EL_NUMBER_TEXT_CHARACTERS,
	EL_ANIMATION_FRAME_SOUNDS,
	EL_SHOWN_SPRITES,
	EL_TILED_MAP_PIXELS_A_FRAME,
	EL_TILED_MAP_PIXELS_KEPT,
	EL_TILED_MAP_DECODED_PIXEL_WEIGHT,
	EL_TILED_MAP_CELL_WEIGHT,
	EL_PICTURE_PIXELS_A_FRAME,
	EL_PICTURE_STEP_MS_A_MEGAPIXEL,
	EL_DRAW_FRAME_MS,
	EL_DRAW_LATE_FRAME_MS,
	EL_DRAW_CALL_NANOSECONDS,
	EL_DRAW_QUAD_NANOSECONDS,
	EL_DRAW_PIXEL_PICOSECONDS,
	EL_DRAW_SOFTWARE_PIXEL_PICOSECONDS,
	EL_CONTENT_MISSES,
	EL_CONTENT_NAME_CHARACTERS,
	EL_CONTENT_NAME_FOLDERS,

	// level
	EL_LEVEL_NESTING,
	EL_LEVEL_INCLUDES,
	EL_MAP_TILES,
	EL_LEVEL_BYTES_PER_LOAD,
	EL_LOAD_FILE_OPEN_BYTES,
	EL_TILE_PIXELS,
	EL_LEVEL_NAMED_WARNINGS,
	EL_LEVEL_OBJECT_NODES,
	EL_TEXT_LEVEL_FILE_BYTES,
	EL_BLOCKING_TILES_FILE_BYTES,

	// net
	EL_SERVER_ERROR_SHOWN_CHARACTERS,
	EL_SERVER_ERROR_SHOWN_LINES,
	EL_SERVER_OBJECTS,
	EL_SERVER_CLASSES,
	EL_SERVER_CLASS_ATTRIBUTES,
	EL_SERVER_OBJECT_ATTRIBUTE_BYTES,
	EL_SERVER_ATTRIBUTES,
	EL_SERVER_NAME_BYTES,
	EL_SERVER_PACKET_VALUES,
	EL_SERVER_TEXT_BYTES,
	EL_SERVER_TEXTS_BYTES,
	EL_SERVER_SCRIPTS_BYTES,
	EL_SERVER_OBJECT_SCRIPTS,
	EL_SERVER_ERROR_BOXES,
	EL_SOCKET_READ_BYTES,
	EL_CONNECT_TIMEOUT_MS,
	EL_RECEIVE_WAITING_BYTES,
	EL_RECEIVE_INFLATED_BYTES,
	EL_RECEIVE_PACKETS,
	EL_RECEIVE_WORK,
	EL_FRAME_BYTES,
	EL_SEND_QUEUE_BYTES,
	EL_DOWNLOAD_FILE_BYTES,
	EL_DOWNLOADS_HELD_BYTES,
	EL_DOWNLOADS_OPEN,
	EL_DOWNLOADS_DISK_BYTES,
	EL_DOWNLOAD_BLOCK_BYTES,
	EL_SHOWN_NAME_BYTES,
	// net: what the received stream's work is weighed at
	EL_PACKET_WORK,
	EL_COPIED_BYTES_PER_WORK,
	EL_BLOCK_WORK,
	EL_FAILED_BLOCK_WORK,
	EL_ZLIB_BYTES_PER_WORK,
	EL_BZIP2_READ_BYTES_PER_WORK,
	EL_BZIP2_WRITTEN_BYTES_PER_WORK,
	EL_SCRIPT_BUILD_WORK,
	EL_CODE_BYTES_PER_WORK,
	EL_SERVER_ERROR_WORK,
	EL_CLASS_WORK,
	EL_ATTRIBUTE_WORK,
	EL_OBJECT_WORK,
	EL_SHAPE_WORK,
	EL_FILE_WORK,
	EL_SEARCHED_NAME_BYTES,
	EL_SEARCHED_BYTES_PER_WORK,
	EL_VALUE_BYTES_PER_WORK,
	EL_LOGGED_VALUES_PER_WORK,
	EL_LOGGED_NAME_BYTES_PER_WORK,
	EL_CHECKED_OBJECTS_PER_WORK,
	EL_WRITTEN_BYTES_PER_WORK,

	// script/api
	EL_GUI_ELEMENTS,
	EL_GUI_COLLECTIONS,
	EL_GUI_TEXT_CHARACTERS,
	EL_GUI_TEXTS_CHARACTERS,
	EL_SCRIPT_LOG_LINE_CHARACTERS,
	EL_SCRIPT_LOG_FRAME_LINES,
	EL_SCRIPT_LOG_FRAME_CHARACTERS,
	EL_WAITING_LEVELS,
	EL_WAITING_BUILD_BYTES,
	EL_GUI_TEXTS_SHOWN_LINES,

	// frontend
	EL_ZIP_ENTRIES,
	EL_ZIP_NAME_BYTES,
	EL_ZIP_DIRECTORY_ENTRY_BYTES,
	EL_ZIP_ENTRY_BYTES,
	EL_PACKAGE_SCRIPT_FILE_BYTES,
	EL_CLASS_SCRIPT_FILES_BYTES,
	EL_PACKAGES,
	EL_PACKAGE_FOLDER_ENTRIES,
	EL_PACKAGE_DESCRIPTION_BYTES,
	EL_PACKAGE_LIST_BYTES,
	EL_LOGIN_TEXT_CHARACTERS,

	// engine
	EL_FRAME_ELAPSED_MS,
	EL_SOUND_FILE_BYTES,
	EL_SETTINGS_FILE_BYTES,
	EL_WINDOW_SIDE_PIXELS,
	EL_WINDOW_PIXELS,
	EL_WAITING_CREATED,

	// Not a limit: it counts the enumerators above it and sizes LimitLedger, so every new ELimit
	// goes before it. Enumerators are only array indices, so rows below may be assigned in any
	// order, and several are (EL_TEXTURE_RESIDENT_PERCENT comes after EL_TEXTURES). A new
	// enumerator with no assignment keeps value 0 and fails everyRowWritten.
	EL_COUNT
};

//! The ledger's rows, indexed by ELimit.
typedef std::array<SLimitRow, EL_COUNT> LimitLedger;

namespace detail {

// Binary units as 64-bit constants, so products such as 1536 * MiB (1,610,612,736) and 1 * GiB are
// computed in irr::u64 and cannot overflow a 32-bit int. The asserts below reach them as
// detail::KiB and detail::MiB.
constexpr irr::u64 KiB = irr::u64(1) << 10;
constexpr irr::u64 MiB = irr::u64(1) << 20;
constexpr irr::u64 GiB = irr::u64(1) << 30;

// Runs entirely at compile time, because LIMITS is constexpr; an out-of-range index or a
// non-constant step here is a build error, not a runtime one. Assignment order matters only for
// rows that read another row's `.value`. Such a row must come after the row it reads, because
// until then that row is still as `r{}` left it, with value 0. EL_PICTURE_FILE_BYTES placed before
// EL_IMAGE_BYTES would quietly come out as 1 MiB and still pass everyRowWritten.
constexpr LimitLedger makeLimitLedger()
{
	// Value-initialises every row, so a row never assigned below has value 0. That is what
	// everyRowWritten detects, and what a derived row would read if it came too early.
	LimitLedger r{};

	// The envelope.
	r[EL_CLIENT_MEMORY_BYTES] = {"The whole client's memory", 1536 * MiB, ELU_BYTES, ELP_NONE, "",
		"What the client may hold resident, all it reads and makes counted at what it costs in memory: three "
		"quarters of a desktop's 2 GiB with room to spare, so that no content within the ledger takes a "
		"player's machine past that."};
	// The envelope assert at the end adds this row to every total. The rows it counts whole come
	// to 1,391 MiB, and EL_FONT_PAGE_BYTES at 205 % adds 137,573,171 bytes, about 131.2 MiB. That
	// makes some 1,522 MiB against EL_CLIENT_MEMORY_BYTES' 1,536, so about 14 MiB are spare.
	// Raising this row or any summed total by more than that breaks the build. Half of this row,
	// 100,663,296 bytes, also bounds the window.
	r[EL_CLIENT_BASE_MEMORY_BYTES] = {"What the client holds before any content", 192 * MiB, ELU_BYTES, ELP_NONE, "",
		"The device, the GL driver, the script engine with its registrations, the fonts' faces and the audio "
		"device, with the front end shown: about 120 MiB resident in the Release build on Mesa, with room for "
		"a hardware driver's own."};
	// Four asserts read this row. EL_SCRIPT_FRAME_MS may not pass it (both are 250). The world's
	// 49,152 idle objects at 4,000 ns, 196,608,000 ns, must fit its 250,000,000 ns. A picture
	// turn's 222 ms must fit it. And twice it plus EL_SCRIPT_RUN_MS must not pass
	// EL_LONGEST_FRAME_MS; that sum, 250 + 500 + 250 = 1,000, holds with no room, so raising this
	// by 1 ms breaks the build unless the longest frame grows too.
	r[EL_FRAME_WORK_MS] = {"Work of one frame", 250, ELU_MS, ELP_NONE, "the rest waits for the frames after, in order",
		"What one frame may spend on loads, builds, Created calls, scripts and received work together, on the "
		"frame's clock (base/FrameBudget.h): four frames a second at the worst keep the window answering and "
		"the close within reach. No unit starts once it is spent, so a frame is this and the one unit that "
		"crossed it; measured before it was one budget, one Update that loaded two heavy levels made a frame "
		"of 12.0 s, their waiting Created calls frames of 1.1-1.3 s (Release, bench_frame_budget)."};
	// Both asserts on this row hold with only the room shown. The work, the unit and the drawing
	// come to exactly 1,000. EL_FRAME_PRESENT_MS plus EL_DRAW_FRAME_MS, 200 + 150 = 350, must stay
	// strictly below it. Lowering it means lowering the work budget or the script run with it.
	r[EL_LONGEST_FRAME_MS] = {"Longest frame after loading", 1000, ELU_MS, ELP_NONE, "",
		"A second without an answer is what a player reads as a frozen window. A frame is the work of one "
		"frame, the one indivisible unit that crossed it (a script call, a build, a level's object or a "
		"Created call) and the "
		"drawing and stepping every frame does, each bounded by its own rows; the drawing also ends by what "
		"the frame's clock leaves of this (EL_FRAME_PRESENT_MS)."};
	// With the longest frame at 1,000 ms, the pictures and GUI draw only while the frame's clock
	// is under 1,000 - 200 = 800 ms. The 75 ms for 3840 x 2160 in the reason is 8,294,400 pixels
	// at about 9 ns each.
	r[EL_FRAME_PRESENT_MS] = {
		"What a frame keeps of its longest length to show what it drew, and for its drawing past its price", 200,
		ELU_MS, ELP_NONE, "",
		"The scene's pictures and the GUI draw only while the frame's clock, from the start of its update, is "
		"short of the longest frame by this much. Drawing was priced alone, beside the work, a script run and "
		"the stepping, which together left it no room: a level of 47,500 objects in view on the software "
		"renderer, with one Created call run out each frame, made frames of 0.8-1.05 s (bench_world_frame "
		"largest-in-view busy-created). Showing a frame of 800 x 600 took the software renderer 2.7-4.3 ms, "
		"some 9 ns a pixel: about 75 ms for the largest window, 3840 x 2160; and a drawing priced at 148 ms "
		"once took 232 ms on a busy machine."};

	// The content totals.
	r[EL_LOG_BYTES] = {"What the log writes while the client runs", 256 * MiB, ELU_BYTES, ELP_NONE,
		"further lines are left out, and the log says so once",
		"Servers, levels and scripts can all make the log write, line after line, frame after frame; a "
		"console or a file of this size is read by nobody."};
	// 320 MiB is 335,544,320 bytes. The largest picture held, 25,165,824 bytes at 240 %, is
	// 60,397,977 of them, so about five such pictures fit. The textures' own records, 16,384
	// textures at 4,096 bytes each, come to 67,108,864; an assert keeps that within a quarter of
	// this row, 83,886,080.
	r[EL_IMAGE_MEMORY_BYTES] = {"Pictures, as they are held", 320 * MiB, ELU_BYTES, ELP_TOTALS,
		"the textures of every picture the game shows, tile maps' composed pictures and scripts' pictures "
		"included, each at what it holds: 2.4 times four bytes a pixel of each texture piece and 4 KiB a piece (about 58 MiB "
		"for a picture of 4096 x 1536); a picture or tile map that would not fit what is left is not decoded, "
		"and gets no textures",
		"All images' textures together, as resident memory: what the client's envelope leaves for them beside "
		"the other totals, two of the largest pictures. Counted at four bytes a pixel, 512 MiB of pictures "
		"took 1.2 GiB."};
	r[EL_ANIMATION_MEMORY_BYTES] = {"Animations", 80 * MiB, ELU_BYTES, ELP_TOTALS,
		"the frames, sprites and placements of every animation and the sprite nodes that show them; frames "
		"past it are dropped",
		"A server may send many large animations and many objects to play them; each is bounded by itself, "
		"this keeps all of them within reach."};
	// EL_SOUND_FILE_BYTES is written as this row minus the 192 KiB of blocks, and an assert adds
	// them back: 83,689,472 + 196,608 = 83,886,080, exactly this row. The two can only move
	// together, and the 192 KiB is written out separately in the file row, in the assert and in
	// this row's words.
	r[EL_SOUND_MEMORY_BYTES] = {"Sounds", 80 * MiB, ELU_BYTES, ELP_TOTALS,
		"each sound file the game plays, held whole, and 192 KiB for the blocks its source plays from; a "
		"sound past it is not played",
		"The engine keeps every sound file it plays whole in memory, with the blocks its source streams "
		"through; each file is bounded by itself, this keeps all of them within reach."};
	// Divided by EL_WORLD_OBJECT_BYTES this is 402,653,184 / 8,192 = 49,152, the count behind the
	// reason's 49,152 objects and classes. It is also the object count the frame-cost assert
	// multiplies by EL_OBJECT_FRAME_NANOSECONDS, so raising this row raises that product too.
	r[EL_WORLD_MEMORY_BYTES] = {"Objects and tile maps", 384 * MiB, ELU_BYTES, ELP_TOTALS,
		"8 KiB for each object (about what it holds with its script module, body and scene node) and for each "
		"class; for each attribute an object holds, copied from its class or set by a script, 256 bytes and "
		"two for each character of its name and of its text; two bytes for each tile of its map; levels, "
		"scripts (`create_sceneobject`, `set_attribute`) and the server alike; an object or class past it is "
		"not made, an attribute past it keeps its value, a map past it keeps its tiles",
		"49,152 plain objects and classes, room above the server's own bounds of objects and classes; a "
		"level of a few megabytes could otherwise make millions of objects, each with a script module, a "
		"body, a scene node and a copy of its class's attributes, or hundreds of maps of 4096 x 4096 tiles."};
	// An assert holds this at four times EL_SCRIPT_ARRAY_BYTES, and it is exactly that now (4 × 32
	// MiB = 128 MiB). Raising the array bound alone breaks the build, as does lowering this.
	r[EL_SCRIPT_MEMORY_BYTES] = {"Everything all scripts hold together", 128 * MiB, ELU_BYTES, ELP_AUTHORS, "",
		"Four of the largest arrays, four of the longest strings, some fifty times what a game's scripts "
		"hold, and little enough that the client stays well within a desktop's memory whatever its scripts "
		"do."};

	// base
	r[EL_XML_FILE_BYTES] = {"XML file (package, classes, level)", 256 * MiB, ELU_BYTES, ELP_AUTHORS, "",
		"A file is read whole before it is parsed, and a larger one is not read at all: no content file comes "
		"near it."};
	r[EL_XML_ATTRIBUTES] = {"Attributes of one XML element", 1024, ELU_COUNT, ELP_AUTHORS, "later ones are not read",
		"Each kept attribute costs two strings, some 20 times the five bytes of the shortest, and every look-up "
		"walks them all; no content element has more than some tens."};
	// `1 << 24` is an int shift to 16,777,216, well inside a 32-bit int; at two bytes a UTF-16
	// unit it is the 32 MiB the reason names. Larger powers of two below are written `irr::u64(1)
	// << n`, so the shift is done in 64 bits. An assert keeps this row within 0xFFFFFFFF.
	r[EL_STRING_UNITS] = {"One script string", 1 << 24, ELU_CHARACTERS, ELP_AUTHORS, "",
		"UTF-16 code units of one string (32 MiB): no text of content comes near it, so room asked for beyond it "
		"is surely a mistake. Joining a script string to itself doubles it in one native call, so a few dozen "
		"calls would otherwise ask for gigabytes and spend seconds copying them where no script budget can stop "
		"them."};

	// text
	r[EL_SHOWN_TEXT_CHARACTERS] = {"Characters one text shows on screen", 4096, ELU_CHARACTERS, ELP_AUTHORS,
		"the text's head is shown, ending in \"...\", and the console says so once; the whole text stays "
		"where it is kept",
		"A window of 800 x 600 shows some 4,000 characters of the GUI font at 14 px. A text is laid out at "
		"one measure a character it shows, and only those are drawn each frame: Irrlicht's own line "
		"breaking took 4.4 s for one word of 256 k CJK characters, and a description of 1 MiB kept the "
		"window from opening for more than 120 s; laid out here, the login screen's first frame with a "
		"description of 1.4 M characters took 294 ms, as with the sample's."};
	// An assert keeps this at or below EL_GUI_TEXTS_SHOWN_LINES (128 against 1,024), so one script
	// text can reach its own line bound while the shared count still has room. Eight texts at 128
	// lines use up the shared count.
	r[EL_SHOWN_TEXT_LINES] = {"Lines one text shows on screen", 128, ELU_COUNT, ELP_AUTHORS,
		"and no more than its place holds; the last one shown ends in \"...\"",
		"Each line shown is one draw of the font every frame. A window of 600 px holds 35 lines of the GUI "
		"font at 14 px and 100 at its smallest size; a text in a rectangle one pixel wide shows a character "
		"a line, and 4,096 of them were 4,096 draws a frame."};
	// A percentage of the font's pixel size, so 800 % is eight ems. At the largest GUI size of 256
	// px a glyph's picture may be 2,048 px a side, and at 14 px it may be 112 px. The 4.3-em
	// delimiter in the reason fits with room, while the 100-em glyphs of the divided face do not.
	r[EL_GLYPH_SIDE_PERCENT] = {"A glyph's picture, either side, against the font's size", 800, ELU_PERCENT,
		ELP_AUTHORS, "a larger glyph is not rendered: it keeps its advance and is drawn as nothing",
		"Rendering a glyph costs what its picture covers. The largest glyph of the fonts Debian ships "
		"(DejaVu, FreeFont) is 4.3 ems (a delimiter of DejaVu Math), the others 2.2 at most; a face whose "
		"header's units per em were divided by 128 makes glyphs of 100 to 220 ems, and rendering 4,096 of "
		"them at 14 px (each 1,800 px high) took 3.8 s and 520 MiB before the window opened. Looked at "
		"before FreeType renders it, a refused glyph costs 3 us: the same text took 130 ms and 121 MiB."};
	r[EL_SHOWN_LINE_CHARACTERS] = {"Characters one line of a text shows on screen", 256, ELU_COUNT, ELP_AUTHORS,
		"the line breaks there, as at the edge of its place",
		"Irrlicht's static text breaks its lines again whenever it moves, at a cost that grows with the "
		"square of a line's longest word: 16 script texts of 4,096 combining marks (no width, so one line "
		"each) moved every frame took 137 ms a frame, and 7 ms in lines of 256 characters. A line of an "
		"800 px window holds 256 characters only when they are narrower than 3 px."};
	// Together with EL_FONT_PIXEL_SIZE this makes the range 4 to 256, which an assert keeps
	// ordered. A settings size of 2 becomes 4 and one of 300 becomes 256, each with a warning.
	r[EL_FONT_PIXEL_SIZE_LEAST] = {"Pixel size of the GUI font, at least", 4, ELU_PIXELS, ELP_NONE,
		"a smaller size is brought up to it, with a warning",
		"Glyphs of fewer pixels are not legible; the settings file names the size, and a size of 0 is refused."};
	r[EL_FONT_PIXEL_SIZE] = {"Pixel size of the GUI font", 256, ELU_PIXELS, ELP_NONE,
		"a larger size is brought down to it, with a warning",
		"A glyph of this size with the gap beside it fits a page of the side used when nothing names one, and "
		"the pages of the largest sizes hold only a few hundred glyphs within the font's page bytes."};
	r[EL_FONT_FILE_BYTES] = {"Font file", 64 * MiB, ELU_BYTES, ELP_NONE, "the font is not read",
		"A font file is read whole; the fonts that cover most of Unicode are a few tens of megabytes."};
	// In the envelope this counts at EL_TEXTURE_RESIDENT_PERCENT: 67,108,864 × 205 / 100 =
	// 137,573,171 bytes, about 131 MiB. An assert also requires at least one page of the default
	// side, 4 × 1,024 × 1,024 = 4,194,304 bytes, so the row holds sixteen such pages.
	r[EL_FONT_PAGE_BYTES] = {"Glyph pictures of the GUI font, all texts together", 64 * MiB, ELU_BYTES, ELP_AUTHORS,
		"a few thousand glyphs at the usual sizes, 256 at the largest; later glyphs take their room but are not "
		"drawn",
		"What the pages of one font hold, at four bytes a pixel. Text from scripts can ask for every glyph of a "
		"face, and at the largest sizes each page of 4096 x 4096 holds only 256 of them: thousands of glyphs "
		"would take gigabytes. Each byte here holds about two resident (the texture's copy and the driver's), "
		"within the client's envelope."};
	// At four bytes a pixel, 1,024 × 1,024 pixels is 4,194,304 bytes, the 4 MiB the reason names.
	// An assert keeps EL_FONT_PIXEL_SIZE strictly below this side (256 < 1,024), which leaves room
	// for the gap beside a glyph.
	r[EL_GLYPH_PAGE_SIDE] = {"Side of a glyph page when neither the font nor the driver names one", 1024, ELU_PIXELS,
		ELP_NONE, "",
		"A driver that names no largest texture is taken to be a small one: a page of this side is 4 MiB at four "
		"bytes a pixel and still takes a glyph of the largest size."};

	// audio
	r[EL_SOUND_SOURCES] = {"Sounds played at once, when the sound device does not say how many it plays", 256,
		ELU_COUNT, ELP_NONE, "further sounds are not played, and the console says so once a game",
		"OpenAL Soft's own number. Past the device's sources every new one would fail with an error line of its "
		"own; the manager refuses them first, with one line, and the device's own number, where it says one, "
		"takes this one's place."};
	r[EL_SOUND_READ_ERRORS] = {"Decoder errors while one block of a sound fills", 3, ELU_COUNT, ELP_NONE,
		"the sound stops",
		"A failed read is tried again, since a stream may fail once and go on; a decoder that fails again and "
		"again would keep the audio thread spinning on one block."};
	r[EL_SOUND_LINKS] = {"Links and streams of one Ogg sound", 16, ELU_COUNT, ELP_AUTHORS,
		"the sound is not played, and the audio log says why in one line",
		"Tremor opens a chained file by recursing once for each link, about 320 bytes of stack each, and keeps "
		"each link's decoded setup, 37 KiB for the smallest link (8 kHz mono) and more for larger ones: 3,000 "
		"links of 2.4 KB took 1.2 s and 117 MiB to open, and 30,000 links (71 MB) overran the 8 MiB stack. A "
		"game's sound has one link; 16 take 6 KiB of stack and open in a millisecond. The file's pages are "
		"walked for them before Tremor sees it."};
	// At the reason's 4 KiB a page, the largest sound file allowed, 83,689,472 bytes, is about
	// 20,432 pages. 65,536 is a little over three times that.
	r[EL_SOUND_PAGES] = {"Pages of one Ogg sound", 65536, ELU_COUNT, ELP_AUTHORS,
		"the sound is not played, and the audio log says why in one line",
		"Tremor walks pages one by one as it opens, reads and seeks: a million empty pages (27 MB) took 0.2-0.9 "
		"s to open and 0.4-1.4 s for one seek on this loaded machine, all linear. An encoder fills a page to "
		"about 4 KiB, so the largest sound file holds about 20,000; three times that seeks in under 100 ms."};
	r[EL_SOUND_BROKEN_PAGES] = {"Broken pages of one Ogg sound", 16, ELU_COUNT, ELP_AUTHORS,
		"the sound is not played, and the audio log says why in one line",
		"A place that starts like a page but fails its CRC makes Tremor check the bytes it claims (up to 64 KiB) "
		"and go on from the next byte, again at every seek; where such claims hold one another, 2,000 of them "
		"(672 KB) took 0.5 s to open and 1.8 s for a seek, 20,000 took 7 s and 95 s. Counted are those whose "
		"claim holds the start of another page, and those that claim more than the file holds. A damaged file "
		"has a few, and its intact pages still play."};

	// scene/picture
	r[EL_IMAGE_EDGE_PIXELS] = {"Edge of a picture", 16384, ELU_PIXELS, ELP_AUTHORS, "",
		"Every picture size from content or a script is checked in 64 bits before it reaches Irrlicht, which "
		"computes an image's bytes in 32 bits: an oversized picture comes back without data and the first copy "
		"into it runs over the heap. Both edges at most 2^14 keep a picture's bytes at four a pixel within "
		"2^30, and the products of a tile map's edges far inside 64 bits."};
	// 24 MiB is 25,165,824 bytes, or 6,291,456 pixels at four a pixel, which is 4096 × 1536. Three
	// asserts read it: within 0xFFFFFFFF for Irrlicht, within the pictures' total at 240 %, and
	// its pixels times EL_PICTURE_STEP_MS_A_MEGAPIXEL, 6,291,456 × 74 / 1,048,576 = 444 ms, no
	// dearer than a 500 ms script run. EL_PICTURE_FILE_BYTES and EL_TILED_MAP_PIXELS_KEPT are
	// derived from it.
	r[EL_IMAGE_BYTES] = {"Picture, at four bytes a pixel", 24 * MiB, ELU_BYTES, ELP_AUTHORS, "",
		"A picture of 4096 x 1536 (or 3072 x 2048). Decoding a picture and uploading it are each one unit of "
		"a frame's work that cannot be split, and one unit may cross the frame's budget by no more than a "
		"script run: decoding a PNG of 4096 x 4096 took 630-730 ms of processor time and uploading it to the "
		"software driver 670-760 ms (Release, EL_PICTURE_STEP_MS_A_MEGAPIXEL); at half of it a step took up "
		"to 547 ms, past a script run, and at three eighths it is about 440 ms at the dearest measured (on a "
		"quiet machine 4096 x 1536 decoded in 195 ms and uploaded to OpenGL in 98 ms, bench_picture_frame). "
		"Held, a picture costs 2.4 times its bytes (EL_PICTURE_RESIDENT_PERCENT)."};
	// Derived, so it must stay after EL_IMAGE_BYTES: 25,165,824 + 1,048,576 = 26,214,400 bytes.
	// Asserts keep it within 0x7FFFFFFF and within EL_ZIP_ENTRY_BYTES, so a picture file of this
	// size may be an entry of a zip package.
	r[EL_PICTURE_FILE_BYTES] = {"Picture file", r[EL_IMAGE_BYTES].value + 1 * MiB, ELU_BYTES, ELP_NONE,
		"the file is not read",
		"A picture file is read whole; no picture the size guard allows needs more than its pixels and a "
		"palette."};
	// Since a scan of a few bytes can cost a whole decode, 100 scans may cost about a hundred
	// decodes of the picture. That is about four times the 24 of the fullest CMYK progression.
	r[EL_JPEG_SCANS] = {"JPEG scans", 100, ELU_COUNT, ELP_AUTHORS, "",
		"libjpeg visits every block of a scan's components in each scan, however few bytes the scan takes: a "
		"scan of a few bytes costs as much as decoding the whole picture once. Writers' fullest progressions "
		"take 10 scans for a colour picture and 24 for CMYK."};
	// A percentage, divided by 100 wherever it is used. The assert multiplies before dividing, so
	// the integer result keeps its precision: 25,165,824 × 240 / 100 = 60,397,977 bytes for the
	// largest picture held.
	r[EL_PICTURE_RESIDENT_PERCENT] = {"What a picture holds resident, against four bytes a pixel of its textures", 240,
		ELU_PERCENT, ELP_NONE, "",
		"Measured in the Release client on Mesa (bench_content_totals pictures): eight pictures of 4096 x 4096, "
		"512 MiB at four bytes a pixel, took 1,215 MiB resident, 2.37 times: Irrlicht 1.8 keeps a copy of "
		"every texture it uploads, the driver keeps its own, and the mipmap levels add a third, which a sprite "
		"drawn smaller than its picture samples. The decoded picture goes once its textures are made."};
	// Its product with EL_TEXTURES, 4,096 × 16,384 = 67,108,864, must stay within a quarter of
	// EL_IMAGE_MEMORY_BYTES, 83,886,080. Raising either row moves that product, and only about a
	// quarter more room remains.
	r[EL_TEXTURE_HELD_BYTES] = {"What a texture holds resident beside its pixels", 4096, ELU_BYTES, ELP_NONE, "",
		"Counted with its pixels against the pictures' total, so that many tiny pictures are counted at what "
		"they hold: 32,768 pictures of 4 x 4, each its own texture, took 4,132 bytes a texture resident on "
		"Mesa's OpenGL, 3,622 a texture past the first 16,384 (the driver's texture object, Irrlicht's "
		"records and copy, the image and its name; bench_many_textures); under 600 on the software driver. "
		"At four bytes a pixel alone they counted 154 bytes, and the pictures' total let 2 M of them take "
		"some 8 GiB."};
	r[EL_TEXTURES] = {"Textures of all pictures", 16384, ELU_COUNT, ELP_TOTALS,
		"a picture whose textures would pass it gets none, and the console says so once; a picture larger than "
		"the driver's largest texture is several",
		"Irrlicht sorts its whole list of textures each time one is added and walks it each time one goes: "
		"an add took 0.52 us a texture held on Mesa's OpenGL (8.5 ms at 16,384, 16.2 ms at 32,768), 0.33 us "
		"on the software driver, and letting go of 32,768 took 400 ms (bench_many_textures). At this count "
		"an add is a small unit of a frame's pictures, and a game's pictures all go in about 100 ms."};
	// Assigned after EL_TEXTURES although it comes before it in ELimit; rows go in by index. Only
	// the envelope assert reads it, to weigh EL_FONT_PAGE_BYTES at 205 %.
	r[EL_TEXTURE_RESIDENT_PERCENT] = {"What a texture without mipmap levels holds resident, against four bytes a pixel",
		205, ELU_PERCENT, ELP_NONE, "",
		"Measured as pictures are, their mipmap levels turned off: 512 MiB at four bytes a pixel took 1,045 MiB "
		"resident, 2.04 times (Irrlicht's copy and the driver's). Glyph pages are such textures."};

	// script/bindings
	r[EL_SCRIPT_COLLECTED_OBJECTS] = {"Objects the script engine collects, all scripts together", 65536, ELU_COUNT,
		ELP_AUTHORS, "",
		"Instances of classes that can hold one another, and arrays of them: a path-finding graph of 100 x 100 "
		"nodes and their lists of neighbours several times over. The collector frees a chain one link per pass "
		"over all it holds, so the links of garbage no destructor can see are let go of first "
		"(script/bindings/ScriptCollector.h): a chain of any order then goes in one pass "
		"(bench/script/bench_script_gc)."};
	r[EL_SCRIPT_COLLECT_AT_BOUND_MS] = {"Collection a script meets at the bound on collected objects", 20, ELU_MS,
		ELP_NONE, "",
		"What the collection at that bound may take; a chain of objects with destructors that it has not freed "
		"by then goes in the next frames."};
	r[EL_SCRIPT_COLLECTED_CHECK_BYTES] = {"Script allocations between two looks at the collected objects", 16 * KiB,
		ELU_BYTES, ELP_NONE, "",
		"Every object the collector holds is an allocation of the engine's, and every line a script runs asks "
		"whether the bound is met: the collector is asked only after some hundred objects' worth of "
		"allocations."};
	// With EL_SCRIPT_COLLECT_FRAME_SHARE at 8, the share becomes the larger measure once more than
	// 4,096 × 8 = 32,768 objects are held. At the bound of 65,536 a frame walks 8,192; at 10,000
	// objects the share is 1,250, so the 4,096 steps decide.
	r[EL_SCRIPT_COLLECT_FRAME_STEPS] = {"Steps of the collector's work of one frame", 4096, ELU_COUNT, ELP_NONE, "",
		"The collector's work of one frame is this many of its steps or a share of what it holds, whichever is "
		"more: in turns, the walk over as many of its objects, from where the last frame stopped, with as many "
		"steps freeing garbage; and, once the walk went round, steps of its search for circles. A chain is "
		"freed a few frames after scripts let go of it, whether or not they make more, and circles some frames "
		"later, at a cost that grows with what the collector holds, never with the shape of the garbage."};
	r[EL_SCRIPT_COLLECT_FRAME_SHARE] = {"Share of the collected objects one frame's collection walks (one in so many)",
		8, ELU_COUNT, ELP_NONE, "",
		"The other measure of the collector's work of one frame (see its steps): whichever of the two is "
		"more."};

	// script
	r[EL_SCRIPT_SOURCE_BYTES] = {"Script code of one module", 160 * KiB, ELU_BYTES, ELP_AUTHORS | ELP_SERVERS, "",
		"What one module's code may be, wherever it comes from (a level's script file, a server's packet, a "
		"class definition): the compiler's time and memory grow with it, and this is some ten times the code "
		"of a large game's module. Ordinary code builds at about 0.35 s and 16 MiB a MB; within the other "
		"bounds of the compile guard the costliest shapes take up to 340 bytes of memory a byte of code (a "
		"function of nothing but errors, or of `x += 1;`), so 160 KiB stay near 55 MiB. A 5,000-line script "
		"of ordinary functions is 122 KB. Each bound of the compile guard below was found by building code "
		"of its shape at growing sizes (bench/script/bench_script_shapes.cpp) and is set where any code "
		"within all of them builds in well under half a second and 64 MiB."};
	// Two asserts read it: it must stay below 100, so 99 is the most it may hold, and at or below
	// EL_SCRIPT_SCOPED_NAME_CHARACTERS (64 against 128).
	r[EL_SCRIPT_NAME_CHARACTERS] = {"Characters of a name in script code", 64, ELU_CHARACTERS, ELP_AUTHORS, "",
		"Longer type names fail an assertion in the compiler (at 100), and names reach the compiler's "
		"formatted texts."};
	r[EL_SCRIPT_SCOPED_NAME_CHARACTERS] = {
		"Characters of a script name with its scope (`a::b::c`), and of namespaces declared in one another "
		"together",
		128, ELU_CHARACTERS, ELP_NONE, "",
		"Like a name, a name with its scope reaches the compiler's formatted texts."};
	// If each level costs about twice the one before, the eighth level costs some 2^7 = 128 times
	// the first.
	r[EL_SCRIPT_TYPE_NESTING] = {"Levels of a script type in templates and `[]` (`array<array<int>>` is 2)", 8,
		ELU_COUNT, ELP_NONE, "", "Each level costs the compiler about twice the one before."};
	// An assert keeps this strictly below 1,023, so the margin now is 63 characters. Spread over
	// the reason's 15 parameters, 960 characters is 64 a parameter.
	r[EL_SCRIPT_DECLARATION_CHARACTERS] = {
		"What one script declaration or call prints as (its types, names and default arguments; for a call, "
		"the types its arguments may have)",
		960, ELU_CHARACTERS, ELP_NONE, "",
		"What the compiler would write for one declaration or call, judged from its parameters or arguments, "
		"the longest type the module can print and its default arguments; its formatter breaks at 1,023 "
		"characters. About 15 parameters or 18 arguments."};
	// For a module at EL_SCRIPT_SOURCE_BYTES, 163,840 bytes at 16 each allow 2,621,440 repeated
	// tokens, plus the floor of 4,096. A 1 KiB module gets 16,384 + 4,096 = 20,480.
	r[EL_SCRIPT_BEYOND_TEXT_PER_TOKEN] = {
		"What the compiler repeats beyond the text (defaults, mixins, initialisers), times the code", 16, ELU_COUNT,
		ELP_AUTHORS, "",
		"What the compiler does beyond the text, where a few lines may cost as much as a whole module "
		"(defaults, initialisers tried again, what mixins and constructors repeat): besides its own bound, "
		"at most this many for each token (byte) of the code and a floor more, so that small code builds "
		"about as fast as its size says: a server's script packets are weighed by their size."};
	r[EL_SCRIPT_BEYOND_TEXT_TOKENS_FLOOR] = {"Tokens the compiler may repeat beyond the text of the smallest code",
		4096, ELU_COUNT, ELP_NONE, "",
		"What code of any size may make the compiler repeat beyond the text, beside so many for each of its "
		"tokens (see that row)."};
	// Derived from the token floor, so it must come after it: 4 × 4,096 = 16,384 bytes. An assert
	// keeps it below EL_SCRIPT_SOURCE_BYTES, 163,840.
	r[EL_SCRIPT_BEYOND_TEXT_BYTES_FLOOR] = {"Bytes the compiler may repeat beyond the text of the smallest code",
		4 * r[EL_SCRIPT_BEYOND_TEXT_TOKENS_FLOOR].value, ELU_BYTES, ELP_NONE, "",
		"The same floor counted in bytes, at four bytes a token (16 KiB), for what mixins and constructors "
		"repeat of the code's text."};
	r[EL_SCRIPT_DEFAULT_TOKENS] = {"Tokens of default arguments all calls of one script module compile", 65536,
		ELU_COUNT, ELP_NONE, "",
		"A call compiles the default arguments of what it calls, and those of the calls in them: the defaults "
		"themselves' calls are counted too."};
	r[EL_SCRIPT_DEFAULT_NESTING] = {"Script defaults calling functions with defaults, deep", 16, ELU_COUNT, ELP_NONE,
		"", "How deep such calls go; each level compiles the defaults of the next again."};
	r[EL_SCRIPT_INITIALISER_ROUND_TOKENS] = {
		"Tokens of the global initialisers of one script module for each round of the compiler after the "
		"first",
		65536, ELU_COUNT, ELP_NONE, "",
		"Global variables whose initialisers name other globals are tried in rounds until their order works "
		"out: the tokens of all initialisers for each round after the first."};
	// When each registration looks through those before it, n functions cost about n²/2 looks. At
	// 4,096 that is some 8.4 million, and twice the functions would be four times the looks.
	r[EL_SCRIPT_FUNCTIONS] = {
		"Functions of one script module (methods, accessors, lambdas, imports and funcdefs among them)", 4096,
		ELU_COUNT, ELP_AUTHORS, "",
		"The compiler registers them one by one, each time looking through those it has, so its time grows "
		"with the square of their count."};
	// Lambdas count among the module's functions too, so an assert keeps this within
	// EL_SCRIPT_FUNCTIONS (1,024 against 4,096).
	r[EL_SCRIPT_LAMBDAS] = {"Lambdas of one script module", 1024, ELU_COUNT, ELP_NONE, "",
		"Registered one by one as functions are, looking through those there are."};
	// An assert requires one module's types to fit EL_SCRIPT_HELD_TYPES (1,024 against 4,096), so
	// a single module may declare a quarter of what all modules together may hold.
	r[EL_SCRIPT_TYPES] = {"Types of one script module (classes, interfaces, enums, funcdefs, typedefs)", 1024,
		ELU_COUNT, ELP_NONE, "", "Registered one by one, each looking through those there are."};
	r[EL_SCRIPT_CLASS_MEMBERS] = {"Members of one script class (with those its mixins bring)", 512, ELU_COUNT, ELP_NONE,
		"", "Registered one by one, each looking through the class's others."};
	r[EL_SCRIPT_FUNCTION_VARIABLES] = {"Variables of one script function", 1024, ELU_COUNT, ELP_AUTHORS, "",
		"Registered one by one, each looking through the function's others."};
	r[EL_SCRIPT_SWITCH_CASES] = {"Cases of one script switch", 512, ELU_COUNT, ELP_NONE, "",
		"Registered one by one, each looking through the switch's others."};
	// 20,480 at up to 17 us each is 348 ms, the 0.36 s the reason rounds to. The 15,000 of
	// ordinary code leave about a quarter spare.
	r[EL_SCRIPT_STATEMENTS_AND_OPERATORS] = {"Statements (each `;`) and operators of one script module", 20480,
		ELU_COUNT, ELP_NONE, "",
		"The compiler spends up to 17 us on each (strings added or passed by value, a message for each "
		"error), whatever functions they are in, so 20480 stay near 0.36 s. 160 KiB of ordinary game code has "
		"about 15,000."};
	// 32,768 tokens at 660 bytes is 21,626,880 bytes, and at 7 us it is 229 ms; these are the
	// figures the reason rounds.
	r[EL_SCRIPT_FUNCTION_TOKENS] = {
		"Tokens of one script function (a constructor's with the member initialisers it compiles)", 32768, ELU_COUNT,
		ELP_AUTHORS, "",
		"The compiler holds the whole function's parse and code as it builds, up to 660 bytes and 7 us a "
		"token (`s = s + 1 + s;` of strings), so 32768 tokens stay near 21 MiB and 0.22 s. A function of "
		"3,000 ordinary lines is about as long."};
	// 2^23 = 8,388,608 units at 27 ns is about 226 ms. A function at the 32,768-token bound
	// reaches it with 256 loops, returns, breaks and continues, since 32,768 × 256 = 2^23.
	r[EL_SCRIPT_JUMP_SEARCH] = {
		"Jumps in one script function: its tokens times its loops, `return`s, `break`s and `continue`s, and "
		"the tokens each `if` and loop holds",
		irr::u64(1) << 23, ELU_WORK, ELP_NONE, "",
		"The compiler looks for where each loop, `return`, `break` and `continue` jumps through the whole "
		"function, and each `if` or loop jumps over the tokens it holds: over one function, its tokens times "
		"the first kind and the tokens held by each of the second, at up to 27 ns a token. A thousand `else "
		"if` stay at half of it."};
	// 2^22 = 4,194,304 units, about 147 ms at 35 ns. In the reason's example, a base of 200
	// members and 100 classes derived from it that add none weigh 101 × 200² = 4,040,000.
	r[EL_SCRIPT_INHERITED_MEMBERS] = {"Members of each script class with those it inherits, squared, over all classes",
		irr::u64(1) << 22, ELU_WORK, ELP_NONE, "",
		"A derived class copies the members it inherits and looks through them for each of its own: the "
		"members of each class with those it inherits, squared and summed over the classes, at up to 35 ns "
		"each. A base of 200 members with 100 classes derived from it stays within."};
	// Accessors count among the module's functions, so an assert keeps this within
	// EL_SCRIPT_FUNCTIONS (512 against 4,096).
	r[EL_SCRIPT_GLOBAL_ACCESSORS] = {
		"Property accessors outside script classes (functions declared `property`, accessors of virtual "
		"properties)",
		512, ELU_COUNT, ELP_NONE, "",
		"The compiler compares each with every function of the module (1024 of them among 4096 functions add "
		"0.16 s). A class's are held by the bound on its members."};
	// 2^23 at 16 ns is about 134 ms. For example, 1,024 shared functions among 8,192 script
	// functions held weigh exactly 2^23.
	r[EL_SCRIPT_SHARED_SEARCH] = {
		"Script functions declared `shared` or `external`, times the script functions of all code the engine "
		"holds",
		irr::u64(1) << 23, ELU_WORK, ELP_NONE, "",
		"Such a function is looked for among every script function the engine holds, of all modules (16 ns "
		"each), this module's included. 4096 shared functions among 64,000 took 5.7 s."};
	// At the fourth power of depth, 64 levels weigh 64^4 = 16,777,216 times one level's cost, and
	// 32 levels a sixteenth of that.
	r[EL_SCRIPT_INHERITANCE_DEPTH] = {"Script classes and interfaces derived from one another, deep", 64, ELU_COUNT,
		ELP_NONE, "", "Checking an interface chain costs about its depth to the fourth power."};
	// 262,144 is 2^18: for example, 1,024 calls of a name with 256 overloads, or 512 calls with
	// 512.
	r[EL_SCRIPT_OVERLOAD_MATCHES] = {"Script calls times the overloads of their name", 262144, ELU_WORK, ELP_NONE, "",
		"Every call, and every operator on an object, is matched against each function of its name: calls "
		"times overloads, over the module."};
	// 2^24 scans at about 40 ns is some 671 ms. At the 262,144 matches allowed above, a widest
	// class of 64 methods already reaches it.
	r[EL_SCRIPT_OVERLOAD_SCANS] = {"Script calls' overload matches times the methods of the widest class",
		irr::u64(1) << 24, ELU_WORK, ELP_NONE, "",
		"Each match of an object looks through the methods of its class for a conversion (about 40 ns each). "
		"261,120 matches through a class of 500 methods took 6.6 s."};
	// At about 24 KB each, 256 template instances hold some 6 MB.
	r[EL_SCRIPT_TEMPLATE_TYPES] = {"Distinct script template types (`array<T>`, `T[]`)", 256, ELU_COUNT, ELP_NONE, "",
		"Each instance takes about 24 KB."};
	// 16,384 items at up to 2.6 KB each come to about 43 MB while the module builds.
	r[EL_SCRIPT_LIST_ITEMS] = {"Items of the initialiser lists of one script module (sub-lists included)", 16384,
		ELU_COUNT, ELP_NONE, "", "An item of a list of lists takes up to 2.6 KB as it builds."};
	// An assert keeps one module's namespaces within those all code may hold (256 against 4,096).
	r[EL_SCRIPT_NAMESPACES] = {"Namespaces one script module declares", 256, ELU_COUNT, ELP_AUTHORS, "",
		"The engine keeps each until it ends and finds one by its name by looking through all it holds."};
	r[EL_SCRIPT_HELD_NAMESPACES] = {"Namespaces all script code declares while the client runs", 4096, ELU_COUNT,
		ELP_AUTHORS, "the script engine keeps each until the client closes",
		"The engine keeps each until it ends and finds one by its name by looking through all it holds."};
	// 2^19 = 524,288. With the 4,096 namespaces all code may hold, 128 scoped names reach it.
	r[EL_SCRIPT_NAMESPACE_SEARCH] = {
		"Scoped script names (`a::b`) and names in namespaces nested in another, times the namespaces held",
		irr::u64(1) << 19, ELU_WORK, ELP_NONE, "",
		"Scoped names and the names of code in namespaces nested in another are looked up by looking through "
		"every namespace the engine holds."};
	// An assert requires room for a server's 4,096 classes, its 1,024 objects with code and the
	// client's own module: 4,096 + 1,024 + 1 = 5,121, within 8,192. That sum is the figure the
	// reason ends on.
	r[EL_SCRIPT_MODULES] = {"Script modules with code, all kinds together (the client's, classes', objects')", 8192,
		ELU_COUNT, ELP_AUTHORS | ELP_SERVERS, "further code is refused with one line",
		"The close and a new session discard every module, and each discard walks what the others hold: "
		"30,447 objects' modules (levels of small coded objects loaded in play) took 10.3 s to close, 4,097 "
		"82-92 ms; at this bound, beside 49,150 objects, 689 ms (bench_close_modules, Release). A server's "
		"code makes 5,121 at most."};
	r[EL_SCRIPT_HELD_TYPES] = {"Types (classes, interfaces, enums and typedefs) the code of all modules declares", 4096,
		ELU_COUNT, ELP_AUTHORS, "past it no module builds until code that holds some is replaced or goes",
		"Each type a build declares looks through every type the engine holds, and a module's discard through "
		"them again, so builds and the close grow with the square of the types held. Past this, with a "
		"module's own types more, the slowest build measured (shared classes of other modules) takes about "
		"0.4 s and the close about 0.5 s; games declare some tens."};
	// Kept strictly below EL_SCRIPT_STATEMENT_NESTING (256 < 1,024) by an assert, since brackets
	// count into that depth.
	r[EL_SCRIPT_BRACKET_NESTING] = {"Brackets (`()`, `[]`, `{}`) nested in script code", 256, ELU_COUNT, ELP_AUTHORS,
		"",
		"The compiler recurses on the native stack once per level of nested brackets, so a few KB of such code "
		"overflow the stack."};
	r[EL_SCRIPT_STATEMENT_NESTING] = {"Script statements nested (chained `else if`s count as nested)", 1024, ELU_COUNT,
		ELP_NONE, "",
		"What the compiler recurses through at any point of the code: brackets, statements in one another "
		"(`else if`, `if (c) if (c)`) and the operators of the statements around; a few KB of such code "
		"overflow the native stack."};
	// Also strictly below statement nesting (256 < 1,024), and at least
	// EL_SCRIPT_STATEMENT_CONDITIONALS (64), since every `?:` is one of these operators.
	r[EL_SCRIPT_STATEMENT_OPERATORS] = {"Operators of one script statement", 256, ELU_COUNT, ELP_NONE, "",
		"The compiler recurses once per operator of an expression (`a = a = ...`), and its time grows much "
		"faster than the code for long expressions."};
	r[EL_SCRIPT_STATEMENT_CONDITIONALS] = {"Conditional operators (`?:`) of one script statement", 64, ELU_COUNT,
		ELP_NONE, "",
		"Among the operators, each costs far more: the compiler's time grows much faster than the "
		"code for chains of `?:`."};
	// Past 64, the rest of the messages fold into one line that counts them, so a build logs at
	// most 65 lines of messages.
	r[EL_SCRIPT_BUILD_MESSAGES] = {"Messages of the compiler one script build logs", 64, ELU_COUNT, ELP_NONE,
		"one line counts the rest",
		"Code of nothing but errors has one for each statement, tens of thousands in a module."};
	// This is the one unit a frame may cross its budget by. The longest-frame assert, 250 + 500 +
	// 250 ≤ 1,000, holds with no room, and the largest picture's step, 444 ms, must stay at or
	// below this row.
	r[EL_SCRIPT_RUN_MS] = {"One script call, one module's build (its globals' initialisers included) and one "
						   "`Created` call, each",
		500, ELU_MS, ELP_AUTHORS,
		"script time: the client's processor time, the work the call asks for included; a build and a "
		"`Created` have theirs of their own",
		"The game waits for every callback, so a run that takes longer is aborted and the frame goes on "
		"without it. A run is the one unit a frame may finish past its work's budget: at 1000 ms, a Created "
		"call that ran out its time after the frame's 250 ms made frames of 1.2-1.3 s (Release, "
		"bench_frame_budget); at half that, the frame stays within the longest frame with the same again "
		"for drawing and stepping."};
	r[EL_SCRIPT_CALL_DEPTH] = {"Script calls nested in one script call", 3000, ELU_COUNT, ELP_AUTHORS,
		"\"Stack overflow\" beyond",
		"Endless recursion ends in a \"Stack overflow\" exception. Low enough that a script reaches it well "
		"within the run's time (a call costs more the deeper the stack), high enough for any recursion that "
		"game code needs."};
	// Equal to EL_FRAME_WORK_MS, the most the assert on scripts' share allows.
	r[EL_SCRIPT_FRAME_MS] = {"Script work of one frame", 250, ELU_MS, ELP_AUTHORS,
		"of script time; the running script is aborted and the frame's further callbacks are skipped",
		"The scripts' share of the work of one frame: all runs of one frame together, and no more than what "
		"the frame's loads, Created calls and received work left of it."};
	r[EL_SCRIPT_CLOSE_MS] = {"Script work of the close", 2000, ELU_MS, ELP_AUTHORS,
		"of script time in all; the rest is dropped without running",
		"Script time all script work of the close may take together (destructors of what scripts held)."};
	// An assert keeps this between 1 and EL_SCRIPT_SET_ASIDE_WINDOW_FRAMES. With 3 of 600, at 60
	// frames a second, a module's third frame out of time within ten seconds sets it aside, after
	// two slow frames.
	r[EL_SCRIPT_SET_ASIDE_FRAMES] = {"Frames of the last few in which a module's runs may run out of time", 3,
		ELU_COUNT, ELP_NONE, "the module is set aside until it is given new code",
		"Frames in which a module's runs ran out of time, within the frames counted, before the module is set "
		"aside: a module that runs out every frame would spend each frame's script time."};
	r[EL_SCRIPT_SET_ASIDE_WINDOW_FRAMES] = {"Frames over which a module's runs out of time are counted", 600, ELU_COUNT,
		ELP_NONE, "",
		"Three frames in a row let a module that ran out of time every other frame run for good, each such "
		"frame 0.25 to 0.9 s. Counted over 600 frames (ten seconds at 60 frames a second), a module past its "
		"time makes at most two slow frames in ten seconds before it is set aside."};
	// At about 200 ns a look, one look every 256 callbacks costs under a nanosecond a callback.
	r[EL_SCRIPT_LINES_BETWEEN_LOOKS] = {"Line callbacks of all script runs between two looks at the clock", 256,
		ELU_COUNT, ELP_NONE, "",
		"Reading the processor clock is a system call (about 200 ns), as dear as a short callback itself: a "
		"run past its budget goes on for at most this many loop rounds or calls."};
	// The reason's 2 % is 200 ns set against the some 10 us that 64 KiB take to copy.
	r[EL_SCRIPT_BYTES_BETWEEN_LOOKS] = {"Bytes natives copy, read or parse for script runs between two looks at "
										"the clock",
		64 * KiB, ELU_BYTES, ELP_NONE, "",
		"Natives whose work grows with content (a 32 MiB copy of a map's tiles, a 16 MiB animation file read and "
		"parsed in 265 ms) look at the clock once past this much, from inside the call: a run past its budget "
		"goes on for one such call at most, where 256 of them gave frames of 6 to 26 s. 64 KiB are copied in "
		"about 10 us, so a look (200 ns) costs them 2 % at most."};
	// Against the 64 KiB between looks, a body of one shape weighs 32 KiB a change, so the clock
	// is read every second change. A body of 1,024 shapes weighs 32 MiB, far past 64 KiB, so every
	// change to it reads the clock.
	r[EL_SCRIPT_BYTES_A_BODY_SHAPE] = {"Bytes of native work a script's change of a body's place, turn, scale or "
									   "kind weighs for each shape of the body",
		32 * KiB, ELU_BYTES, ELP_NONE, "",
		"Such a change moves, admits again or remakes every shape of the body: turning a body of 1,024 shapes "
		"took about 4 ms (4 us a shape, as long as copying some 25 KiB), and 256 turns between two looks at the "
		"clock made frames of 1.3 to 1.7 s. Weighed a little heavy, so the clock is looked at a little early: "
		"a body of one shape looks every other change, 200 ns against 8 us of work."};
	r[EL_SCRIPT_NESTED_OWN_RUNS] = {"Script runs with a time of their own nested in one another", 8, ELU_COUNT,
		ELP_NONE, "one more waits for a later frame",
		"A level whose objects load levels from Created nests this deep at most, however many levels the "
		"package has."};
	// Five seconds of builds at the reason's 0.35 s a MB is about 14 MB of ordinary code, the
	// amount EL_WAITING_BUILD_BYTES holds twice over.
	r[EL_SCRIPT_LOAD_BUILD_MS] = {
		"Building the code one level load asks for (its objects' and classes' scripts, its includes' too), or "
		"one class definitions file",
		5000, ELU_MS, ELP_AUTHORS, "of script time in all; the load's further code is refused with one line",
		"Each build is bounded, but a level of many objects with large scripts built for half a minute in one "
		"call, and a file of many classes with large scripts for 20 s. A level of a thousand objects with "
		"ordinary scripts builds in about a second."};
	r[EL_SCRIPT_NESTED_DELIVERIES] = {"Script callbacks delivered into a running one, one inside the other", 32,
		ELU_COUNT, ELP_NONE, "further ones are dropped, said once per code the module is given",
		"A script that keeps sending events to itself would otherwise recurse until the native stack runs "
		"out."};
	// 32 MiB is 8,388,608 four-byte ints or 4,194,304 eight-byte handles; four such arrays make
	// EL_SCRIPT_MEMORY_BYTES exactly.
	r[EL_SCRIPT_ARRAY_BYTES] = {"Elements of one script array", 32 * MiB, ELU_BYTES, ELP_AUTHORS, "",
		"8M ints, 4M handles. Growing an array allocates and fills it in one native call that no script "
		"budget can interrupt, so its size bounds that call's time and memory."};
	r[EL_SCRIPT_ARRAY_OBJECTS] = {"Objects or handles of one script array", irr::u64(1) << 19, ELU_COUNT, ELP_AUTHORS,
		"",
		"Each object is constructed, and may own memory of its own, one by one, in one native call that no "
		"script budget can interrupt."};

	// world
	r[EL_WORLD_OBJECT_BYTES] = {"What an object counts against the world's memory", 8 * KiB, ELU_BYTES, ELP_NONE, "",
		"With its script module, body and scene node an object holds about this much: a level of 65,536 "
		"plain objects takes 440 MiB."};
	// An assert keeps this at or below EL_STACKED_SHAPES (256 against 1,024), so all of one
	// object's shapes piled on one spot are a pile a place admits.
	r[EL_SHAPES_PER_OBJECT] = {"Collision shapes a script or a server gives one object", 256, ELU_COUNT,
		ELP_AUTHORS | ELP_SERVERS, "",
		"Every shape costs the broad phase each step, and an object's shapes are walked whenever its body "
		"changes; a game's objects have a handful."};
	// Equal to EL_STACKED_SHAPES, the most the same assert allows, so raising this alone breaks
	// the build.
	r[EL_LEVEL_OBJECT_SHAPES] = {"Collision shapes a level writes for one object", 1024, ELU_COUNT, ELP_AUTHORS,
		"further ones are skipped (a tile map's blocking tiles have the world's bound)",
		"A level's shapes of one object may all lie on one spot, and Box2D pairs each with every other as "
		"the world steps: 16,384 on one spot made a step of 18 s, or ended the client."};
	// A change of a body weighs one plus its shapes, and an assert requires 1 + 65,536 within
	// EL_PHYSICS_QUEUED_WORK (1,048,576), so even a body holding every shape of the world can
	// wait. EL_STACKED_SHAPES must stay strictly below this row.
	r[EL_WORLD_SHAPES] = {"Collision shapes in the world (levels, scripts and the server together)", 65536, ELU_COUNT,
		ELP_AUTHORS | ELP_SERVERS, "a level's shapes past it are skipped, a script's or a server's refused",
		"Every shape costs the broad phase each step; this lies far beyond any game."};
	// A pile of n shapes pairs each with every other, so 1,024 on one spot would be 523,776 pairs,
	// far past EL_WORLD_SHAPE_PAIRS. That is why the reason says the world's pairs bound a pile
	// sooner than this row does.
	r[EL_STACKED_SHAPES] = {"Collision shapes in one place, its own object's included", 1024, ELU_COUNT,
		ELP_AUTHORS | ELP_SERVERS,
		"a shape that would lie on more is left out as it joins the world, and an object that would move its "
		"shapes onto more stays where it is",
		"Shapes piled in one place cost the square of their number: Box2D pairs each shape that moved with "
		"every one it overlaps, its own object's included, before it looks at whether the two can collide "
		"(16,000 circles on one spot took 12 s and 1.8 GB in the next step). A shape's pairs are the world's "
		"too, which bound a pile sooner; this bounds what one shape looks through as it joins."};
	// Nanoseconds, though the unit field is ELU_WORK. The assert on it multiplies it by the
	// objects the world's memory holds: 49,152 × 4,000 = 196,608,000 ns, within 250,000,000. The
	// 2.1 us an object measured in the reason is about half of it.
	r[EL_OBJECT_FRAME_NANOSECONDS] = {"What every frame spends on an object that does nothing", 4000, ELU_WORK,
		ELP_NONE, "",
		"Nanoseconds. Every frame visits each object in id order, for its Update calls and to sync it from "
		"its body and to its node, and Box2D walks every body four times in each of up to five steps; a "
		"picture's node is animated only once it moved and asked to draw only near the view. A level of "
		"49,151 still objects with a picture each, in a grid far larger than the window (bench_world_frame "
		"grid, Release, Xvfb + Mesa, load 22 from five builds): frames of 31-45 ms, the longest 59-101 ms, "
		"2.1 us an object (before the nodes rested: 114-164 ms, the longest 229-280 ms). At a load of 35 the "
		"longest reached 352 ms, 7.2 us an object: slow frames make the next ones step five times."};
	// Derived from EL_WORLD_OBJECT_BYTES, so it must follow it. The server's assert counts classes
	// at the object's 8,192 bytes, which this expression keeps equal.
	r[EL_WORLD_CLASS_BYTES] = {"What a class counts against the world's memory", r[EL_WORLD_OBJECT_BYTES].value,
		ELU_BYTES, ELP_NONE, "",
		"A class has a script module as an object does, and the script engine finds modules by name one after "
		"another."};
	// For example, an attribute named `speed` holding the text `10` counts 256 + 2 × 5 + 2 × 2 =
	// 270 bytes against the world's memory.
	r[EL_WORLD_ATTRIBUTE_BYTES] = {"What an attribute counts against the world's memory besides its name and text", 256,
		ELU_BYTES, ELP_NONE, "",
		"The record and its entries in its list's maps by id and by name; the characters of the name and of the "
		"text count two bytes each on top."};
	// 65,536 is 2^16, every value of a 16-bit id. EL_LEVEL_OBJECT_NODES leaves room for that many
	// attributes at two nodes each, 131,072.
	r[EL_CLASS_ATTRIBUTES] = {"Attributes of one class", 65536, ELU_COUNT, ELP_AUTHORS, "",
		"An attribute's id is 16 bits in its list and on the wire: a list holds no more attributes than there are "
		"ids, and the one past them is not made."};
	// A pile of n shapes on one spot makes n(n-1)/2 pairs: 181 shapes make 16,290, within 16,384,
	// and 182 make 16,471, past it. An assert keeps this at least EL_STACKED_SHAPES.
	r[EL_WORLD_SHAPE_PAIRS] = {"Pairs of overlapping collision shapes in the world", 16384, ELU_COUNT,
		ELP_AUTHORS | ELP_SERVERS,
		"each shape counts the shapes its box overlaps when it joins the world or its object is moved, and "
		"the world's sum is kept; a shape past it is left out, an object that would pass it stays where it "
		"is; a tile map's shapes lie side by side and do not count each other",
		"Each of these pairs is found again whenever one of its shapes moves, and a pair of two objects walks "
		"the contacts of one of them: 64 piles of 1,024 circles, each within the bound on one place, made a "
		"first step of 14 s and 1.0 million pairs. This is a pile of 181 shapes on one spot, or some 4,000 "
		"objects laid touching one another, each pairing with its neighbours."};
	// This multiplies every pair a step walks: (16,384 + 16,384) × 256 = 8,388,608, which equals
	// EL_STEP_WALKS. Raising this row, the world's pairs or its contacts breaks an assert unless
	// the walks grow with them.
	r[EL_OBJECT_CONTACTS] = {"Contacts one object's shapes hold", 256, ELU_COUNT, ELP_AUTHORS | ELP_SERVERS,
		"its shapes pass through further shapes until it holds fewer",
		"Box2D walks all the contacts of one of the two objects for every pair it finds, before it asks "
		"whether they collide: two objects of 128 boxes on one spot hold 16,384 contacts each and walked "
		"268 million times in one step of a second. An object on the ground touches it two or three times, "
		"so a floor holds some hundred objects resting on it."};
	// At some 230 bytes each, 16,384 contacts hold about 3.8 MB. Asserts keep an object's contacts
	// and the touching contacts within this row.
	r[EL_WORLD_CONTACTS] = {"Contacts in the world", 16384, ELU_COUNT, ELP_AUTHORS | ELP_SERVERS,
		"shapes that meet pass through each other until contacts end and they meet again",
		"Box2D keeps a contact for two shapes whose boxes overlap, and a moving shape's box reaches ahead of "
		"it: 10,000 objects falling one above the other hold some 9,700. Each is looked at every step, is "
		"some 230 bytes, and is walked for pairs found again."};
	// 8,192 contacts solved at some 4 us each is about 33 ms a step, between the 50 ms of the
	// 16,000 in the reason and nothing.
	r[EL_TOUCHING_CONTACTS] = {"Touching contacts the world solves in one step", 8192, ELU_COUNT,
		ELP_AUTHORS | ELP_SERVERS,
		"further ones are not solved that step: their shapes pass through each other, and their objects' "
		"OnSolveContact is not called",
		"A touching contact is solved ten times over each step, some 4 us: a wall of 128 x 64 boxes (32,000 "
		"touching) took 140 ms a step, one of 64 x 64 (16,000) 50 ms."};
	// Derived from the two rows above, so it must follow them: 16,384 + 16,384 = 32,768, some 5.6
	// ms at 0.17 us a pair. Two asserts need it to be at least that sum and, times
	// EL_OBJECT_CONTACTS, no more than EL_STEP_WALKS. Both hold with equality.
	r[EL_STEP_PAIRS] = {"Pairs of shapes one physics step finds for what moved",
		r[EL_WORLD_SHAPE_PAIRS].value + r[EL_WORLD_CONTACTS].value, ELU_COUNT, ELP_AUTHORS | ELP_SERVERS,
		"counted before the step, each moving object's shapes over their way; an object whose move would "
		"pass it stays where it is that step, keeping its velocity, and moves once there is room; an object "
		"placed where it would pass it stays where it was",
		"Box2D pairs every shape that left its box with every shape its new box overlaps, some 0.17 us a pair "
		"before any contact: 64 x 64 kinematic circles whose velocities meet on one spot, with no shape made "
		"or placed there, made 8.4 million pairs a step, steps of 1.4 s and frames of 8 s. This is some 6 ms "
		"a step. Box2D's boxes reach four steps ahead of a moving shape: 49,000 circles falling apart in a "
		"grid, fast, pair some 100,000 times a step, and take turns to move."};
	// 2^23 = 8,388,608 walks at 3.6 ns is about 30 ms, the share of a step the reason gives. Both
	// walk asserts meet it exactly.
	r[EL_STEP_WALKS] = {"Contact-list entries one search for new contacts walks", irr::u64(1) << 23, ELU_WORK, ELP_NONE,
		"",
		"About 3.6 ns each on this machine (two objects of 128 boxes: 268 million in 974 ms), so some 30 ms "
		"of a step: a pair found again walks at most an object's contacts, and the pairs found again are "
		"those of the world's shape pairs and of its contacts."};
	// 2^20 looks at 20 ns is about 21 ms. An assert needs room for all the world's pairs and one
	// full place, 16,384 + 1,024 = 17,408, far under it.
	r[EL_STEP_SHAPE_LOOKS] = {"Shapes the world looks at for what joins it or moves in it before one step",
		irr::u64(1) << 20, ELU_WORK, ELP_AUTHORS | ELP_SERVERS,
		"objects made later join at the steps after; moves and shapes of objects in the world are refused",
		"Each shape that joins or moves is held against those it overlaps, up to the bounds on one place and "
		"on the world's pairs, at some 20 ns a shape looked at: 20 ms a step. Shapes laid apart look at none, "
		"and all the world's pairs are 16,384 looks; 64,000 boxes each over 1,025 shapes apart would look "
		"1.3 s."};
	// At 1/60 s a step, five steps move the world at most about 83 ms a frame. EL_FRAME_ELAPSED_MS
	// lets a frame move on by up to 250 ms, fifteen steps' worth, and the time past five steps
	// waits.
	r[EL_PHYSICS_STEPS_PER_UPDATE] = {"Physics steps of one frame", 5, ELU_COUNT, ELP_NONE,
		"the time past them waits for the next frames",
		"The world steps 1/60 s at a time: a long frame would otherwise step it for all the time it took, and "
		"the next frame longer still, until the loop stalled."};
	// Each change weighs at least one unit of EL_PHYSICS_QUEUED_WORK, so 65,536 changes of bodies
	// without shapes weigh 65,536, a sixteenth of that bound.
	r[EL_PHYSICS_QUEUED_CHANGES] = {"Changes to the physics world a script asks for while it steps (in contact "
									"callbacks)",
		65536, ELU_COUNT, ELP_AUTHORS, "further ones are refused",
		"A contact callback asks for a few, and a script may ask in a loop; each waits, held, until the step "
		"ends. Bodies made and destroyed always wait: each object has one."};
	// EL_SHAPE_RESCALE_WORK is read from this row, so this one must be assigned first. Asserts
	// keep 1 + EL_WORLD_SHAPES, the queued changes and a scaling each within it.
	r[EL_PHYSICS_QUEUED_WORK] = {"Collision shapes the changes that wait for the physics world walk together (a "
								 "change walks its object's shapes)",
		irr::u64(1) << 20, ELU_WORK, ELP_AUTHORS, "further changes are refused",
		"Each change of a body walks all its shapes (the mass checks, Box2D's mass reset, its search for a "
		"fixture) and a shape taken away walks every shape made before it since the step: scaling a body of 256 "
		"shapes 128 times from a contact callback made the queue run for 1.6 s after every step. A change "
		"weighs one and what it walks."};
	// Equal to EL_PHYSICS_QUEUED_WORK by its expression, so the assert that a scaling can wait
	// holds by construction until the expression changes.
	r[EL_SHAPE_RESCALE_WORK] = {"Scaling an object's collision shapes", r[EL_PHYSICS_QUEUED_WORK].value, ELU_WORK,
		ELP_AUTHORS,
		"remaking them may walk this many shapes (an object of up to about 590 shapes); past it the object keeps "
		"its scale",
		"Each shape made walks the body's shapes, and each taken away walks them and the shapes remade with it; "
		"a scaling made at once is weighed as the changes that wait are, so that one asked for while the world "
		"steps waits within their bound."};
	r[EL_PHYSICS_REPEATED_PAIRINGS] = {"Pairings the next physics step makes for bodies changed again since the last",
		irr::u64(1) << 21, ELU_COUNT, ELP_NONE, "further changes of a body's type or place are refused until the step",
		"A change of a body's type or place puts all its shapes up for the step to pair with every shape they "
		"overlap, again for each change: a script that flipped a body of 200 shapes a thousand times made one "
		"step pair 40 million times, and more overran Box2D's count of pairs. A body's first change is what its "
		"moving costs, and is not counted."};
	r[EL_PHYSICS_SHAPE_COORDINATE] = {"Shape coordinates and sizes", 10000, ELU_PHYSICS_UNITS, ELP_AUTHORS, "",
		"Far beyond any content, and small enough that areas and inertias stay finite in float: Box2D asserts on "
		"what is not, and its asserts are live in the build the client ships on."};
	r[EL_PHYSICS_POSITION] = {"A body's position on either axis", 1000000, ELU_PHYSICS_UNITS, ELP_NONE, "",
		"Far beyond any content; every value that reaches Box2D is checked against a bound first, as Box2D's "
		"asserts are live in the build the client ships on."};
	r[EL_PHYSICS_MOTION] = {"A velocity, force, impulse, torque, damping or gravity", 1000000000, ELU_PHYSICS_UNITS,
		ELP_NONE, "",
		"Far beyond any content; every value that reaches Box2D is checked against a bound first, as Box2D's "
		"asserts are live in the build the client ships on."};
	r[EL_PHYSICS_MATERIAL] = {"A collision shape's density, friction or restitution", 1000000, ELU_PHYSICS_UNITS,
		ELP_NONE, "",
		"Far beyond any content, small enough that masses and inertias stay finite in float with the largest "
		"shapes."};

	// level
	r[EL_LEVEL_NESTING] = {"Levels read inside one another (includes, and levels loaded by scripts while one is "
						   "read)",
		16, ELU_COUNT, ELP_AUTHORS, "a level that includes itself is not read again",
		"Each level read inside another holds its reader and the loader's calls until the inner one ends: a chain "
		"of files each including the next would otherwise run the stack out. Deeper ones are refused."};
	// Sixteen files each including the next four times would read 4^15 = 1,073,741,824 levels;
	// this row stops at 256. An assert keeps EL_LEVEL_NESTING (16) within it, so the deepest
	// nesting can be reached.
	r[EL_LEVEL_INCLUDES] = {"Levels one level load reads in all (includes and their includes, repeats counted)", 256,
		ELU_COUNT, ELP_AUTHORS, "the rest of the file still loads",
		"A few files that each include the next several times would otherwise read billions: sixteen that each "
		"include the next four times read 4^15."};
	// At 4,096 a side a map has 16,777,216 tiles, 33,554,432 bytes held at two a tile and as much
	// text at two characters a tile. An assert keeps those bytes, with one object's 8,192, within
	// the world's 402,653,184.
	r[EL_MAP_TILES] = {"Map columns and rows", 4096, ELU_COUNT, ELP_AUTHORS,
		"from 1; the tile data of a map past it is ignored",
		"Sizes are checked before anything is made: the largest map holds 16,777,216 tiles, two bytes each, and "
		"its level twice that of text."};
	// Derived from EL_MAP_TILES, so it must come after it: 2 × (2 × 4,096 × 4,096) = 67,108,864
	// bytes, 64 MiB. That is twice the largest map's text, and an assert checks the map alone
	// fits.
	r[EL_LEVEL_BYTES_PER_LOAD] = {"Level text one level load reads in all (its includes and the levels its scripts "
								  "load while it is read)",
		2 * (2 * r[EL_MAP_TILES].value * r[EL_MAP_TILES].value), ELU_BYTES, ELP_AUTHORS,
		"the file that would pass it and all after it are not read",
		"Twice the text of the largest tile map (two characters a tile): a small package of well-packed files "
		"read again and again would otherwise keep one load busy for an hour."};
	// If each file counts at least 4,096 bytes, one load's 64 MiB allows 67,108,864 / 4,096 =
	// 16,384 openings, some 164 ms at 10 us each.
	r[EL_LOAD_FILE_OPEN_BYTES] = {"What each file a level load opens counts at the least against its bytes", 4 * KiB,
		ELU_BYTES, ELP_AUTHORS, "",
		"Opening a file costs what reading some 3 KiB does (a text level of 16 MiB read and parsed in 50 ms; "
		"262,000 names of one small script file in one object, each opened, took 2.7 s, about 10 us an "
		"opening, bench_object_file_rereads tiny): this many bytes a file keeps the opens of one load to "
		"16,384 at most, some 160 ms."};
	r[EL_TILE_PIXELS] = {"Tile width and height", 1024, ELU_PIXELS, ELP_AUTHORS,
		"from 1; the tileset of a tile past it is ignored",
		"Sizes are checked before anything is made: a tile's size multiplies the map's into its composed "
		"picture, and a tileset's cells are far smaller."};
	// 262,144 is 4 × 65,536. EL_CLASS_ATTRIBUTES at an element and a text each take 131,072, half
	// of it, and the other half is left for shapes and the rest.
	r[EL_LEVEL_OBJECT_NODES] = {"Elements and texts inside one level object", 262144, ELU_COUNT, ELP_AUTHORS,
		"the object is left unfinished and the rest of its file is not read",
		"A level is read an object at a time, each a unit of the frame's work; an object's children are read "
		"in that unit. One object holding a level's 60 MiB as unknown elements made a frame of 2.1 s "
		"(Release, loaded machine, bench_midgame_load). This is room for every attribute a class may have, "
		"each an element and the text beside it, and the shapes besides: about 35 ms of such elements."};
	r[EL_LEVEL_NAMED_WARNINGS] = {"Unknown elements and unread script files one level load names", 64, ELU_COUNT,
		ELP_AUTHORS, "then one line says further ones are not named",
		"Each is named once per file: a level of a million made-up element names would otherwise log a million "
		"lines."};
	r[EL_TEXT_LEVEL_FILE_BYTES] = {"Text level file", 16 * MiB, ELU_BYTES, ELP_AUTHORS, "larger ones are not read",
		"A board with every kind of line is a few hundred kilobytes at most."};
	r[EL_BLOCKING_TILES_FILE_BYTES] = {"Blocking-tiles file", 16 * MiB, ELU_BYTES, ELP_AUTHORS,
		"larger ones are not read", "Every cell of a tileset fits in well under a megabyte."};

	// net
	r[EL_SERVER_ERROR_SHOWN_CHARACTERS] = {"Characters of a server's error text shown", 1000, ELU_CHARACTERS,
		ELP_SERVERS, "its box shows the head, ending in \"...\"",
		"The box grows with its text: with this many characters, in as many lines as the next row lets it "
		"have, the box and its OK button stay within an 800 x 600 window."};
	r[EL_SERVER_ERROR_SHOWN_LINES] = {"Lines of a server's error text shown", 16, ELU_COUNT, ELP_SERVERS,
		"its box shows the first, the last ending in \"...\"",
		"Sixteen lines of the GUI font with the box's caption and OK button stay within an 800 x 600 window."};

	// script/api
	r[EL_GUI_ELEMENTS] = {"GUI elements (images and texts) alive", 1024, ELU_COUNT, ELP_AUTHORS,
		"`create_image` or `create_statictext` past it raises a script exception",
		"Each element is a C++ object beside its element of Irrlicht's GUI, which the scripts' memory does not "
		"see, laid out and drawn every frame; far beyond any game's screen."};
	r[EL_GUI_COLLECTIONS] = {"GUI collections alive", 1024, ELU_COUNT, ELP_AUTHORS,
		"`create_collection` past it raises a script exception",
		"Each is a C++ object the scripts' memory does not see; far beyond any game's screen."};
	// An assert keeps one text within all texts together. At 4,096 of 65,536, sixteen texts at
	// full length fill the total.
	r[EL_GUI_TEXT_CHARACTERS] = {"Characters of one GUI text", 4096, ELU_CHARACTERS, ELP_AUTHORS,
		"a longer text keeps its first characters",
		"Each text is held twice (ours and Irrlicht's wide copy) and laid out and drawn line by line every "
		"frame: a text of 4M characters cost 190 ms a frame."};
	r[EL_GUI_TEXTS_CHARACTERS] = {"Characters of all GUI texts together", 65536, ELU_CHARACTERS, ELP_AUTHORS,
		"a text past it keeps what fits",
		"What all texts cost each frame together, as one text's does; far beyond any game's screen."};
	// With EL_SCRIPT_LOG_FRAME_CHARACTERS at 65,536, sixteen full lines spend a frame's
	// characters, well before the 256 lines EL_SCRIPT_LOG_FRAME_LINES allows.
	r[EL_SCRIPT_LOG_LINE_CHARACTERS] = {"Characters of one line of `Engine.log`", 4096, ELU_CHARACTERS, ELP_AUTHORS,
		"a longer line is cut there",
		"The console is fed on the main thread: a run that waits on a slow one is no script time."};
	r[EL_SCRIPT_LOG_FRAME_LINES] = {"Lines `Engine.log` writes in one frame", 256, ELU_COUNT, ELP_AUTHORS,
		"the rest are dropped, said once a game",
		"A script that logs line after line would hold the frame at the console."};
	r[EL_SCRIPT_LOG_FRAME_CHARACTERS] = {"Characters `Engine.log` writes in one frame", 65536, ELU_CHARACTERS,
		ELP_AUTHORS, "the rest are dropped, said once a game",
		"A script that logs a megabyte a frame would hold the frame at the console."};
	// Equal to EL_LEVEL_NESTING (16), which the reason relies on when it says a looping contact
	// callback gets no more levels than nested reading allows.
	r[EL_WAITING_LEVELS] = {
		"Levels `load_level` asks for while the physics world steps, or once the frame's work is spent", 16, ELU_COUNT,
		ELP_AUTHORS, "they wait for the step to end, or for a later frame; further ones are refused",
		"Levels asked for inside a step wait for its end and load outside any run, where no script time "
		"bounds them: a contact callback that asks in a loop gets at most as many as levels read inside one "
		"another. A load shares the frame's work, each object a unit: one asked for once the frame's work is "
		"spent, or while an earlier load goes on, waits for a later frame, as many as this again."};
	r[EL_WAITING_BUILD_BYTES] = {"Code of level objects waiting for a later frame's build", 32 * MiB, ELU_BYTES,
		ELP_AUTHORS, "the object's code past it is refused with one line",
		"A level load made during play stops before its next object once the frame's work is spent; code an "
		"object is given after that (an object given code again and again) waits for the frames after, one "
		"build a unit. A load builds for 5 s at most, about 14 MB of ordinary code at 0.35 s a MB: this holds "
		"that twice over, so only code the load could never build is refused. A level of 200 objects of "
		"1,500 functions each, loaded by an Update, made one frame of 13.5 s when the load was one unit "
		"(Release, loaded machine, bench_midgame_load)."};
	// An assert keeps this at least EL_SHOWN_TEXT_LINES (1,024 against 128). The reason's 1,024
	// lines at 38 ms a frame is about 37 us a line.
	r[EL_GUI_TEXTS_SHOWN_LINES] = {"Lines all scripts' GUI texts show together", 1024, ELU_COUNT, ELP_AUTHORS,
		"a text shows the lines left of them, none when none is left (its Text keeps what it holds)",
		"Each line of a script's text is drawn every frame, and 1,024 texts may be alive: texts of 64 "
		"characters in rectangles one pixel wide, some 5,000 lines, took 82 ms a frame (Release, Mesa); "
		"1,024 lines, 38 ms. A window shows 35 lines of the GUI font."};

	// scene
	r[EL_ANIMATION_FILE_BYTES] = {"Animation file", 16 * MiB, ELU_BYTES, ELP_AUTHORS, "",
		"An animation is read whole before it is parsed: far more text than the bounds of its frames, sprites "
		"and placements let through."};
	r[EL_ANIMATION_FRAMES] = {"Frames of one animation", 65536, ELU_COUNT, ELP_AUTHORS, "more are dropped",
		"Every frame holds a list of placements for each direction: a few MB of text would otherwise make "
		"hundreds of MB of lists."};
	r[EL_ANIMATION_SPRITES] = {"Sprites of one animation", 65536, ELU_COUNT, ELP_AUTHORS, "more are dropped",
		"With its frames and placements: every placement of a sprite becomes a scene node of every object "
		"that plays the animation, and a few MB of text would otherwise make hundreds of MB of them."};
	r[EL_ANIMATION_PLACEMENTS] = {"Sprite placements of one animation", 65536, ELU_COUNT, ELP_AUTHORS,
		"more are dropped",
		"Every placement becomes a scene node of every object that plays the animation: a few MB of text "
		"would otherwise make hundreds of MB of nodes."};
	// Asserts keep this within the animation's placements (4,096 against 65,536) and within
	// EL_SHOWN_SPRITES (4,096 against 8,192), so two objects showing full frames fill the sprites
	// shown.
	r[EL_ANIMATION_DIRECTION_PLACEMENTS] = {"Sprite placements in one direction of an animation's frame", 4096,
		ELU_COUNT, ELP_AUTHORS, "more are dropped",
		"Each object holds the sprite nodes of the frame it shows; a frame of more would cost megabytes on "
		"every object that plays it."};
	r[EL_ANIMATION_WORD_CHARACTERS] = {"Characters of a word of a sprite placement", 256, ELU_CHARACTERS, ELP_AUTHORS,
		"a placement with a longer word is dropped",
		"Every step of every object looks at the three words of each placement its frame shows, each a number "
		"or the name of a class attribute. Read in full at every step, 16 placements of words of 340,000 "
		"characters shown by 512 objects made frames of 10.9-13.0 s (Release). A word's own number is read "
		"once with the file; a name or a number is a few characters."};
	r[EL_NUMBER_TEXT_CHARACTERS] = {"Leading characters of a text read as a number", 256, ELU_CHARACTERS,
		ELP_AUTHORS | ELP_SERVERS, "what follows them is not read",
		"Texts are read as numbers where numbers are asked for, again and again: a sprite's place from a class "
		"attribute at every step, an object's motion from its engine attributes at every frame and every "
		"sync. Six motion attributes made texts of 65,536 characters by a server, then 16,384 syncs of six "
		"bytes each, made a frame of 15.6 s (Release, bench_engine_text_values); a number is a few characters."};
	r[EL_ANIMATION_FRAME_SOUNDS] = {"Sounds of one frame of an animation", 16, ELU_COUNT, ELP_AUTHORS,
		"more are dropped",
		"Every step of every object that shows the frame walks its sounds: one frame of 1,040,000 sounds played "
		"by 512 objects made frames of 3.3-4.0 s (Release, a sound missing or not). A file sounds once a frame "
		"whatever asks, so a frame keeps each file once and none that is missing."};
	// 8,192 is more than three times the reason's 2,400 pieces of 200 players.
	r[EL_SHOWN_SPRITES] = {"Sprites all animated objects show together (each placement of a frame an object shows)",
		8192, ELU_COUNT, ELP_AUTHORS,
		"further sprites of a frame are left out until others stop showing, and the console says so once a game",
		"A package or a server chooses both how many sprites a frame places and how many objects play it, and "
		"every step of every object looks at each placement of its frame: without a bound in total, a frame's "
		"work grows as the product of the two. A placement whose picture the object's class does not name "
		"counts too: it costs the look-ups that find so. A game shows a few thousand sprite pieces at most (200 "
		"players of a dozen pieces each are 2,400); stepping and drawing this many costs a few milliseconds of "
		"a frame (Release, null device; bench_sprite_frame)."};
	// 4,194,304 pixels a frame, about 21 ms at the 4.9 ns a composed pixel measured below. An
	// assert keeps it within what the frames save up, 6,291,456.
	r[EL_TILED_MAP_PIXELS_A_FRAME] = {
		"Tile maps composed again after a change (tiles, tileset or sizes), pixels a frame", 4 * MiB, ELU_PIXELS,
		ELP_AUTHORS, "",
		"Composing a map copies every pixel of it (one of 8192 pixels an edge took about 330 ms), and "
		"a script can change a map's tiles or tileset every frame with a call that costs it nothing: the frames "
		"earn this many pixels to compose changed maps again."};
	// Derived from EL_IMAGE_BYTES at four bytes a pixel, so it must follow it: 25,165,824 / 4 =
	// 6,291,456 pixels, a 4096 × 1536 map. Frames earning 4,194,304 each fill it from empty in
	// two.
	r[EL_TILED_MAP_PIXELS_KEPT] = {"Pixels of tile maps composed again that the frames save up",
		r[EL_IMAGE_BYTES].value / 4, ELU_PIXELS, ELP_AUTHORS,
		"a map changed while that budget lacks room for it is composed once the frames have earned it, from its "
		"tiles as they then are",
		"As many as the largest map holds (a picture's bound, 24 MiB at four bytes a pixel): a map within "
		"what the frames saved is composed at once, the rest wait in the order they changed, and a full budget "
		"composes any map, the frames after it repaying what it weighed beyond the budget."};
	// The measured ratio is 28-36 ns a decoded pixel against 4.9 ns a composed one, 5.7 to 7.3,
	// and this row weighs it at 8. A tileset of 4096 × 1536 then weighs 6,291,456 × 8 = 50,331,648
	// composed pixels, twelve frames' worth of EL_TILED_MAP_PIXELS_A_FRAME.
	r[EL_TILED_MAP_DECODED_PIXEL_WEIGHT] = {"Composed pixels a tileset's pixel weighs when a map is composed again", 8,
		ELU_COUNT, ELP_NONE, "",
		"A map is composed from its tileset's picture, which is decoded from its file again each time (a map "
		"used as a tileset is composed again in turn): a map of one pixel changed every frame cost the "
		"tileset's whole decode, 175-225 ms for noise of 4096 x 1536 (28-36 ns a pixel, against 4.9 ns a "
		"composed pixel), and eight such maps made every frame 1.45 s (bench_map_recompose). A tileset not "
		"decoded yet weighs what the composing finds, owed by the frames after."};
	// 48 ns a cell against 4.9 ns a composed pixel is about 9.8, rounded up to 10.
	r[EL_TILED_MAP_CELL_WEIGHT] = {"Composed pixels a tile map's cell weighs when the map is composed again", 10,
		ELU_COUNT, ELP_NONE, "",
		"Each cell is a copy of its own: a map of 4096 x 1536 tiles of one pixel took 400-500 ms to compose "
		"again, some 48 ns a cell beside the tileset's decode (bench_map_recompose cells), against 4.9 ns a "
		"composed pixel. A map heavier than the budget keeps is composed at once and repaid by the frames "
		"after it."};
	// 3 × 1,048,576 / 2 = 1,572,864 pixels, close to a 1254 × 1254 picture (1,572,516). The assert
	// weighs both steps: 2 × 1,572,864 × 74 / 1,048,576 = 222 ms, within the 250 ms of a frame's
	// work.
	r[EL_PICTURE_PIXELS_A_FRAME] = {"Pixels of pictures decoded and uploaded in one frame's turn", 3 * MiB / 2,
		ELU_PIXELS, ELP_NONE,
		"further pictures wait for later frames and draw nothing until then; a turn at the head of the frame "
		"starts at least one",
		"Decoding a picture and uploading it are two steps, each a unit of the frame's budget "
		"(base/FrameBudget.h), which ends the pictures' turn once it is spent. Within it, a turn starts no "
		"picture past those of a 1254 x 1254 one, both steps about 220 ms at "
		"EL_PICTURE_STEP_MS_A_MEGAPIXEL, so that pictures leave the frame's other work some of the budget. "
		"Eight pictures of 4096 x 4096 made in one go were one frame of 2.4 to 2.9 s."};
	// Only asserts read it. At 74 ms a million pixels the largest picture's step is 444 ms and a
	// turn's two steps 222 ms. The 86 of the loaded run in the reason would make the first 516 ms,
	// past the 500 ms script run, so raising this toward it breaks the build.
	r[EL_PICTURE_STEP_MS_A_MEGAPIXEL] = {"What a picture's dearer step costs a million (2^20) pixels", 74, ELU_MS,
		ELP_NONE, "",
		"Measured, not enforced (bench_picture_frame, Release, processor time on a machine others loaded): a "
		"PNG of noise took 39-52 ms a million pixels to decode (630-730 ms for 4096 x 4096, 295-411 ms for "
		"4096 x 2048, 306-313 ms for 4096 x 1536); the upload 110-220 ms for those on Mesa's OpenGL, and "
		"42-74 ms a million pixels on the software driver, whose mipmap levels are its own work (436-547 ms for 4096 x 2048, 443 ms for 4096 x "
		"1536), the more the more others loaded the machine (loads of 28-38 on 8 cores). The relations below "
		"keep the largest picture's step a unit no dearer than a script run at this figure; one run at a load "
		"of 36 uploaded 4096 x 1536 in 517 ms (86 a million pixels)."};
	// 150 ms prices about 25 M pixels at 6 ns through OpenGL, 10 M at 15 ns by software, about
	// 68,000 quads at 2.2 us, or some 16,600 calls at 9 us. Asserts keep it below EL_FRAME_WORK_MS
	// and, with EL_FRAME_PRESENT_MS, below the longest frame (350 < 1,000).
	r[EL_DRAW_FRAME_MS] = {"What drawing pictures and texts may cost a frame", 150, ELU_MS, ELP_AUTHORS,
		"the scene's pictures farthest behind wait for a frame with room, then the GUI images, texts and fills "
		"drawn after the scene, and the console says so once",
		"A frame's drawing is priced before it is drawn, at the rows below (a pixel at its driver's price), and "
		"the quads farthest along "
		"the view that would pass this are left out. With everything in view at once, 49,151 pictures piled "
		"inside the window made frames of 1.5-2.2 s. This is the drawing's share of what every frame draws "
		"and steps beside its work (EL_LONGEST_FRAME_MS); a game of a few screens of pictures is drawn whole "
		"many times over. GUI images and texts, drawn after the scene, take what it left: 1,024 texts over the "
		"whole window at the GUI font's largest size made frames of 589 ms on the software driver, 127 ms "
		"priced (bench_text_bounds); 1,024 window-wide texts with their backgrounds, which the GUI's skin fills, "
		"325-338 ms on OpenGL and 677 ms on the software driver, 40 ms priced."};
	// 15 ms buys about 2.5 M pixels at OpenGL's 6 ns, or 1 M by software at 15 ns. An assert keeps
	// it within EL_DRAW_FRAME_MS.
	r[EL_DRAW_LATE_FRAME_MS] = {"What a frame late already may still spend drawing", 15, ELU_MS, ELP_NONE,
		"its nearest pictures and the GUI after them are drawn within this",
		"A frame whose work, script run and stepping took it to its longest length (EL_FRAME_PRESENT_MS) "
		"would show nothing; priced like the drawing, this keeps the nearest pictures, the texts and a "
		"few screens of a game's usual pictures drawn, and passes the longest frame by no more."};
	// Nanoseconds, though the unit field is ELU_WORK. With EL_DRAW_QUAD_NANOSECONDS added, a
	// picture with its own texture prices at 11,200 ns, just above the 10.5-11.0 us measured.
	r[EL_DRAW_CALL_NANOSECONDS] = {"What a draw call of the scene's pictures costs", 9000, ELU_WORK, ELP_NONE, "",
		"Nanoseconds, beside the quad's own. Quads next to each other in depth order share a call while they "
		"share a texture. 8,192 pictures of 4 x 4, each its own texture, piled in an 800 x 600 window: "
		"86-90 ms a frame on Mesa's OpenGL (10.5-11.0 us a picture, quad included), 24 ms on the software "
		"driver (bench_drawn_frame, Release, Xvfb, a quiet machine)."};
	r[EL_DRAW_QUAD_NANOSECONDS] = {"What a quad of the scene's pictures costs", 2200, ELU_WORK, ELP_NONE, "",
		"Nanoseconds: the node asked, its quad placed and sorted, and its vertices drawn. 49,151 pictures of "
		"4 x 4 of one texture in the window: 95-106 ms a frame on either driver, 1.9-2.15 us a quad "
		"(bench_drawn_frame)."};
	// Picoseconds, though the unit field is ELU_WORK: 6,000 ps is 6 ns, the software driver's
	// half-clear figure. Mesa's measured 0.93-1.34 ns are well under it.
	r[EL_DRAW_PIXEL_PICOSECONDS] = {"What a pixel a picture covers on the screen costs, drawn through OpenGL", 6000,
		ELU_WORK, ELP_NONE, "",
		"Picoseconds, a pixel of the box a quad covers inside the view. On Mesa's OpenGL, 512 pictures of "
		"256 x 256 piled in an 800 x 600 window (33.5 M pixels) cost 0.93-1.03 ns a pixel half clear and "
		"1.34 ns opaque (bench_drawn_frame); a machine's own OpenGL is no dearer. Kept at the software "
		"driver's figure for half-clear pictures: 25 M pixels a frame, some fifty screens of this window."};
	r[EL_DRAW_SOFTWARE_PIXEL_PICOSECONDS] = {"What a pixel a picture covers on the screen costs, drawn by the "
											 "software renderer",
		15000, ELU_WORK, ELP_NONE, "",
		"Picoseconds. The software renderer draws a pixel of an opaque picture at 14.8 ns, of a half-clear one at "
		"6.0 ns (the same 512 pictures, bench_drawn_frame). Priced at the half-clear figure, a level of 49,151 "
		"objects in view, each showing the largest picture, drew 367 ms a frame for the 150 it was priced at "
		"(bench_world_frame largest-in-view). 10 M pixels a frame, twenty screens of 800 x 600."};
	r[EL_CONTENT_MISSES] = {"Content names not found or not readable that are remembered, each of animations, "
							"pictures and sounds",
		4096, ELU_COUNT, ELP_AUTHORS, "past that a name not met before is not looked for",
		"A name that failed is kept so that it is not looked for again: a missing file costs a walk of the disk, "
		"folder by folder ignoring case, and a broken one a read and a line. A script may ask for millions of "
		"names that are nowhere."};
	r[EL_CONTENT_NAME_CHARACTERS] = {"A content name that is looked for", 4096, ELU_CHARACTERS,
		ELP_AUTHORS | ELP_SERVERS, "a longer name names no file, and a file a server sends under one is refused",
		"Longer names name no file; they are not walked through the disk. A server's file named by 8 M "
		"folders, within a packet, took seconds and 500 MiB to split into them, twice (bench_download_paths)."};

	// frontend
	r[EL_CONTENT_NAME_FOLDERS] = {"Folders of a content name that is looked for", 64, ELU_COUNT,
		ELP_AUTHORS | ELP_SERVERS, "a name of more folders names no file",
		"Opening a file makes its name absolute, folder by folder, each from the root again: a name 1,000 "
		"folders deep took 18 ms to find missing, and an animation frame naming 4,096 such sounds 76 s "
		"(bench_object_file_misses deep sounds, Release); 64 folders cost some 70 us."};
	// An assert multiplies this by EL_ZIP_DIRECTORY_ENTRY_BYTES: 4,096 × 2,094 = 8,577,024 bytes
	// of directory, within EL_PACKAGE_LIST_BYTES' 25,165,824.
	r[EL_ZIP_ENTRIES] = {"Entries of a ZIP package", 4096, ELU_COUNT, ELP_AUTHORS, "the package is not mounted",
		"Every zip package is opened before the first frame, and each entry costs a list item with two names: "
		"16384 entries of 1 KiB names took 1.8 s and 57 MB each (1.3 s of it libzip reading the directory); a "
		"quarter of that keeps one such zip to some 0.4 s and holds a game of thousands of files."};
	r[EL_ZIP_NAME_BYTES] = {"Name of an entry of a ZIP package", 1024, ELU_BYTES, ELP_AUTHORS,
		"the package is not mounted", "Folders included; far beyond any content path."};
	// Derived from EL_ZIP_NAME_BYTES, so it must follow it: 46 + 1,024 + 1,024 = 2,094 bytes for
	// each entry the end record claims.
	r[EL_ZIP_DIRECTORY_ENTRY_BYTES] = {"Central directory of a ZIP package, for each entry its end record claims",
		46 + r[EL_ZIP_NAME_BYTES].value + 1024, ELU_BYTES, ELP_AUTHORS,
		"the package is not mounted, before its directory is read",
		"An entry's fixed 46 bytes, a name at its bound and 1 KiB of extra fields and comment, far beyond what "
		"tools write (timestamps and ids 24 bytes, zip64 sizes 28, NTFS times 36). libzip reads and keeps what the "
		"end record claims: a claim of 80 M entries took 2.5 GB and 2.8 s, and 4096 claimed entries over a "
		"directory of 180,000 small ones 0.9 s, so the directory is held to this before it is read. 4096 entries "
		"at this size open in 0.14 s and 12.5 MB."};
	// Equal to EL_XML_FILE_BYTES, 268,435,456. Asserts need it to be at least each file the client
	// reads whole (pictures at 26,214,400, fonts, XML and package scripts) and within 0x7FFFFFFF.
	r[EL_ZIP_ENTRY_BYTES] = {"An entry of a ZIP package, unpacked", r[EL_XML_FILE_BYTES].value, ELU_BYTES, ELP_AUTHORS,
		"the package is not mounted; only stored and deflated entries are read, none encrypted",
		"An entry is unpacked whole into memory when it is opened, to be checked before anyone reads it; no "
		"file the client reads whole is larger, and an XML file is the largest."};
	// An assert requires room for a module at its bound in UTF-32 behind its byte-order mark: 4 ×
	// 163,840 + 4 = 655,364 bytes, far under 16,777,216.
	r[EL_PACKAGE_SCRIPT_FILE_BYTES] = {"Script file of a package (the client's script, a class's script)", 16 * MiB,
		ELU_BYTES, ELP_AUTHORS, "the file is not read",
		"A script file is read whole; no script of a package comes near this, and it holds any module the "
		"compiler takes, however the file is encoded."};
	// If each opening counts at least 4,096 bytes, 64 MiB allow 16,384 openings of small files, or
	// four whole reads of a 16 MiB script file.
	r[EL_CLASS_SCRIPT_FILES_BYTES] = {"Script files one classes file reads in all", 64 * MiB, ELU_BYTES, ELP_AUTHORS,
		"the file that would pass it and all after it are not read, and the console says so once",
		"Each script element of a class reads its file whole, however often the classes file names it: a few "
		"MiB of elements naming a file of 16 MiB (read in some 40-50 ms) would read for hours before the game "
		"begins. Each opening counts EL_LOAD_FILE_OPEN_BYTES at the least, as a level load's files do."};
	r[EL_PACKAGES] = {"Packages in the package folder", 1024, ELU_COUNT, ELP_AUTHORS,
		"the entries after it, in the folder's order (folders first, then files, each by name), are not looked at; "
		"a refused package counts as one",
		"Every package is opened and its description read before the first frame: about 200 microseconds a "
		"small package in the Release build on a busy machine (20,000 folder packages took 1.4 s), so the "
		"whole list costs about 0.2 s and some MiB; a list box of this many is more than any player scrolls."};
	r[EL_PACKAGE_FOLDER_ENTRIES] = {"Entries of the package folder read for the package list", 4096, ELU_COUNT,
		ELP_AUTHORS,
		"the entries after it, in the order the system reads the folder, are not read; those read are listed in "
		"the folder's order",
		"The folder was read and sorted whole before the package count could stop the list, and every entry is "
		"opened to be known, package or not: 500,000 small files took 15.3 s and 166 MiB before the first frame "
		"(Release build, busy machine), 30 microseconds an entry. Four times the packages listed, about 0.1 s, "
		"leave room for other files beside them."};
	// 8,388,608 bytes. A million and a half characters of three bytes is 4.5 MB, which leaves the
	// rest of the file for markup. Asserts keep it within XML files, zip entries and the package
	// list (8 MiB against 24 MiB).
	r[EL_PACKAGE_DESCRIPTION_BYTES] = {"Description file of a package (`package.xml`)", 8 * MiB, ELU_BYTES, ELP_AUTHORS,
		"the package is not listed",
		"Each package's description is read and parsed before the first frame, 10 to 20 ms a MiB (four of "
		"256 MiB took 9.7 s); eight MiB hold a description of a million and a half characters of three bytes "
		"each with the rest of the file, far more than a player reads."};
	// Two asserts need it to hold one zip at its bounds: the directory, 8,577,024 bytes, and
	// listedArchiveBytes(4,096, 4,096 × 1,024) = 16,777,216 + 1,048,576 = 17,825,792. Another
	// keeps it within an eighth of the client's memory, 201,326,592.
	r[EL_PACKAGE_LIST_BYTES] = {"What the package list reads and holds, all packages together", 24 * MiB, ELU_BYTES,
		ELP_AUTHORS,
		"each package's description file, each archive's list of entries at four bytes for each byte of "
		"their names and 256 for each entry, and what was read of a refused zip archive's end records and "
		"directory; the package that would pass it and those after it are not listed",
		"The list keeps every archive's list for Play, and an archive's list holds each name twice, sorted, "
		"beside libzip's own: about 3.5 bytes for a byte of a name (60 zips of 16384 entries of 1 KiB names "
		"took 3.4 GB). This holds one zip at its bounds or three descriptions at theirs, parsed in about half "
		"a second, within some tens of MiB of the client's memory."};
	// 255 is the largest length one length byte can give. The assert holds with equality, so the
	// box cannot take more without the packet's length byte changing.
	r[EL_LOGIN_TEXT_CHARACTERS] = {"Text of a box of the Online tab", 255, ELU_CHARACTERS, ELP_NONE,
		"the box takes no more",
		"The login packet gives the user name and the password one length byte each; the other boxes keep to "
		"the same."};

	// engine
	r[EL_FRAME_ELAPSED_MS] = {"Game time one frame moves on", 250, ELU_MS, ELP_NONE, "",
		"Scripts get the time since the last frame, and the world steps by it. A clock set back or forward "
		"under a running client, or a frame that stalled, would otherwise hand every script one frame of "
		"hours and leave the world catching up for good; a quarter of a second is a stall the game goes on "
		"from, slower, instead of jumping."};
	// Derived from EL_SOUND_MEMORY_BYTES, so it must follow it: 83,886,080 - 196,608 = 83,689,472
	// bytes.
	r[EL_SOUND_FILE_BYTES] = {"Sound file", r[EL_SOUND_MEMORY_BYTES].value - 192 * KiB, ELU_BYTES, ELP_AUTHORS,
		"the sound is not played, with one line for all such sounds",
		"A sound is read whole, once, into the memory its source plays from, and kept while the game goes on, "
		"with 192 KiB of blocks its source plays from: the largest file the bound of all sounds can hold. A "
		"larger one is refused before it is read, and some files (a folder opened by name) report absurd sizes. "
		"A sound at this bound takes 53-230 ms of its frame and 101 MiB of peak resident memory (bench_sound_load, "
		"Release, a machine at load 23), well within the longest frame."};
	r[EL_SETTINGS_FILE_BYTES] = {"The player's settings.ini", 1 * MiB, ELU_BYTES, ELP_NONE,
		"a larger file is not read, and not written over at exit: the client starts with the default settings and "
		"says so in one line",
		"The file is read whole before the window opens and written back at exit, and what the parse holds grows "
		"with its lines: a megabyte of the costliest shapes (distinct keys, empty sections, comment lines) starts "
		"in about half a second and holds 60 MiB, where 120 MiB took the client past 2 GiB "
		"(bench/engine/bench_settings_file). A player's settings are a few hundred bytes."};
	// 16,384² = 268,435,456 pixels, the ceiling an assert puts over EL_WINDOW_PIXELS.
	r[EL_WINDOW_SIDE_PIXELS] = {"A side of the window the settings ask for", 16384, ELU_PIXELS, ELP_NONE,
		"the window opens at 800 x 600",
		"Mesa's drivers draw into no viewport and make no texture wider than 16,384 pixels "
		"(GL_MAX_VIEWPORT_DIMS, GL_MAX_TEXTURE_SIZE): a larger side is a typing mistake, not a wish."};
	// 3840 × 2160 = 8,294,400 pixels. At 12 bytes a pixel that is 99,532,800 bytes, just within
	// half the base memory (100,663,296). A 4096 × 2160 window, 8,847,360 pixels, would weigh
	// 106,168,320 and break that assert.
	r[EL_WINDOW_PIXELS] = {"Pixels of the window when the screen it opens on is unknown", 3840 * 2160, ELU_PIXELS,
		ELP_NONE,
		"a larger window opens smaller, in the proportions asked for; the settings keep what they say. Where the "
		"screen is known, the window is no larger than the screen",
		"The drivers hold the window's pixels several times over: about 8 bytes a pixel with OpenGL on Mesa and "
		"12 with the software renderer (measured from 1920 x 1080 to 7680 x 4320), so a window of 16384 x "
		"16384 took the client past 2 GiB. A 4K screen's pixels cost about 95 MiB, within what the client "
		"holds before any content."};
	r[EL_WAITING_CREATED] = {"`Created` calls that wait for a later frame's script time", 65536, ELU_COUNT, ELP_AUTHORS,
		"a further one is not run, and the console says so once a game",
		"A server may send objects faster than their Created calls can run; each waiting call holds its "
		"object until it runs, so a flood of them is refused past this."};

	// net: what a server may make the client hold. A packet that would pass one of these is refused
	// whole, with one "net" line for the kind until the next connection, and the session goes on.
	r[EL_SERVER_OBJECTS] = {"Objects (whoever made them)", 32768, ELU_COUNT, ELP_SERVERS, "",
		"Scene objects registered, whoever made them, about 5 KiB each: far beyond what a game needs. The "
		"server's bounds each keep their kind's memory within a share of a gigabyte, and together hold a "
		"hostile server's session near 1 GiB."};
	r[EL_SERVER_CLASSES] = {"Classes", 4096, ELU_COUNT, ELP_SERVERS, "",
		"Each class has a script module of its own, which the script engine finds by name one after another; "
		"far beyond the classes of a game."};
	r[EL_SERVER_CLASS_ATTRIBUTES] = {"Attributes of one class", 1024, ELU_COUNT, ELP_SERVERS, "",
		"Every object of the class copies them, and a new one is looked up by name among them; far beyond "
		"the attributes of a game's class."};
	// With the world's measure of 8,192 bytes an object or class, the server's assert counts
	// (32,768 + 4,096) × 8,192 = 301,989,888 bytes. With this row's 67,108,864 that makes
	// 369,098,752, within the world's 402,653,184 with about 32 MiB to spare.
	r[EL_SERVER_OBJECT_ATTRIBUTE_BYTES] = {"Class attributes copied into the server's objects", 64 * MiB, ELU_BYTES,
		ELP_SERVERS, "",
		"Bytes of the class attributes the server's objects copied from their classes, by the world's one "
		"measure of an attribute: a class of many long attributes would otherwise make every new object a "
		"large copy."};
	r[EL_SERVER_ATTRIBUTES] = {"Server attributes", 4096, ELU_COUNT, ELP_SERVERS, "",
		"Attributes the server defines for the whole game; a new one is looked up by name among them, and "
		"this is far beyond what a game defines."};
	r[EL_SERVER_NAME_BYTES] = {"A class or attribute name", 256, ELU_BYTES, ELP_SERVERS, "",
		"Every object of a class copies its names, and the lines that log or refuse a packet carry them."};
	r[EL_SERVER_PACKET_VALUES] = {"Values in one attribute-change packet (ids 11, 14, 15)", 4096, ELU_COUNT,
		ELP_SERVERS, "the rest of the packet is refused",
		"Each value is looked up and logged, and a packet is handled whole, within one frame."};
	// Held as UTF-16, one value may take twice its wire bytes, 131,072, which an assert keeps
	// within EL_SERVER_TEXTS_BYTES. Another keeps 64 KiB strictly below EL_FRAME_BYTES.
	r[EL_SERVER_TEXT_BYTES] = {"A text value", 64 * KiB, ELU_BYTES, ELP_SERVERS, "",
		"Bytes of one text value on the wire, held as UTF-16: far above any text a game sets."};
	r[EL_SERVER_TEXTS_BYTES] = {"Text values together", 32 * MiB, ELU_BYTES, ELP_SERVERS, "",
		"Bytes of the text values the server set, on its objects and its server attributes, as they are held "
		"(two bytes a character)."};
	// An assert keeps one module's source, 163,840 bytes, within this row; 4 MiB holds 25 such
	// modules.
	r[EL_SERVER_SCRIPTS_BYTES] = {"Script code in all", 4 * MiB, ELU_BYTES, ELP_SERVERS, "",
		"Bytes of the server's script code the modules hold, the client's, its classes' and its objects': "
		"built code takes about 50 times its text."};
	// At the reason's 10 KiB each, 1,024 built modules come to 10 MiB beside their code. An assert
	// keeps this count within EL_SERVER_OBJECTS.
	r[EL_SERVER_OBJECT_SCRIPTS] = {"Objects with code of their own", 1024, ELU_COUNT, ELP_SERVERS, "",
		"Each module costs about 10 KiB built, beside the code it holds."};
	r[EL_SERVER_ERROR_BOXES] = {"Error boxes on screen", 4, ELU_COUNT, ELP_SERVERS, "the oldest gives way to a new one",
		"A box sizes itself to its text and stays until it is closed: a server's errors must not cover the "
		"window."};

	// net: the connection and the received stream.
	r[EL_SOCKET_READ_BYTES] = {"Bytes one read of the socket takes", 1 * MiB, ELU_BYTES, ELP_NONE, "",
		"Whatever the system reports waiting: the read's buffer is made for each read, and a frame's network "
		"step reads once."};
	r[EL_CONNECT_TIMEOUT_MS] = {"Waiting for the server to take a connection", 10000, ELU_MS, ELP_NONE,
		"the connection fails",
		"Connecting blocks the window: a silent host must not freeze it for the system's own timeout."};
	// Equal to EL_SOCKET_READ_BYTES through its expression, so it must follow that row. The
	// envelope sum counts this row, not the socket's.
	r[EL_RECEIVE_WAITING_BYTES] = {"Received bytes that wait before the socket is read again",
		r[EL_SOCKET_READ_BYTES].value, ELU_BYTES, ELP_NONE, "",
		"One read: while earlier bytes wait their turn the socket keeps the server's next ones, so the client "
		"holds little and the connection slows the server down."};
	// 16 × 65,536 = 1,048,576 bytes, which the envelope sum counts beside the waiting bytes and a
	// frame's length.
	r[EL_RECEIVE_INFLATED_BYTES] = {"Bytes decompressed out of received blocks in one frame", 16 * 64 * KiB, ELU_BYTES,
		ELP_NONE, "the rest waits, in order, for the frames after",
		"Sixteen full blocks, far more than a game sends a frame; the first block of a frame always goes."};
	r[EL_RECEIVE_PACKETS] = {"Received packets handled in one frame", 16384, ELU_COUNT, ELP_NONE,
		"the rest waits, in order, for the frames after",
		"Above the 10,000 moving objects of a busy world, each synchronised once a frame."};
	// 25,000 units at about a microsecond each is about 25 ms. The assert reads EL_FRAME_WORK_MS
	// at 1,000 units a millisecond, 250,000, of which this is a tenth.
	r[EL_RECEIVE_WORK] = {"Work of the received blocks and packets in one frame", 25000, ELU_WORK, ELP_NONE,
		"the rest waits, in order, for the frames after, and work past it is repaid by them",
		"Blocks and packets weighed by what they cost (the rows below), a unit about a microsecond of a "
		"Release build on the development machine (bench_flood prints what each flood costs): about 25 ms."};
	// An assert keeps this strictly above one module's source (163,840) and one text value
	// (65,536), so those per-piece bounds are met before a frame's length is.
	r[EL_FRAME_BYTES] = {"Length a frame of the received stream may announce", 16 * MiB, ELU_BYTES, ELP_NONE,
		"the rest of the decoded bytes is dropped",
		"A frame waits whole among the decoded bytes until its last byte came: this is what one frame may make "
		"the client hold, far beyond the largest packet a game sends."};
	r[EL_SEND_QUEUE_BYTES] = {"What waits to be sent to the server", 64 * MiB, ELU_BYTES, ELP_NONE,
		"the connection is treated as lost and what waited is dropped",
		"Frames (with their records) and blocks together: seconds of a busy world's changes. A server that lets "
		"more wait reads nothing (its window is full) or less than the game sends, and the queue would grow for "
		"as long as the game runs."};

	// net: the files a server sends. A server may open 65,536 transfers, each named by up to a whole packet.
	r[EL_DOWNLOAD_FILE_BYTES] = {"One file a server sends", 64 * MiB, ELU_BYTES, ELP_NONE, "the transfer is dropped",
		"Its data is held whole until its end comes and then written over frames; far beyond the pictures and "
		"animations a game sends."};
	// Derived from EL_DOWNLOAD_FILE_BYTES, so it must follow it: 64 MiB + 1 MiB = 68,157,440
	// bytes. An assert needs it to hold at least one whole file.
	r[EL_DOWNLOADS_HELD_BYTES] = {"Files being received together", r[EL_DOWNLOAD_FILE_BYTES].value + 1 * MiB, ELU_BYTES,
		ELP_NONE, "the transfer that would pass it is dropped",
		"Everything the open transfers hold together: data, names and bookkeeping. The largest file with room "
		"for the names and bookkeeping of the others, since a server sends its files a few at a time, and "
		"what they hold counts within the client's envelope."};
	r[EL_DOWNLOADS_OPEN] = {"Files being received at one time", 1024, ELU_COUNT, ELP_NONE, "a further one is refused",
		"A server sends its files a few at a time."};
	r[EL_DOWNLOADS_DISK_BYTES] = {"What the download folders hold on disk", 1 * GiB, ELU_BYTES, ELP_NONE,
		"the transfer is dropped",
		"What the two download folders may hold, what earlier sessions left there included: a server must not "
		"fill the player's disk."};
	// At 4,096 bytes at least per entry, the 1 GiB of EL_DOWNLOADS_DISK_BYTES is used up by
	// 262,144 empty files or folders, or by sixteen files at the 64 MiB bound.
	r[EL_DOWNLOAD_BLOCK_BYTES] = {"What a downloaded file or folder counts on disk at least", 4096, ELU_BYTES, ELP_NONE,
		"",
		"A file or a folder takes whole blocks of the disk, at least one: a flood of empty files or deep folders "
		"fills the disk's tables too."};
	r[EL_SHOWN_NAME_BYTES] = {"Bytes of a server's file name a line shows", 1024, ELU_BYTES, ELP_NONE,
		"the line shows its head",
		"A name can fill a whole packet, and a line with it goes to the console and the log."};

	// net: what the received stream's work is weighed at (ReceiveWork.h), each measured in a Release build
	// (bench_flood) and rounded up: what a block or packet costs beyond reading it.
	r[EL_PACKET_WORK] = {"Work of reading a packet, whatever it holds", 1, ELU_WORK, ELP_NONE, "",
		"Cutting its frame and handing it to its handler."};
	// 1,024 bytes a unit is about a nanosecond a byte. A 16 MiB frame copied once weighs 16,384
	// units, within the 25,000 of a frame's received work.
	r[EL_COPIED_BYTES_PER_WORK] = {"Bytes copied in a unit of work", 1 * KiB, ELU_BYTES, ELP_NONE, "",
		"Copying and reading a block's or a packet's bytes, or a class's attributes into a new object: about a "
		"microsecond for each KiB."};
	r[EL_BLOCK_WORK] = {"Work of a received block", 8, ELU_WORK, ELP_NONE, "", "Cutting and descrambling a block."};
	r[EL_FAILED_BLOCK_WORK] = {
		"Work of a received block that yields nothing", 64, ELU_WORK, ELP_NONE, "", "It prints a line on the console."};
	// 256 bytes at a few nanoseconds each is about a microsecond. The 1 MiB a frame may inflate
	// weighs 4,096 units by what zlib writes.
	r[EL_ZLIB_BYTES_PER_WORK] = {"Bytes zlib reads or writes in a unit of work", 256, ELU_BYTES, ELP_NONE, "",
		"zlib costs a few ns per byte it reads or writes."};
	// 32 bytes at about 33 ns is about 1.06 us, one unit.
	r[EL_BZIP2_READ_BYTES_PER_WORK] = {"Bytes bzip2 reads in a unit of work", 32, ELU_BYTES, ELP_NONE, "",
		"bzip2 costs about 33 ns per byte it reads."};
	// 256 bytes at about 4 ns is about 1.02 us, one unit.
	r[EL_BZIP2_WRITTEN_BYTES_PER_WORK] = {"Bytes bzip2 writes in a unit of work", 256, ELU_BYTES, ELP_NONE, "",
		"bzip2 costs about 4 ns per byte it writes."};
	r[EL_SCRIPT_BUILD_WORK] = {"Work of a script build before its first byte", 512, ELU_WORK, ELP_NONE, "",
		"A build of plain code takes about 0.4 ms and 0.15 us a byte; the weight leaves a margin of three for "
		"heavier code, so one frame builds a single large script or a few small ones."};
	// At 0.15 us a byte with the margin of three, a byte weighs 0.45 us, so two bytes are about
	// one unit. By these rows, a module at 163,840 bytes would weigh 81,920 units beside
	// EL_SCRIPT_BUILD_WORK, past a frame's 25,000.
	r[EL_CODE_BYTES_PER_WORK] = {"Bytes of script code built in a unit of work", 2, ELU_BYTES, ELP_NONE, "",
		"A build takes about 0.15 us a byte of plain code; the weight leaves a margin of three for heavier "
		"code."};
	r[EL_SERVER_ERROR_WORK] = {
		"Work of a server error", 256, ELU_WORK, ELP_NONE, "", "A message box laid out, its text broken into lines."};
	r[EL_CLASS_WORK] = {"Work of a new class", 8, ELU_WORK, ELP_NONE, "", "A class made with its module."};
	r[EL_ATTRIBUTE_WORK] = {"Work of a new class or server attribute", 32, ELU_WORK, ELP_NONE, "",
		"An attribute looked up by name among those of its list, and made."};
	r[EL_OBJECT_WORK] = {
		"Work of an object made or deleted", 16, ELU_WORK, ELP_NONE, "", "An object with its scene node and body."};
	r[EL_SHAPE_WORK] = {"Work of a collision shape", 16, ELU_WORK, ELP_NONE, "",
		"A fixture hulled and its body's mass redone, with the shapes it overlaps, which the world pairs it with "
		"in its next step."};
	r[EL_FILE_WORK] = {
		"Work of a file's start or end", 64, ELU_WORK, ELP_NONE, "", "A download folder measured or a file opened."};
	r[EL_SEARCHED_NAME_BYTES] = {"Bytes a name compared with another counts beyond its own", 16, ELU_BYTES, ELP_NONE,
		"",
		"Names are compared in turn, and names alike up to their last bytes are compared whole: a comparison "
		"costs this much beside the bytes compared."};
	r[EL_SEARCHED_BYTES_PER_WORK] = {"Bytes of names compared in a unit of work", 2048, ELU_BYTES, ELP_NONE, "",
		"Looking a name up among the attributes of a list, byte by byte."};
	// At about 0.2 us for a value of four to six bytes, 24 bytes is four to six values, about a
	// microsecond.
	r[EL_VALUE_BYTES_PER_WORK] = {"Bytes of attribute values read in a unit of work", 24, ELU_BYTES, ELP_NONE, "",
		"Attribute values read out of a change packet, each looked up, checked and logged: about 0.2 us for "
		"each value of four to six bytes."};
	r[EL_LOGGED_VALUES_PER_WORK] = {"Attribute values logged in a unit of work", 8, ELU_COUNT, ELP_NONE, "",
		"What a value's bytes leave out: an empty one (three bytes) costs 0.25 us."};
	// 512 bytes at 1.6 ns is about 0.82 us. The reason's 4,096 values of a 256-byte name log
	// 1,048,576 name bytes, which is 2,048 units.
	r[EL_LOGGED_NAME_BYTES_PER_WORK] = {"Bytes of attribute names logged in a unit of work", 512, ELU_BYTES, ELP_NONE,
		"",
		"Each byte of the name a value's line logs costs about 1.6 ns (4,096 empty values of a 256-byte name "
		"took 2.8 ms)."};
	// 6 look-ups at about 160 ns each is 0.96 us, one unit.
	r[EL_CHECKED_OBJECTS_PER_WORK] = {"The server's objects looked up again in a unit of work", 6, ELU_COUNT, ELP_NONE,
		"", "Looking an object the server made up in the registry again, once it changed: about 160 ns each."};
	// 400 bytes at 2.5 us a KiB is about 0.98 us. A 64 MiB download weighs some 167,772 units to
	// write.
	r[EL_WRITTEN_BYTES_PER_WORK] = {"Bytes of a downloaded file written in a unit of work", 400, ELU_BYTES, ELP_NONE,
		"", "Writing a file: about 2.5 us for each KiB."};

	return r;
}

} // namespace detail

//! Every row of the client's limits.
inline constexpr LimitLedger LIMITS = detail::makeLimitLedger();

//! A row's default value, for what is sized when the code is built.
constexpr irr::u64 limitOf(ELimit id)
{
	// Reads the compile-time default in LIMITS. A copy given to the engine and changed for tests
	// is not seen here, so whatever is sized from limitOf stays at the defaults.
	return LIMITS[id].value;
}

//! What the package list counts against EL_PACKAGE_LIST_BYTES for an
//! archive's list of entries: Irrlicht's list holds each name twice beside
//! libzip's copy, and an entry's records about 256 bytes more.
constexpr irr::u64 listedArchiveBytes(irr::u64 entries, irr::u64 nameBytes)
{
	// nameBytes is the total of all names' bytes, not one name's; the assert below passes entries
	// × EL_ZIP_NAME_BYTES. For 4,096 entries of 1,024-byte names: 4 × 4,194,304 + 256 × 4,096 =
	// 17,825,792. The factor 4 sits just above the about 3.5 bytes a name byte measured in
	// EL_PACKAGE_LIST_BYTES.
	return 4 * nameBytes + 256 * entries;
}

namespace detail {

// Walks LIMITS at compile time. A row left as `r{}` made it has value 0 and fails here, so an
// ELimit added without its assignment stops the build. It follows that no limit can be set to
// zero.
constexpr bool everyRowWritten()
{
	for (const SLimitRow& row : LIMITS)
		if (!row.name || !row.why || row.value == 0)
			return false;
	return true;
}

} // namespace detail

static_assert(detail::everyRowWritten(), "every limit has a row with a name, a value and a reason");

// script/bindings, script and script/api: what the rows of the scripts assume of one another.
static_assert(4 * limitOf(EL_SCRIPT_ARRAY_BYTES) <= limitOf(EL_SCRIPT_MEMORY_BYTES),
	"all scripts together hold at least four of the largest arrays");
// The compiler's assertion trips at 100 characters, so this check is strict and 99 is the most the
// row may hold.
static_assert(limitOf(EL_SCRIPT_NAME_CHARACTERS) < 100, "longer type names fail an assertion in the compiler");
static_assert(limitOf(EL_SCRIPT_NAME_CHARACTERS) <= limitOf(EL_SCRIPT_SCOPED_NAME_CHARACTERS),
	"a name with its scope is at least as long as the name");
static_assert(limitOf(EL_SCRIPT_DECLARATION_CHARACTERS) < 1023, "the compiler's formatter breaks at 1,023 characters");
static_assert(limitOf(EL_SCRIPT_BEYOND_TEXT_BYTES_FLOOR) < limitOf(EL_SCRIPT_SOURCE_BYTES),
	"code repeated beyond the text is bounded by the code of one module past the floor");
static_assert(limitOf(EL_SCRIPT_LAMBDAS) <= limitOf(EL_SCRIPT_FUNCTIONS) &&
		limitOf(EL_SCRIPT_GLOBAL_ACCESSORS) <= limitOf(EL_SCRIPT_FUNCTIONS),
	"lambdas and accessors count among a module's functions");
static_assert(limitOf(EL_SCRIPT_NAMESPACES) <= limitOf(EL_SCRIPT_HELD_NAMESPACES) &&
		limitOf(EL_SCRIPT_TYPES) <= limitOf(EL_SCRIPT_HELD_TYPES),
	"what one module declares fits within what all code may hold");
static_assert(limitOf(EL_SCRIPT_BRACKET_NESTING) < limitOf(EL_SCRIPT_STATEMENT_NESTING) &&
		limitOf(EL_SCRIPT_STATEMENT_OPERATORS) < limitOf(EL_SCRIPT_STATEMENT_NESTING),
	"brackets and operators count into what the compiler recurses through");
static_assert(limitOf(EL_SCRIPT_STATEMENT_CONDITIONALS) <= limitOf(EL_SCRIPT_STATEMENT_OPERATORS),
	"conditionals count among a statement's operators");
static_assert(limitOf(EL_SCRIPT_FRAME_MS) <= limitOf(EL_FRAME_WORK_MS), "scripts share the work of one frame");
static_assert(limitOf(EL_SCRIPT_SET_ASIDE_FRAMES) >= 1 &&
		limitOf(EL_SCRIPT_SET_ASIDE_FRAMES) <= limitOf(EL_SCRIPT_SET_ASIDE_WINDOW_FRAMES),
	"the frames out of time that set a module aside fit in the frames counted");
static_assert(
	limitOf(EL_GUI_TEXT_CHARACTERS) <= limitOf(EL_GUI_TEXTS_CHARACTERS), "one text fits within all texts together");
static_assert(limitOf(EL_SCRIPT_LOG_LINE_CHARACTERS) <= limitOf(EL_SCRIPT_LOG_FRAME_CHARACTERS),
	"one line fits within a frame's characters");
static_assert(limitOf(EL_SHOWN_TEXT_LINES) <= limitOf(EL_GUI_TEXTS_SHOWN_LINES),
	"a script's text alone may show every line a text shows");

// world
// An object's shapes may all lie on one spot, and a place counts them with
// the shapes of other objects: no object makes a larger pile of its own than
// a place takes.
static_assert(limitOf(EL_SHAPES_PER_OBJECT) <= limitOf(EL_STACKED_SHAPES) &&
		limitOf(EL_LEVEL_OBJECT_SHAPES) <= limitOf(EL_STACKED_SHAPES) &&
		limitOf(EL_STACKED_SHAPES) < limitOf(EL_WORLD_SHAPES),
	"one object's shapes and a pile stay within the world");
// Every frame visits every object the world holds: all of them, doing
// nothing, take at most the share of the longest frame that every frame
// draws and steps (a frame's work).
static_assert(limitOf(EL_WORLD_MEMORY_BYTES) / limitOf(EL_WORLD_OBJECT_BYTES) * limitOf(EL_OBJECT_FRAME_NANOSECONDS) <=
		limitOf(EL_FRAME_WORK_MS) * 1000000,
	"the world's objects, visited every frame, fit the share every frame draws and steps");
// A change weighs one and its body's shapes, a tile map's as many as the
// world's: any one change can wait.
static_assert(1 + limitOf(EL_WORLD_SHAPES) <= limitOf(EL_PHYSICS_QUEUED_WORK), "a change of any body can wait");
// Each change that waits weighs at least one: more changes than work would
// never be what refuses.
static_assert(limitOf(EL_PHYSICS_QUEUED_CHANGES) <= limitOf(EL_PHYSICS_QUEUED_WORK), "changes within their work");
// A scaling asked for while the world steps waits among the changes.
static_assert(limitOf(EL_SHAPE_RESCALE_WORK) <= limitOf(EL_PHYSICS_QUEUED_WORK), "a scaling can wait");

// What a step pairs and walks.
static_assert(limitOf(EL_STACKED_SHAPES) <= limitOf(EL_WORLD_SHAPE_PAIRS), "a shape's pairs fit the world's");
static_assert((limitOf(EL_WORLD_SHAPE_PAIRS) + limitOf(EL_WORLD_CONTACTS)) * limitOf(EL_OBJECT_CONTACTS) <=
		limitOf(EL_STEP_WALKS),
	"every pair a step finds again walks at most one object's contacts");
static_assert(limitOf(EL_WORLD_SHAPE_PAIRS) + limitOf(EL_WORLD_CONTACTS) <= limitOf(EL_STEP_PAIRS),
	"a world within its pairs and contacts may move whole");
static_assert(limitOf(EL_STEP_PAIRS) * limitOf(EL_OBJECT_CONTACTS) <= limitOf(EL_STEP_WALKS),
	"every pair a step finds for what moved walks at most one object's contacts");
static_assert(limitOf(EL_OBJECT_CONTACTS) <= limitOf(EL_WORLD_CONTACTS), "an object's contacts are the world's");
static_assert(limitOf(EL_TOUCHING_CONTACTS) <= limitOf(EL_WORLD_CONTACTS), "a touching contact is a contact");
static_assert(limitOf(EL_WORLD_SHAPE_PAIRS) + limitOf(EL_STACKED_SHAPES) <= limitOf(EL_STEP_SHAPE_LOOKS),
	"a step can look at all the world's pairs and one full place");

// level
// The largest map's text (two characters a tile) is read by one load, and
// its tiles (two bytes each) are held beside its object.
static_assert(2 * limitOf(EL_MAP_TILES) * limitOf(EL_MAP_TILES) <= limitOf(EL_LEVEL_BYTES_PER_LOAD),
	"one load reads the largest map");
// 33,554,432 + 8,192 = 33,562,624 bytes against 402,653,184: the largest map with its object takes
// about a twelfth of the world's memory.
static_assert(2 * limitOf(EL_MAP_TILES) * limitOf(EL_MAP_TILES) + limitOf(EL_WORLD_OBJECT_BYTES) <=
		limitOf(EL_WORLD_MEMORY_BYTES),
	"the world holds the largest map");
// Every level read inside another counts among the load's includes.
static_assert(limitOf(EL_LEVEL_NESTING) <= limitOf(EL_LEVEL_INCLUDES), "the nesting can be reached");

// scene
static_assert(limitOf(EL_ANIMATION_DIRECTION_PLACEMENTS) <= limitOf(EL_ANIMATION_PLACEMENTS),
	"a direction's placements are placements of the animation");
static_assert(limitOf(EL_ANIMATION_DIRECTION_PLACEMENTS) <= limitOf(EL_SHOWN_SPRITES),
	"one object may show a whole frame while nothing else shows");
static_assert(limitOf(EL_TILED_MAP_PIXELS_A_FRAME) <= limitOf(EL_TILED_MAP_PIXELS_KEPT),
	"the tile maps' budget keeps at least what one frame earns");

// engine
static_assert(limitOf(EL_SOUND_FILE_BYTES) + 192 * detail::KiB <= limitOf(EL_SOUND_MEMORY_BYTES),
	"the largest sound file fits the bound of all sounds with the blocks its source plays from");

// base
static_assert(limitOf(EL_XML_FILE_BYTES) <= 0x7FFFFFFF,
	"an XML file is read whole by one read of Irrlicht's, which answers in 31 bits");
static_assert(limitOf(EL_STRING_UNITS) <= 0xFFFFFFFF, "a string counts its code units in 32 bits");

// text
static_assert(limitOf(EL_FONT_PIXEL_SIZE_LEAST) <= limitOf(EL_FONT_PIXEL_SIZE), "the font's sizes are a range");
static_assert(limitOf(EL_FONT_PIXEL_SIZE) < limitOf(EL_GLYPH_PAGE_SIDE),
	"a glyph of the largest size, with the gap beside it, fits a page of the side used when nothing names one");
static_assert(limitOf(EL_FONT_PAGE_BYTES) >= 4 * limitOf(EL_GLYPH_PAGE_SIDE) * limitOf(EL_GLYPH_PAGE_SIDE),
	"the font's glyph pages hold at least one page of the side used when nothing names one");
static_assert(limitOf(EL_FONT_FILE_BYTES) <= 0x7FFFFFFF,
	"a font file is read whole by one read of Irrlicht's, which answers in 31 bits");

// scene/picture
static_assert(limitOf(EL_IMAGE_BYTES) <= 0xFFFFFFFF, "Irrlicht counts an image's bytes in 32 bits");
// Edges up to 2^30 at four bytes a pixel make at most 2^30 × 2^30 × 4 = 2^62, so the 64-bit
// product cannot wrap. The row's 2^14 is far tighter than this check.
static_assert(limitOf(EL_IMAGE_EDGE_PIXELS) <= (irr::u64(1) << 30),
	"four bytes a pixel of two edges, checked before they are multiplied in 64 bits, cannot wrap, and a "
	"picture's size holds an edge in 32 bits");
static_assert(limitOf(EL_IMAGE_BYTES) * limitOf(EL_PICTURE_RESIDENT_PERCENT) / 100 <= limitOf(EL_IMAGE_MEMORY_BYTES),
	"the largest picture, as it is held, fits all pictures' total");
static_assert(limitOf(EL_TEXTURES) * limitOf(EL_TEXTURE_HELD_BYTES) <= limitOf(EL_IMAGE_MEMORY_BYTES) / 4,
	"the textures' own records leave the pictures' total to their pixels");
static_assert(limitOf(EL_PICTURE_FILE_BYTES) <= 0x7FFFFFFF,
	"a picture file is read whole by one read of Irrlicht's, which answers in 31 bits");
// Decoding a picture and uploading it are each a unit of the frame's budget,
// and a unit is what a frame may cross the budget by: the largest picture's
// step is no dearer than the script run the longest frame keeps room for.
static_assert(
	limitOf(EL_IMAGE_BYTES) / 4 * limitOf(EL_PICTURE_STEP_MS_A_MEGAPIXEL) / detail::MiB <= limitOf(EL_SCRIPT_RUN_MS),
	"one step of the largest picture is a unit no dearer than a script run");
// A turn stops once the pixels it made reach a frame's: those it makes
// below that, each decoded and uploaded, fit the frame's work.
static_assert(2 * limitOf(EL_PICTURE_PIXELS_A_FRAME) * limitOf(EL_PICTURE_STEP_MS_A_MEGAPIXEL) / detail::MiB <=
		limitOf(EL_FRAME_WORK_MS),
	"a turn's pictures fit the frame's work");

// frontend
static_assert(limitOf(EL_ZIP_ENTRY_BYTES) >= limitOf(EL_PICTURE_FILE_BYTES) &&
		limitOf(EL_ZIP_ENTRY_BYTES) >= limitOf(EL_XML_FILE_BYTES) &&
		limitOf(EL_ZIP_ENTRY_BYTES) >= limitOf(EL_FONT_FILE_BYTES) &&
		limitOf(EL_ZIP_ENTRY_BYTES) >= limitOf(EL_PACKAGE_SCRIPT_FILE_BYTES),
	"a file the client reads whole may be an entry of a package");
static_assert(limitOf(EL_ZIP_ENTRY_BYTES) <= 0x7FFFFFFF, "Irrlicht's files give their sizes in 31 bits");
// Met with ample room: 655,364 bytes against the 16,777,216 of a package's script file.
static_assert(limitOf(EL_PACKAGE_SCRIPT_FILE_BYTES) >= 4 * limitOf(EL_SCRIPT_SOURCE_BYTES) + 4,
	"a package's script file holds any module the compiler takes, in UTF-32 behind its byte-order mark");
static_assert(limitOf(EL_PACKAGE_DESCRIPTION_BYTES) <= limitOf(EL_XML_FILE_BYTES) &&
		limitOf(EL_PACKAGE_DESCRIPTION_BYTES) <= limitOf(EL_ZIP_ENTRY_BYTES),
	"a package's description is an XML file, and may be an entry of a zip package");
static_assert(limitOf(EL_PACKAGE_DESCRIPTION_BYTES) <= limitOf(EL_PACKAGE_LIST_BYTES),
	"a package with the largest description can be listed");
static_assert(limitOf(EL_ZIP_ENTRIES) * limitOf(EL_ZIP_DIRECTORY_ENTRY_BYTES) <= limitOf(EL_PACKAGE_LIST_BYTES),
	"the directory of one zip, read whole before libzip opens it, fits what the package list reads");
static_assert(listedArchiveBytes(limitOf(EL_ZIP_ENTRIES), limitOf(EL_ZIP_ENTRIES) * limitOf(EL_ZIP_NAME_BYTES)) <=
		limitOf(EL_PACKAGE_LIST_BYTES),
	"a zip package at its bounds of entries and names can be listed");
static_assert(limitOf(EL_PACKAGE_LIST_BYTES) <= limitOf(EL_CLIENT_MEMORY_BYTES) / 8,
	"the package list holds a modest share of the client's memory");
static_assert(limitOf(EL_LOGIN_TEXT_CHARACTERS) <= 0xFF,
	"the login packet gives the user name and the password one length byte each");

// net
// The world's total keeps room for all the server may make there: its objects and classes (a class
// counts what an object does, world/WorldMemory.h) and the class attributes its objects copied.
static_assert((limitOf(EL_SERVER_OBJECTS) + limitOf(EL_SERVER_CLASSES)) * limitOf(EL_WORLD_OBJECT_BYTES) +
			limitOf(EL_SERVER_OBJECT_ATTRIBUTE_BYTES) <=
		limitOf(EL_WORLD_MEMORY_BYTES),
	"the server's objects and classes fit the world's memory");
// One of a kind fits all of them that are held.
static_assert(limitOf(EL_SERVER_OBJECT_SCRIPTS) <= limitOf(EL_SERVER_OBJECTS), "objects with code are objects");
static_assert(2 * limitOf(EL_SERVER_TEXT_BYTES) <= limitOf(EL_SERVER_TEXTS_BYTES),
	"a text value, held as UTF-16, fits the texts held");
static_assert(
	limitOf(EL_SCRIPT_SOURCE_BYTES) <= limitOf(EL_SERVER_SCRIPTS_BYTES), "a piece of code fits the code held");
static_assert(limitOf(EL_SERVER_CLASSES) + limitOf(EL_SERVER_OBJECT_SCRIPTS) + 1 <= limitOf(EL_SCRIPT_MODULES),
	"a server's classes, objects with code and client all hold code");
static_assert(limitOf(EL_DOWNLOAD_FILE_BYTES) <= limitOf(EL_DOWNLOADS_HELD_BYTES) &&
		limitOf(EL_DOWNLOAD_FILE_BYTES) <= limitOf(EL_DOWNLOADS_DISK_BYTES),
	"a file fits what the transfers hold and what the folders hold");
// A packet comes in one frame: a bound on one packet's piece is reached only below the frame's length.
static_assert(limitOf(EL_SCRIPT_SOURCE_BYTES) < limitOf(EL_FRAME_BYTES) &&
		limitOf(EL_SERVER_TEXT_BYTES) < limitOf(EL_FRAME_BYTES),
	"a piece of code and a text value fit a frame");
static_assert(limitOf(EL_SERVER_ERROR_BOXES) >= 1, "a new error box has a place");
static_assert(limitOf(EL_PACKAGE_FOLDER_ENTRIES) >= limitOf(EL_PACKAGES), "a folder of only packages lists them all");
// The frame's work is one budget; each kind's row is its share of it. No
// unit starts once it is spent, so a frame is that budget, the one unit that
// crossed it, and what every frame draws and steps (a budget's worth).
static_assert(
	limitOf(EL_FRAME_WORK_MS) + limitOf(EL_SCRIPT_RUN_MS) + limitOf(EL_FRAME_WORK_MS) <= limitOf(EL_LONGEST_FRAME_MS),
	"a frame's work and the unit that crosses it leave the longest frame room to draw and step");
static_assert(limitOf(EL_DRAW_LATE_FRAME_MS) <= limitOf(EL_DRAW_FRAME_MS) &&
		limitOf(EL_FRAME_PRESENT_MS) + limitOf(EL_DRAW_FRAME_MS) < limitOf(EL_LONGEST_FRAME_MS),
	"a late frame draws less than any, and a frame shows what it drew within its longest length");
// Every frame draws and steps beside its work, within a budget's worth.
static_assert(limitOf(EL_DRAW_FRAME_MS) < limitOf(EL_FRAME_WORK_MS), "drawing leaves a frame room to step");
// A unit of the received stream's work is about a microsecond.
static_assert(
	limitOf(EL_RECEIVE_WORK) <= 1000 * limitOf(EL_FRAME_WORK_MS), "received work stays within a frame's work");

// engine: a window whose screen is unknown, at the 12 bytes a pixel the software renderer holds.
static_assert(limitOf(EL_WINDOW_PIXELS) <= limitOf(EL_WINDOW_SIDE_PIXELS) * limitOf(EL_WINDOW_SIDE_PIXELS),
	"the pixels of an unknown screen's window fit the largest window");
// 8,294,400 × 12 = 99,532,800 against 100,663,296 leaves about 1.1 MB, so almost any larger
// EL_WINDOW_PIXELS breaks this unless EL_CLIENT_BASE_MEMORY_BYTES grows.
static_assert(limitOf(EL_WINDOW_PIXELS) * 12 <= limitOf(EL_CLIENT_BASE_MEMORY_BYTES) / 2,
	"the window takes no more than half of what the client holds before any content");

// The envelope: every total the client holds, each at what it holds
// resident, with what the client holds before any content, fits the
// client's memory. Pictures are counted resident already; glyph pages at
// four bytes a pixel of textures without mipmap levels. The log's bytes are
// written out, not held; a file read whole is held only while it is read.
static_assert(limitOf(EL_CLIENT_BASE_MEMORY_BYTES) + limitOf(EL_IMAGE_MEMORY_BYTES) +
			limitOf(EL_FONT_PAGE_BYTES) * limitOf(EL_TEXTURE_RESIDENT_PERCENT) / 100 +
			limitOf(EL_ANIMATION_MEMORY_BYTES) + limitOf(EL_SOUND_MEMORY_BYTES) + limitOf(EL_WORLD_MEMORY_BYTES) +
			limitOf(EL_SCRIPT_MEMORY_BYTES) + limitOf(EL_DOWNLOADS_HELD_BYTES) + limitOf(EL_SEND_QUEUE_BYTES) +
			limitOf(EL_SERVER_TEXTS_BYTES) + limitOf(EL_SERVER_SCRIPTS_BYTES) + limitOf(EL_RECEIVE_WAITING_BYTES) +
			limitOf(EL_RECEIVE_INFLATED_BYTES) + limitOf(EL_FRAME_BYTES) + limitOf(EL_PACKAGE_LIST_BYTES) <=
		limitOf(EL_CLIENT_MEMORY_BYTES),
	"the content totals, as they are held, and the client's base fit the client's memory");

} // namespace orv
