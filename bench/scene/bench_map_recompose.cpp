// Tile maps composed again, priced by the pixels of the map alone: a map of
// one tile of one pixel costs the maps' budget one pixel, yet every
// composition decodes its tileset from its file anew. The client's Update
// makes `maps` such maps on one tileset of noise as large as a picture may
// be (4096 x 1536 PNG), and from frame 10 on sets each map's tile size to
// what it is, every frame: a call that costs the script nothing. Every frame
// goes through the engine's own update and render; prints the longest frame
// of the first ten (the loading) and of the rest, and the peak resident
// memory (VmHWM). The tiles are given through set_Tiles: assigned to the
// property (`m.Tiles = ...`), the array is copied into the one get_Tiles
// returned and the map keeps none.
// Needs an X display and a Release build:
// `xvfb-run -a bench/bench_map_recompose [opengl|software] [maps] [cells]`;
// with `cells` each map is 4096 x 1536 tiles: composing costs a copy a tile.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include <irrlicht.h>

#include "engine/CGameEngine.h"
#include "script/CScriptModule.h"
#include "world/CObjectManager.h"

#include "support/FreshEngine.h"
#include "support/NoAudioDevice.h"
#include "support/NoisePng.h"

using namespace orv;

namespace {

const irr::u32 WIDTH = 4096;
const irr::u32 HEIGHT = 1536;
const int LOADING_FRAMES = 10;
const int FRAMES = 30;

typedef std::chrono::steady_clock Clock;

std::string clientScript(int maps, int columns, int rows)
{
	return "array<TiledSceneObject@> maps;\nint frames = 0;\n"
		   "void Update(SceneObject@+ self, uint t)\n{\n"
		   "\tif (frames++ == 0)\n"
		   "\t\tfor (int i = 0; i < " +
		std::to_string(maps) +
		"; ++i)\n\t\t{\n"
		"\t\t\tTiledSceneObject@ m = cast<TiledSceneObject>(Engine.create_sceneobject(\"\", ESOT_TILED));\n"
		"\t\t\tm.Tileset_Tile_Dimension = dimension2di(1, 1);\n"
		"\t\t\tm.Tile_Dimension = dimension2di(" +
		std::to_string(columns) + ", " + std::to_string(rows) +
		");\n"
		"\t\t\tm.set_Tiles(array<uint8>(" +
		std::to_string(2 * columns * rows) +
		", 0));\n"
		"\t\t\tm.Tileset = \"tiles.png\";\n"
		"\t\t\tmaps.insertLast(m);\n\t\t}\n"
		"\tif (frames > " +
		std::to_string(LOADING_FRAMES) +
		")\n"
		"\t\tfor (uint i = 0; i < maps.length(); ++i)\n"
		"\t\t\tmaps[i].Tileset_Tile_Dimension = dimension2di(1, 1);\n}\n";
}

} // namespace

int main(int argc, char** argv)
{
	const std::string driverName = argc > 1 ? argv[1] : "opengl";
	const int maps = argc > 2 ? std::atoi(argv[2]) : 8;
	// `cells`: one map of 4096 x 1536 tiles of one pixel instead.
	const bool cells = argc > 3 && std::string(argv[3]) == "cells";
	const int columns = cells ? int(WIDTH) : 1, rows = cells ? int(HEIGHT) : 1;
	if (!std::getenv("DISPLAY"))
	{
		std::fprintf(stderr, "No X display: run it as xvfb-run -a bench/bench_map_recompose\n");
		return 1;
	}
	bench::withoutAudioDevice();
	bench::CFreshEngine fresh("map-recompose");
	CGameEngine* engine = fresh.startInWindow(driverName);
	if (!engine)
	{
		std::fprintf(stderr, "The engine did not start.\n");
		return 1;
	}
	engine->getDevice()->getGUIEnvironment()->clear();
	std::printf("driver: %ls; %d maps of %d x %d tiles of one pixel on a tileset of %u x %u\n",
		engine->getVideoDriver()->getName(), maps, columns, rows, WIDTH, HEIGHT);
	if (!bench::writeNoisePng(
			engine->getVideoDriver(), fresh.folder() / "tiles.png", irr::core::dimension2du(WIDTH, HEIGHT), 7))
	{
		std::fprintf(stderr, "The tileset was not written.\n");
		return 1;
	}

	engine->getClientModule()->load(clientScript(maps, columns, rows).c_str(), "main");
	engine->setGameRunning(true);
	double loading = 0, after = 0;
	for (int frame = 0; frame < FRAMES; ++frame)
	{
		const Clock::time_point start = Clock::now();
		if (!engine->update())
			break;
		engine->render();
		const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
		std::printf("frame %d: %.1f ms\n", frame, ms);
		(frame < LOADING_FRAMES ? loading : after) = std::max(frame < LOADING_FRAMES ? loading : after, ms);
	}
	std::printf("objects: %zu, maps composed: %llu\n", CObjectManager::getInstance()->getSceneObjects().size(),
		static_cast<unsigned long long>(engine->getSceneBounds().TiledMaps.countRebuilds()));
	rusage usage;
	::getrusage(RUSAGE_SELF, &usage);
	std::printf("longest frame of the loading: %.1f ms\n", loading);
	std::printf("longest frame after it: %.1f ms\n", after);
	std::printf("peak resident (VmHWM): %.1f MiB\n", usage.ru_maxrss / 1024.0);
	return 0;
}
