// A level object that names one file again and again: every
// `<script file="..."/>` and every `<tiledata file="..."/>` of an object is
// read whole where it stands, in the object's one unit of the frame's work,
// however often the object names the same file. Every piece is within the
// documented bounds: an object holds up to 262,144 elements and texts, a
// script file of an object may be 160 KiB (a larger one is refused), a text
// level 16 MiB, an entry of a zip package 256 MiB unpacked, and the level's
// own text is a few megabytes of the 64 MiB one load reads.
//
// Shapes:
//   maps         a tiled object with `<tiledata file="map.txt"/>` 64 times;
//                map.txt is a text level of 16 MiB of board lines (a
//                folder package).
//   scripts      an object with `<script file="code.as"/>` 65,536 times;
//                code.as is 160 KiB of comments, which build (the builds
//                past the 32 MiB that may wait are refused with one line).
//   tiny scripts the same 262,000 times with one line of comment: each
//                read costs its opening.
//   zip scripts  a zip package whose object names `<script file="big.as"/>`
//                8 times; big.as is an entry of 256 MiB of spaces (260 KB
//                packed), unpacked whole each time it is opened before its
//                size refuses it.
// Read in the object's unit, they made frames of 2.9-8.9 s; what an
// object's files read now counts against the 64 MiB one load reads, and a
// refused file changes nothing of the object's callbacks.
// The client script loads the level at its tenth frame, mid-game. Printed
// per shape: the longest frame before, during and after the load, with the
// peak resident memory (VmHWM) on the last line. A word of a shape's name
// runs it alone.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <IFileArchive.h>
#include <IFileSystem.h>
#include <zip.h>

#include "engine/CGameEngine.h"
#include "frontend/PackageArchive.h"
#include "script/CScriptModule.h"
#include "world/CObjectManager.h"

#include "support/FreshEngine.h"
#include "support/InChild.h"
#include "support/MidgameLoadFrames.h"
#include "support/NoAudioDevice.h"
#include "support/ProcessStatus.h"

using namespace orv;

namespace {

const int MOST_FRAMES = 4000;
const std::size_t SCRIPT_FILE_BYTES = 160 * 1024;
const std::size_t MAP_FILE_BYTES = (std::size_t(16) << 20) - 4096;
const std::size_t ZIP_ENTRY_BYTES = std::size_t(256) << 20;

enum EShape
{
	ES_MAPS,
	ES_SCRIPTS,
	ES_TINY_SCRIPTS,
	ES_ZIP_SCRIPTS
};

struct SShape
{
	const char* name;
	EShape kind;
	int elements;
};

const SShape Shapes[] = {
	{"maps", ES_MAPS, 64},
	{"scripts", ES_SCRIPTS, 65536},
	{"tiny scripts", ES_TINY_SCRIPTS, 262000},
	{"zip scripts", ES_ZIP_SCRIPTS, 8},
};

std::string levelText(const SShape& shape)
{
	std::string xml = "<orvlevel version=\"1\"><sceneobjects>";
	if (shape.kind == ES_MAPS)
	{
		xml += "<object type=\"tiled\" class=\"map\">";
		for (int i = 0; i < shape.elements; ++i)
			xml += "<tiledata file=\"map.txt\"/>";
	}
	else
	{
		xml += "<object class=\"coded\">";
		const char* file = shape.kind == ES_ZIP_SCRIPTS ? "big.as" : "code.as";
		for (int i = 0; i < shape.elements; ++i)
			xml += std::string("<script file=\"") + file + "\"/>";
	}
	xml += "</object></sceneobjects></orvlevel>";
	return xml;
}

//! A text level of board lines, each placing 64 tiles, to about `bytes`.
std::string mapText(std::size_t bytes)
{
	std::string line = "BOARD 0 0 64 0 ";
	for (int i = 0; i < 64; ++i)
		line += "Ab";
	line += "\n";
	std::string text = "GLEVNW01\n";
	text.reserve(bytes);
	while (text.size() + line.size() <= bytes)
		text += line;
	return text;
}

//! Comment lines to `bytes`.
std::string codeText(std::size_t bytes)
{
	const std::string line = "// " + std::string(76, 'c') + "\n";
	std::string text;
	text.reserve(bytes);
	while (text.size() + line.size() <= bytes)
		text += line;
	return text;
}

bool writeZip(const std::string& path, const std::string& level)
{
	int error = 0;
	zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
	if (!archive)
		return false;
	static std::string big;
	big.assign(ZIP_ENTRY_BYTES, ' ');
	static std::string levelBytes;
	levelBytes = level;
	zip_source_t* levelSource = zip_source_buffer(archive, levelBytes.data(), levelBytes.size(), 0);
	zip_source_t* bigSource = zip_source_buffer(archive, big.data(), big.size(), 0);
	const zip_int64_t levelIndex = zip_file_add(archive, "level.xml", levelSource, ZIP_FL_OVERWRITE);
	const zip_int64_t bigIndex = zip_file_add(archive, "big.as", bigSource, ZIP_FL_OVERWRITE);
	zip_set_file_compression(archive, static_cast<zip_uint64_t>(bigIndex), ZIP_CM_DEFLATE, 9);
	const bool ok = levelIndex >= 0 && bigIndex >= 0 && zip_close(archive) == 0;
	big.clear();
	big.shrink_to_fit();
	return ok;
}

bench::SLoadFigures play(const SShape& shape)
{
	bench::SLoadFigures figures{{-1, -1, 0, -1}, -1};
	bench::CFreshEngine fresh("object-file-rereads");
	const std::string level = levelText(shape);
	if (shape.kind == ES_ZIP_SCRIPTS)
	{
		if (!writeZip((fresh.folder() / "pack.zip").string(), level))
			return figures;
	}
	else
	{
		std::ofstream(fresh.folder() / "level.xml", std::ios::binary) << level;
		if (shape.kind == ES_MAPS)
			std::ofstream(fresh.folder() / "map.txt", std::ios::binary) << mapText(MAP_FILE_BYTES);
		else
			std::ofstream(fresh.folder() / "code.as", std::ios::binary)
				<< codeText(shape.kind == ES_TINY_SCRIPTS ? 80 : SCRIPT_FILE_BYTES);
	}
	CGameEngine* engine = fresh.start();
	if (!engine)
		return figures;
	if (shape.kind == ES_ZIP_SCRIPTS)
	{
		irr::io::IFileSystem* fileSystem = engine->getDevice()->getFileSystem();
		const char* refusal = nullptr;
		irr::io::IFileArchive* archive = openPackageArchive(
			fileSystem, (fresh.folder() / "pack.zip").string().c_str(), false, engine->getLimits(), refusal);
		if (!archive || !fileSystem->addFileArchive(archive))
		{
			std::printf("%s: the zip package did not mount (%s)\n", shape.name, refusal ? refusal : "");
			return figures;
		}
	}
	return bench::playLevelLoad(*engine, MOST_FRAMES);
}

} // namespace

int main(int argc, char** argv)
{
	bench::withoutAudioDevice();
	bench::printLoadShapes(Shapes, argc > 1 ? argv[1] : "", play);
	return 0;
}
