// A script that loops over a native whose work grows with content, in one
// Update every other frame (so that no three frames in a row run out of
// time): by default 1,000 reads of the tiles of a 4096 x 4096 map; with
// `strings`, 1,000 joins of a string of 8 M units to itself (32 MiB each);
// with `arrays`, 1,000 copies of an array of 8 M ints (32 MiB, its bound);
// with `search`, 1,000 searches through a string of 16 M units; with `sorts`,
// 1,000 sorts of an array of 8 M ints, each order and then the other. Prints each
// frame's time and, on its last lines, the longest frame and the peak
// resident memory. The engine runs on the null device. With `uncharged`,
// natives and allocations never look at the clock
// (EL_SCRIPT_BYTES_BETWEEN_LOOKS at its most), as before they were charged.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <ITimer.h>

#include "script/CScriptModule.h"
#include "script/bindings/ScriptMemory.h"
#include "support/FreshEngine.h"
#include "support/ProcessStatus.h"
#include "world/CTiledSceneObject.h"

using namespace orv;

namespace {

typedef std::chrono::steady_clock Clock;

const irr::u32 MAP_EDGE = 4096;
const irr::u32 MAP_ID = 500;
const int FRAMES = 16;

const char* const LOOP = "uint n = 0;\n"
						 "void Update(SceneObject@+ self, uint t)\n"
						 "{\n"
						 "  if (++n % 2 != 0) return;\n"
						 "  TiledSceneObject@ m = cast<TiledSceneObject>(Objects.get_scene_object(500));\n"
						 "  uint k = 0;\n"
						 "  for (uint i = 0; i < 1000; ++i) { array<uint8>@ a = m.Tiles; k += a.length(); }\n"
						 "}\n";

// The string is made in the first frame, which the benchmark leaves out.
const char* const STRING_LOOP = "uint n = 0;\n"
								"string s = 'x';\n"
								"void Update(SceneObject@+ self, uint t)\n"
								"{\n"
								"  if (n++ == 0) { for (int k = 0; k < 23; ++k) s = s + s; return; }\n"
								"  if (n % 2 != 0) return;\n"
								"  for (uint i = 0; i < 1000; ++i) { string j = s + s; }\n"
								"}\n";

const char* const ARRAY_LOOP = "uint n = 0;\n"
							   "array<int> a;\n"
							   "void Update(SceneObject@+ self, uint t)\n"
							   "{\n"
							   "  if (n++ == 0) { a.resize(8 << 20); return; }\n"
							   "  if (n % 2 != 0) return;\n"
							   "  for (uint i = 0; i < 1000; ++i) { array<int> b = a; }\n"
							   "}\n";

const char* const SORT_LOOP = "uint n = 0;\n"
							  "array<int> a;\n"
							  "void Update(SceneObject@+ self, uint t)\n"
							  "{\n"
							  "  if (n++ == 0) { a.resize(8 << 20); return; }\n"
							  "  if (n % 2 != 0) return;\n"
							  "  for (uint i = 0; i < 1000; ++i) { if (i % 2 == 0) a.sortDesc(); else a.sortAsc(); }\n"
							  "}\n";

const char* const SEARCH_LOOP = "uint n = 0;\n"
								"string s = 'x';\n"
								"void Update(SceneObject@+ self, uint t)\n"
								"{\n"
								"  if (n++ == 0) { for (int k = 0; k < 24; ++k) s = s + s; return; }\n"
								"  if (n % 2 != 0) return;\n"
								"  int f = 0;\n"
								"  for (uint i = 0; i < 1000; ++i) { f += s.find('y'); }\n"
								"}\n";

bool hasArgument(int argc, char** argv, const char* name)
{
	for (int i = 1; i < argc; ++i)
		if (std::strcmp(argv[i], name) == 0)
			return true;
	return false;
}

} // namespace

int main(int argc, char** argv)
{
	setenv("ALSOFT_DRIVERS", "null", 0);
	bench::CFreshEngine fresh("costly");
	SClientLimits limits;
	if (hasArgument(argc, argv, "uncharged"))
		limits.set(EL_SCRIPT_BYTES_BETWEEN_LOOKS, UINT64_MAX);
	CGameEngine* engine = fresh.start(limits);
	if (!engine)
	{
		std::fprintf(stderr, "bench_script_costly: the engine did not start\n");
		return 1;
	}
	CSceneObject* map = engine->createSceneObject(MAP_ID, ESOT_TILED, "");
	// Two bytes a tile: 32 MiB, the most a map holds.
	static_cast<CTiledSceneObject*>(map)->setMapSize(MAP_EDGE, MAP_EDGE);
	static_cast<CTiledSceneObject*>(map)->setTiles(std::vector<irr::u8>(std::size_t(MAP_EDGE) * MAP_EDGE * 2, 1));
	std::printf("map of %u x %u tiles: %zu bytes of tiles\n", MAP_EDGE, MAP_EDGE,
		static_cast<CTiledSceneObject*>(map)->getTiles().size());
	engine->setGameRunning(true);
	const char* loop = hasArgument(argc, argv, "strings") ? STRING_LOOP
		: hasArgument(argc, argv, "arrays")               ? ARRAY_LOOP
		: hasArgument(argc, argv, "search")               ? SEARCH_LOOP
		: hasArgument(argc, argv, "sorts")                ? SORT_LOOP
														  : LOOP;
	const bool madeFirst = loop != LOOP;
	engine->getClientModule()->load(loop, "main");
	double longest = 0.0;
	for (int frame = 0; frame < FRAMES + (madeFirst ? 1 : 0); ++frame)
	{
		engine->setLastFrameTime(engine->getDevice()->getTimer()->getTime() - 20);
		const Clock::time_point start = Clock::now();
		engine->update();
		const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
		if (!madeFirst || frame > 0)
			longest = std::max(longest, ms);
		std::printf(
			"frame %d: %.0f ms, scripts hold %.1f MiB\n", frame + 1, ms, script::scriptMemoryInUse() / 1048576.0);
	}
	std::printf("longest frame: %.0f ms\n", longest);
	std::printf("peak RSS: %.0f MiB\n", bench::statusKiB("VmHWM:") / 1024.0);
	return 0;
}
