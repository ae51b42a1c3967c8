/*
 * Loads an animation file into frames and sprites. load reads the whole file up to a size limit,
 * checks the eight-byte header and hands the rest to parse, which walks it line by line. Outside a
 * frame block readLine handles keyword lines. Inside, readFrameLine handles WAIT, PLAYSOUND and
 * ANIEND and takes every other line as one direction's sprite placements, storing the frame after
 * its last direction. SParse carries one parse's state, including a flag for each limit that
 * dropped something, which warnDropped reports at the end. Memory for sprites and frames is taken
 * from a shared bound and given back by the destructor.
 */
#include "scene/CAnimation.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include <IFileSystem.h>
#include <IReadFile.h>

#include "base/ClientLimits.h"
#include "base/LeadingInteger.h"
#include "base/Refusal.h"
#include "base/WholeFile.h"
#include "scene/ContentPath.h"
#include "scene/SceneBounds.h"

namespace orv {

namespace {

// A file must begin with these eight bytes; parsing starts right after them.
const char MAGIC[] = "GANI0001";
const size_t MAGIC_SIZE = 8;
const irr::u32 DEFAULT_DURATION_MS = 50;

// Words point into the file's text.
struct SWord
{
	const char* begin;
	size_t length;

	irr::s32 number() const { return readLeadingInteger(begin, length); }
	// The format is one byte per character (Latin-1), not UTF-8.
	irr::core::ustring16 text() const
	{
		// Each byte becomes one UTF-16 unit of the same value, which maps Latin-1 exactly.
		std::u16string units(length, u'\0');
		for (size_t i = 0; i < length; ++i)
			units[i] = static_cast<unsigned char>(begin[i]);
		return irr::core::ustring16(units);
	}
	bool is(const char* keyword) const
	{
		// Whole-word, case-sensitive match; a keyword that only begins a longer word does not
		// count.
		return length == std::strlen(keyword) && std::memcmp(begin, keyword, length) == 0;
	}
};

typedef std::vector<SWord> Words;

// Runs of separators count as one; no empty words. The words point into the
// line, which points into the file's text: nothing is copied.
void splitWords(const char* begin, const char* end, bool commasToo, Words& words)
{
	words.clear();
	// Commas separate only when asked, tabs never do: with commas on, "1,2  3" gives 1, 2 and 3.
	const auto separates = [commasToo](char c) { return c == ' ' || (commasToo && c == ','); };
	const char* i = begin;
	while (i < end)
	{
		while (i < end && separates(*i))
			++i;
		const char* word = i;
		while (i < end && !separates(*i))
			++i;
		if (i > word)
			words.push_back({word, static_cast<size_t>(i - word)});
	}
}

// The next line of [at, end) without its ending, skipping empty ones; false
// at the end of the text.
bool nextLine(const char*& at, const char* end, const char*& lineBegin, const char*& lineEnd)
{
	// Skipping runs of CR and LF handles both line endings and blank lines; a last line without an
	// ending is still returned.
	while (at < end && (*at == '\r' || *at == '\n'))
		++at;
	if (at == end)
		return false;
	lineBegin = at;
	while (at < end && *at != '\r' && *at != '\n')
		++at;
	lineEnd = at;
	return true;
}

// Keeps a corner plus a width or height inside the s32 range instead of wrapping.
irr::s32 clampToS32(long long value)
{
	if (value > std::numeric_limits<irr::s32>::max())
		return std::numeric_limits<irr::s32>::max();
	if (value < std::numeric_limits<irr::s32>::min())
		return std::numeric_limits<irr::s32>::min();
	return static_cast<irr::s32>(value);
}

// "WAIT n" lasts n + 1 steps of 50 ms; below zero there is nothing to wait.
irr::u32 waitDuration(irr::s32 steps)
{
	// Computed in 64 bits: WAIT 0 gives 50 ms, WAIT 3 gives 200 ms, WAIT -1 or lower gives 0, and
	// a huge count stops at the largest u32.
	const long long ms = (static_cast<long long>(steps) + 1) * DEFAULT_DURATION_MS;
	if (ms < 0)
		return 0;
	if (ms > std::numeric_limits<irr::u32>::max())
		return std::numeric_limits<irr::u32>::max();
	return static_cast<irr::u32>(ms);
}

SAnimationFrame newFrame(irr::u32 directionCount)
{
	SAnimationFrame frame;
	// One placement list per direction, counted as the direction count stood when the block began.
	frame.directions.resize(directionCount);
	frame.duration = DEFAULT_DURATION_MS;
	return frame;
}

// What the text of a placement holds beside the placement itself.
size_t textBytes(const irr::core::ustring16& text)
{
	// Two bytes for each raw unit plus the string object itself.
	return sizeof(std::u16string) + 2 * static_cast<size_t>(text.size_raw());
}

// What a finished frame holds: itself, its lists and the placements' texts.
size_t frameBytes(const SAnimationFrame& frame)
{
	// Capacities, not sizes, are counted, since they are what the vectors hold.
	size_t bytes = sizeof(SAnimationFrame) + frame.directions.capacity() * sizeof(frame.directions[0]) +
		frame.sounds.capacity() * sizeof(SFrameSound);
	for (const std::vector<SSpritePlacement>& placements : frame.directions)
	{
		bytes += placements.capacity() * sizeof(SSpritePlacement);
		for (const SSpritePlacement& placement : placements)
			bytes += textBytes(placement.sprite.text) + textBytes(placement.x.text) + textBytes(placement.y.text);
	}
	return bytes;
}

// A sprite's entry in the map: the value and the tree node's links.
const size_t SPRITE_BYTES = sizeof(std::pair<const irr::u32, SAnimationSprite>) + 4 * sizeof(void*);

} // namespace

struct CAnimation::SParse
{
	explicit SParse(const SClientLimits& limits) : Limits(limits) {}

	const SClientLimits& Limits;
	// The words of the line read last.
	Words LineWords;
	// True between ANI and ANIEND.
	bool InBlock = false;
	SAnimationFrame Frame;
	// The direction the next placement line fills.
	irr::u32 Direction = 0;
	// Counts every finished frame, also those dropped by a limit or by memory.
	irr::u32 CompletedFrames = 0;
	// Placements kept in the whole animation; never reset between frames.
	size_t Placements = 0;
	bool PlacementsDropped = false;
	bool DirectionPlacementsDropped = false;
	bool LongWordsDropped = false;
	bool SoundsDropped = false;
	bool FramesDropped = false;
	bool SpritesDropped = false;
	// Once the bound of all animations refused, nothing more is asked of it.
	bool MemoryFull = false;
};

CAnimation::CAnimation(const irr::core::ustring16& name, irr::io::IFileSystem* fileSystem, IAnimationContent& content,
	const SClientLimits& limits, CBound& memory)
	: Name(name)
	, Memory(memory)
{
	load(fileSystem, content, limits);
}

CAnimation::~CAnimation()
{
	// Gives back exactly what readSprite and finishFrame took.
	Memory.give(HeldBytes);
}

void CAnimation::load(irr::io::IFileSystem* fileSystem, IAnimationContent& content, const SClientLimits& limits)
{
	irr::io::IReadFile* file = openContentFile(fileSystem, Name);
	if (!file)
		throw std::runtime_error("animation file not found");

	std::string bytes;
	const EWholeFileRead read = readWholeFile(file, limits.size(EL_ANIMATION_FILE_BYTES), bytes);
	// Dropped before any check, so every path below releases the file.
	file->drop();
	// Only a refusal of the size limit throws here; other outcomes of the read go on to the header
	// check.
	if (read == EWFR_REFUSED)
		throw std::runtime_error("animation file too large");
	if (bytes.size() < MAGIC_SIZE || std::memcmp(bytes.data(), MAGIC, MAGIC_SIZE) != 0)
		throw std::runtime_error("not an animation file");
	// parse fails only when nothing follows the header.
	if (!parse(bytes.data() + MAGIC_SIZE, bytes.size() - MAGIC_SIZE, content, limits))
		throw std::runtime_error("empty animation file");
}

bool CAnimation::parse(const char* text, size_t size, IAnimationContent& content, const SClientLimits& limits)
{
	if (size == 0)
		return false;

	// Four directions unless SINGLEDIRECTION appears; it affects only frames whose ANI comes after
	// it.
	DirectionCount = 4;
	NumberCharacters = limits[EL_NUMBER_TEXT_CHARACTERS];
	NameCharacters = limits[EL_CONTENT_NAME_CHARACTERS];
	SParse parse(limits);
	const char* at = text;
	const char* const end = at + size;
	const char* lineBegin = nullptr;
	const char* lineEnd = nullptr;
	while (nextLine(at, end, lineBegin, lineEnd))
	{
		// Commas split words only inside a block; outside one a comma stays part of its word.
		splitWords(lineBegin, lineEnd, parse.InBlock, parse.LineWords);
		if (parse.LineWords.empty())
			continue;
		if (parse.InBlock)
			readFrameLine(parse, content);
		else
			readLine(parse, content);
	}

	// Exactly one finished frame makes the animation continuous, even when a limit dropped that
	// frame.
	if (parse.CompletedFrames == 1)
		Continuous = true;
	warnDropped(parse);
	return true;
}

void CAnimation::readLine(SParse& parse, IAnimationContent& content)
{
	// Unknown first words outside a block are ignored.
	const SWord& first = parse.LineWords[0];
	if (first.is("SPRITE"))
	{
		readSprite(parse, content);
	}
	else if (first.is("LOOP"))
	{
		Loop = true;
	}
	else if (first.is("CONTINUOUS"))
	{
		Continuous = true;
	}
	else if (first.is("SINGLEDIRECTION"))
	{
		DirectionCount = 1;
	}
	else if (first.is("SETBACKTO"))
	{
		readSetBackTo(parse);
	}
	else if (first.is("ANI"))
	{
		// A frame left unfinished by an earlier ANIEND is discarded here.
		parse.InBlock = true;
		parse.Frame = newFrame(DirectionCount);
		parse.Direction = 0;
	}
}

void CAnimation::readSprite(SParse& parse, IAnimationContent& content)
{
	const Words& words = parse.LineWords;
	// SPRITE lines with fewer than eight words are ignored.
	if (words.size() < 8)
		return;
	// A negative id wraps to a large unsigned value.
	const irr::u32 id = static_cast<irr::u32>(words[1].number());
	auto sprite = Sprites.find(id);
	// A known id only has its image and rectangle replaced, with no limit or memory check.
	if (sprite == Sprites.end())
	{
		if (Sprites.size() >= parse.Limits[EL_ANIMATION_SPRITES])
		{
			parse.SpritesDropped = true;
			return;
		}
		// After one refusal no further memory is asked for in the rest of the parse.
		if (parse.MemoryFull || !takeAnimationMemory(Memory, SPRITE_BYTES))
		{
			parse.MemoryFull = true;
			return;
		}
		HeldBytes += SPRITE_BYTES;
		sprite = Sprites.emplace(id, SAnimationSprite()).first;
	}
	sprite->second.image = content.findImage(words[2].text());
	const irr::s32 x = words[3].number();
	const irr::s32 y = words[4].number();
	// Width and height are added to the corner in 64 bits and clamped: x 10 with width 20 gives a
	// right edge of 30.
	sprite->second.rect = irr::core::rect<irr::s32>(x, y, clampToS32(static_cast<long long>(x) + words[5].number()),
		clampToS32(static_cast<long long>(y) + words[6].number()));
}

void CAnimation::readSetBackTo(const SParse& parse)
{
	const Words& words = parse.LineWords;
	// Each SETBACKTO replaces the last one; one without a name clears it.
	SetBackTo = irr::core::ustring16();
	if (words.size() < 2)
		return;
	// Words rejoin with single spaces and get the extension: "SETBACKTO idle   two" gives "idle
	// two.gani".
	for (size_t i = 1; i < words.size(); ++i)
	{
		if (i > 1)
			SetBackTo += ' ';
		SetBackTo += words[i].text();
	}
	SetBackTo += irr::core::ustring16(".gani");
}

void CAnimation::readFrameLine(SParse& parse, IAnimationContent& content)
{
	const Words& words = parse.LineWords;
	const SWord& first = words[0];
	if (first.is("ANIEND"))
	{
		// A frame whose directions are not all read is not stored; the next ANI replaces it.
		parse.InBlock = false;
	}
	else if (first.is("WAIT"))
	{
		// Sets the duration of the frame being gathered; WAIT without a number leaves it
		// unchanged.
		if (words.size() >= 2)
			parse.Frame.duration = waitDuration(words[1].number());
	}
	else if (first.is("PLAYSOUND"))
	{
		readSound(parse, content);
	}
	else
	{
		readPlacements(parse);
	}
}

void CAnimation::readSound(SParse& parse, IAnimationContent& content)
{
	const Words& words = parse.LineWords;
	if (words.size() < 2)
		return;
	std::vector<SFrameSound>& sounds = parse.Frame.sounds;
	// The per-frame limit counts the sounds kept so far, before the duplicate check below.
	if (sounds.size() >= parse.Limits[EL_ANIMATION_FRAME_SOUNDS])
	{
		parse.SoundsDropped = true;
		return;
	}
	SFrameSound sound;
	sound.source = content.getSound(words[1].text());
	// A file sounds once a frame, from where it was first asked for; a
	// missing one never does.
	const auto same = [&sound](const SFrameSound& kept) { return kept.source == sound.source; };
	if (!sound.source || std::any_of(sounds.begin(), sounds.end(), same))
		return;
	// Missing offsets are 0.
	sound.x = words.size() >= 3 ? words[2].number() : 0;
	sound.y = words.size() >= 4 ? words[3].number() : 0;
	sounds.push_back(sound);
}

void CAnimation::readPlacements(SParse& parse)
{
	const Words& words = parse.LineWords;
	std::vector<SSpritePlacement>& placements = parse.Frame.directions[parse.Direction];
	// Words come in triples of sprite id, x and y; a trailing incomplete triple is ignored.
	for (size_t i = 0; i + 3 <= words.size(); i += 3)
	{
		const irr::u32 id = static_cast<irr::u32>(words[i].number());
		// A triple naming an unknown sprite is skipped and counts toward no limit.
		if (!Sprites.count(id))
			continue;
		// Either count limit ends the rest of the line, while an overlong word skips only its own
		// triple.
		if (parse.Placements >= parse.Limits[EL_ANIMATION_PLACEMENTS])
		{
			parse.PlacementsDropped = true;
			break;
		}
		if (placements.size() >= parse.Limits[EL_ANIMATION_DIRECTION_PLACEMENTS])
		{
			parse.DirectionPlacementsDropped = true;
			break;
		}
		const size_t longest = parse.Limits[EL_ANIMATION_WORD_CHARACTERS];
		if (words[i].length > longest || words[i + 1].length > longest || words[i + 2].length > longest)
		{
			parse.LongWordsDropped = true;
			continue;
		}
		// Each of the three keeps its text as well as its number.
		placements.push_back({{words[i].text(), words[i].number()}, {words[i + 1].text(), words[i + 1].number()},
			{words[i + 2].text(), words[i + 2].number()}});
		++parse.Placements;
	}
	// The direction advances even when the line kept nothing: with four directions the fourth
	// placement line finishes the frame, with one direction every line does.
	if (++parse.Direction >= parse.Frame.directions.size())
		finishFrame(parse);
}

void CAnimation::finishFrame(SParse& parse)
{
	// Past the frame limit or after a memory refusal the frame is dropped but still counted, and a
	// new one begins.
	if (Frames.size() >= parse.Limits[EL_ANIMATION_FRAMES])
	{
		parse.FramesDropped = true;
	}
	else if (!parse.MemoryFull)
	{
		const size_t bytes = frameBytes(parse.Frame);
		if (takeAnimationMemory(Memory, bytes))
		{
			HeldBytes += bytes;
			Frames.push_back(std::move(parse.Frame));
		}
		else
		{
			parse.MemoryFull = true;
		}
	}
	++parse.CompletedFrames;
	parse.Frame = newFrame(DirectionCount);
	parse.Direction = 0;
}

void CAnimation::warnDropped(const SParse& parse) const
{
	// Each limit is reported at most once per parse, however often it dropped something; a memory
	// refusal gets no warning here.
	const auto more = [&parse](
						  ELimit limit) { return "Animation has more than " + std::to_string(parse.Limits[limit]); };
	if (parse.PlacementsDropped)
		warn(more(EL_ANIMATION_PLACEMENTS) + " sprite placements; the rest are dropped:");
	if (parse.DirectionPlacementsDropped)
		warn(more(EL_ANIMATION_DIRECTION_PLACEMENTS) +
			" sprite placements in one direction of a frame; the rest are dropped:");
	if (parse.FramesDropped)
		warn(more(EL_ANIMATION_FRAMES) + " frames; the rest are dropped:");
	if (parse.SpritesDropped)
		warn(more(EL_ANIMATION_SPRITES) + " sprites; the rest are dropped:");
	if (parse.LongWordsDropped)
		warn("Animation has sprite placements with a word of more than " +
			std::to_string(parse.Limits[EL_ANIMATION_WORD_CHARACTERS]) + " characters; they are dropped:");
	if (parse.SoundsDropped)
		warn(more(EL_ANIMATION_FRAME_SOUNDS) + " sounds in one frame; the rest are dropped:");
}

void CAnimation::warn(const std::string& what) const
{
	// The animation's name is appended in quotes, converted to UTF-8.
	const std::string line = what + " \"" + Name.toUTF8_std() + "\"";
	reportRefusal("core", line);
}

} // namespace orv
