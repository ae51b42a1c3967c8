// A level object that names script files that are not there: every
// `<script file="..."/>` of an object is looked for where it stands, in the
// object's one unit of the frame's work. A file that opens counts at least
// 4 KiB against the 64 MiB one load reads; one that does not open is
// looked for again in every letter case, component by component from the
// disk's root, and counts nothing.
//
// Shapes:
//   shallow    an object with `<script file="nope.as"/>` 262,000 times (as
//              many elements as an object may hold), beside the level.
//   deep       an object with `<script file="a/a/.../a/nope.as"/>` 256
//              times: the folders a/a/... are there, 1,000 deep (a name of
//              2,007 characters, within the 4,096 of a content name); each
//              look stats every folder of the path from the root, and each
//              stat walks the path again.
//   deep few   the same 16 times.
//   blocking file  a tile map of 4 x 4 whose collision names a blocking-tiles
//              file of 16 MiB (the largest read) 1,024 times: each is read
//              and parsed whole.
//   blocking map   a tile map of 1,024 x 1,024, all solid, whose collision
//              names a blocking-tiles file of 3 bytes 1,024 times: each
//              merges the whole map again.
//   deep sounds    an animated object whose animation's one frame names
//              4,096 sounds (as many missing names as are remembered) under
//              the same 1,000 folders: a sound that does not play is not
//              kept in the frame, so no bound of a frame's sounds stops them.
// The engine runs with OpenAL's null device: without one, no sound is looked for.
// They made frames of 2.1 s, 8.6 s, 0.6 s, 47 s, 4.0 s and 140 s; a miss now
// costs an opening and is looked for once a load, blocking tiles count
// against the load's bytes, and a name of more than 64 folders is not
// looked for.
// The client script loads the level at its tenth frame, mid-game. Printed
// per shape: the longest frame before, during and after the load, with the
// peak resident memory (VmHWM) on the last line. A word of a shape's name
// runs it alone.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <filesystem>

#include "engine/CGameEngine.h"
#include "script/CScriptModule.h"
#include "world/CObjectManager.h"

#include "support/FreshEngine.h"
#include "support/MidgameLoadFrames.h"
#include "support/InChild.h"
#include "support/ProcessStatus.h"

using namespace orv;

namespace {

const int MOST_FRAMES = 4000;

typedef std::chrono::steady_clock Clock;

enum EShape
{
	ES_SHALLOW,
	ES_DISTINCT,
	ES_DEEP,
	ES_BLOCKING_FILE,
	ES_BLOCKING_MAP,
	ES_DEEP_SOUNDS
};

const std::size_t BLOCKING_FILE_BYTES = (std::size_t(16) << 20) - 4096;
const int SMALL_SIDE = 4;
const int MAP_SIDE = 1024;

const int DEPTH = 1000;
// Files beside the level in the distinct shape: each miss lists the folder.
const int FILES_BESIDE = 4096;

struct SShape
{
	const char* name;
	EShape kind;
	int elements;
};

const SShape Shapes[] = {
	{"shallow", ES_SHALLOW, 262000},
	{"distinct", ES_DISTINCT, 16384},
	{"deep", ES_DEEP, 256},
	{"deep few", ES_DEEP, 16},
	{"blocking file", ES_BLOCKING_FILE, 1024},
	{"blocking map", ES_BLOCKING_MAP, 1024},
	{"deep sounds", ES_DEEP_SOUNDS, 4096},
};

std::string deepFolder()
{
	std::string path;
	for (int i = 0; i < DEPTH; ++i)
		path += i ? "/a" : "a";
	return path;
}

std::string blockingLevel(const SShape& shape)
{
	const int side = shape.kind == ES_BLOCKING_MAP ? MAP_SIDE : SMALL_SIDE;
	std::string xml = "<orvlevel version=\"1\"><sceneobjects><object type=\"tiled\" class=\"map\">"
					  "<tileset tile_w=\"16\" tile_h=\"16\" file=\"tiles.tga\"/><tiledata width=\"" +
		std::to_string(side) + "\" height=\"" + std::to_string(side) + "\"><![CDATA[";
	xml += std::string(std::size_t(side) * side * 2, 'A');
	xml += "]]></tiledata><collision type=\"static\">";
	for (int i = 0; i < shape.elements; ++i)
		xml += "<blocking_tiles file=\"block.txt\"/>";
	xml += "</collision></object></sceneobjects></orvlevel>";
	return xml;
}

//! Pairs of "0,0," to about `bytes`: cell 0, 0 is solid.
std::string blockingText(std::size_t bytes)
{
	std::string text;
	text.reserve(bytes);
	while (text.size() + 4 <= bytes)
		text += "0,0,";
	return text;
}

std::string levelText(const SShape& shape)
{
	if (shape.kind == ES_DEEP_SOUNDS)
		return "<orvlevel version=\"1\"><sceneobjects><object type=\"animated\" class=\"walker\">"
			   "<property name=\"image\" value=\"quiet.gani\"/></object></sceneobjects></orvlevel>";
	if (shape.kind == ES_BLOCKING_FILE || shape.kind == ES_BLOCKING_MAP)
		return blockingLevel(shape);
	std::string xml = "<orvlevel version=\"1\"><sceneobjects><object class=\"coded\">";
	const std::string file = shape.kind == ES_DEEP ? deepFolder() + "/nope.as" : std::string("nope.as");
	for (int i = 0; i < shape.elements; ++i)
		xml += "<script file=\"" + (shape.kind == ES_DISTINCT ? "nope" + std::to_string(i) + ".as" : file) + "\"/>";
	xml += "</object></sceneobjects></orvlevel>";
	return xml;
}

bench::SLoadFigures play(const SShape& shape)
{
	bench::SLoadFigures figures{{-1, -1, 0, -1}, -1};
	bench::CFreshEngine fresh("object-file-misses");
	const std::string level = levelText(shape);
	std::ofstream(fresh.folder() / "level.xml", std::ios::binary) << level;
	if (shape.kind == ES_DEEP || shape.kind == ES_DEEP_SOUNDS)
		std::filesystem::create_directories(fresh.folder() / deepFolder());
	if (shape.kind == ES_DISTINCT)
	{
		for (int i = 0; i < FILES_BESIDE; ++i)
			std::ofstream(fresh.folder() / ("here" + std::to_string(i) + ".txt"));
		// A package's folder stands as it was laid out; the bench's was
		// written a moment ago.
		std::filesystem::last_write_time(
			fresh.folder(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
	}
	if (shape.kind == ES_DEEP_SOUNDS)
	{
		std::ofstream gani(fresh.folder() / "quiet.gani", std::ios::binary);
		gani << "GANI0001\nSINGLEDIRECTION\nLOOP\nANI\n";
		for (int i = 0; i < shape.elements; ++i)
			gani << "PLAYSOUND " << deepFolder() << "/nope" << i << ".wav\n";
		gani << "none\nANIEND\n";
	}
	if (shape.kind == ES_BLOCKING_FILE || shape.kind == ES_BLOCKING_MAP)
		std::ofstream(fresh.folder() / "block.txt", std::ios::binary)
			<< (shape.kind == ES_BLOCKING_FILE ? blockingText(BLOCKING_FILE_BYTES) : std::string("0,0"));
	CGameEngine* engine = fresh.start();
	if (!engine)
		return figures;
	return bench::playLevelLoad(*engine, MOST_FRAMES);
}

} // namespace

int main(int argc, char** argv)
{
	// A sound is looked for only with an audio device: OpenAL's null one.
	setenv("ALSOFT_DRIVERS", "null", 0);
	bench::printLoadShapes(Shapes, argc > 1 ? argv[1] : "", play);
	return 0;
}
