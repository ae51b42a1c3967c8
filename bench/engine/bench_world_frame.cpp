// A frame of a busy world through the engine's own update: 10,000 scene
// objects with dynamic bodies whose class has an empty Update. The frame
// delivers the callbacks, steps the world once and syncs every object and
// its node; it is set against the floor no client can beat, Box2D's Step of
// the same world alone plus the bare Prepare/Execute of as many script
// calls as the frame made. Prints the figures and their ratio.
//
// The engine runs on the null device in a folder of its own, offline, with
// its virtual timer stopped and moved on by 17 ms before every frame and the
// physics accumulator emptied, so that every frame takes exactly one step.
//
// Then, each in a process of its own, a level of 65,532 static objects (as
// many as the world takes), each with a picture, loaded through the level
// loader and played frame after frame, update and render: nothing moves, and
// a few hundred of them are on screen, or all of them. Prints the longest
// and mean frame and the peak resident memory (VmHWM).
// With an X display (`xvfb-run -a bench/bench_world_frame`) it draws through
// OpenGL (Mesa's); without one, on the null driver. `statics` as the only
// argument runs these levels alone, `grid` or `in-view` one of them, and
// `largest-in-view` the level in view with the largest picture for every
// object, drawn by the software renderer, which cuts it in pieces
// (`largest-in-view busy`: with the client's Update spinning within the
// scripts' time every frame; `largest-in-view busy-map`: and changing a tile
// map of 4096 x 1536 one-pixel tiles on the same picture every frame, so
// that it is composed and uploaded again whenever the frame lets it).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <angelscript.h>
#include <box2d/box2d.h>
#include <ILogger.h>
#include <ITimer.h>
#include <IrrlichtDevice.h>

#include "engine/CGameEngine.h"
#include "engine/EngineTeardown.h"
#include "level/CLevelLoader.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "script/ScriptCallbacks.h"
#include "world/CObjectClass.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"

#include "support/InChild.h"
#include "support/NoAudioDevice.h"
#include "support/ProcessStatus.h"

using namespace orv;
using namespace AngelScript;
namespace fs = std::filesystem;

namespace {

const irr::u32 OBJECT_COUNT = 10000;
const int MEASURED_FRAMES = 420;
const double TARGET_RATIO = 1.2;
const irr::u32 FRAME_MS = 17;
const char* const EMPTY_UPDATE = "void Update(SceneObject@+ self, uint timeMS) {}";
const char* const UPDATE_DECL = "void Update(SceneObject@+ self, uint timeMS)";

typedef std::chrono::steady_clock Clock;

double millisecondsSince(Clock::time_point start)
{
	return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

struct SWorldBench
{
	fs::path folder;
	fs::path previousDirectory;
	CGameEngine* engine = nullptr;
	irr::ITimer* timer = nullptr;
	CPhysicsManager* physics = nullptr;
	asIScriptFunction* update = nullptr;
	std::vector<CSceneObject*> objects;
	irr::u32 callsPerFrame = 0;

	bool start()
	{
		std::random_device random;
		folder = fs::temp_directory_path() / ("orv-bench-world-" + std::to_string(random()));
		fs::create_directories(folder);
		previousDirectory = fs::current_path();

		SEngineLaunch launch;
		launch.programDirectory = irr::core::ustring16((folder.string() + "/").c_str()).toWCHAR_s();
		launch.nullDevice = true;
		// The game's time moves only as the bench sets the device's timer.
		launch.clock = [] { return 0u; };
		CGameEngine::setLaunch(launch);
		engine = CGameEngine::getInstance();
		if (!engine || !engine->init())
			return false;
		engine->setGameRunning(true);
		timer = engine->getDevice()->getTimer();
		timer->stop();

		CObjectClass* blank = CObjectManager::getInstance()->findObjectClass("blank");
		if (!blank || !blank->getModule())
			return false;
		blank->getModule()->load(EMPTY_UPDATE, "main");
		update = blank->getModule()->getEngineModule()->GetFunctionByDecl(UPDATE_DECL);
		if (!update)
			return false;

		physics = CPhysicsManager::getInstance();
		physics->setGravity(irr::core::vector2df(0.0f, 10.0f));
		// A loose grid falling under gravity: every body awake, few touching.
		for (irr::u32 i = 0; i < OBJECT_COUNT; ++i)
		{
			CSceneObject* object = engine->createSceneObject(i + 1, 1, "");
			if (!object)
				return false;
			object->Physics.addCollisionCircle(0.4f, irr::core::vector2df(0, 0));
			object->Physics.setType(EBT_DYNAMIC);
			object->setPosition(
				irr::core::vector3df(static_cast<float>(i % 100) * 32.0f, static_cast<float>(i / 100) * 32.0f, 0.0f));
			CSceneObject::syncFromBody(object);
			object->getChangedEngineAttributes().clear();
			objects.push_back(object);
		}
		// As in a game, one of them is the player.
		engine->setPlayerObject(objects.front());

		// The frame's queue holds one Update record and Update is called once
		// more directly, through the class's binding and the object's own.
		for (CSceneObject* object : objects)
		{
			if (object->getObjectClass()->getModule()->getCallbackId(script::ESC_UPDATE) != asNO_FUNCTION)
				callsPerFrame += 2;
			if (object->getModule() && object->getModule()->getCallbackId(script::ESC_UPDATE) != asNO_FUNCTION)
				callsPerFrame += 2;
		}
		return true;
	}

	void stop()
	{
		objects.clear();
		tearDownSingletons();
		CGameEngine::setLaunch(SEngineLaunch());
		std::error_code ignored;
		fs::current_path(previousDirectory, ignored);
		fs::remove_all(folder, ignored);
	}

	void prepareFrame()
	{
		timer->setTime(timer->getTime() + FRAME_MS);
		physics->setAccumulator(0.0f);
	}

	double engineFrame()
	{
		prepareFrame();
		const Clock::time_point start = Clock::now();
		engine->update();
		return millisecondsSince(start);
	}

	double box2dStep()
	{
		const Clock::time_point start = Clock::now();
		physics->getWorld()->Step(CPhysicsManager::STEP_SECONDS, 10, 10);
		return millisecondsSince(start);
	}

	double barePrepareExecute(asIScriptContext* context)
	{
		const Clock::time_point start = Clock::now();
		const irr::u32 perObject = callsPerFrame / OBJECT_COUNT;
		for (CSceneObject* object : objects)
			for (irr::u32 call = 0; call < perObject; ++call)
			{
				context->Prepare(update);
				context->SetArgObject(0, object);
				context->SetArgDWord(1, FRAME_MS);
				context->Execute();
			}
		return millisecondsSince(start);
	}
};

// The level of static objects: as many as the world takes (the level asks
// for the 65,532 an earlier bound allowed), one small picture for all; laid
// out as a grid far larger than the window, or piled inside the window so
// that every one is drawn.
const irr::u32 STATIC_OBJECTS = 65532;
const irr::u32 STATIC_COLUMNS = 256;
const irr::u32 STATIC_SPACING = 32;
const irr::u32 IN_VIEW_COLUMNS = 24;
const irr::u32 IN_VIEW_ROWS = 18;
const int STATIC_WARM_UP_FRAMES = 10;
const int STATIC_MEASURED_FRAMES = 60;

struct SStaticFigures
{
	double longestMs = -1.0;
	double meanMs = -1.0;
	long peakKiB = -1;
	irr::u32 objects = 0;
	bool drawn = false;
};

// The largest picture the client takes; on the software renderer it comes
// in pieces, a quad each.
const int LARGEST_WIDTH = 4096;
const int LARGEST_HEIGHT = 1536;

// An uncompressed 32-bit TGA, opaque, in two colours.
std::string pictureFile(int width = 32, int height = 32)
{
	std::string file(18, '\0');
	file[2] = 2;
	file[12] = static_cast<char>(width & 0xFF);
	file[13] = static_cast<char>(width >> 8);
	file[14] = static_cast<char>(height & 0xFF);
	file[15] = static_cast<char>(height >> 8);
	file[16] = 32;
	file[17] = 0x28;
	file.reserve(file.size() + std::size_t(width) * std::size_t(height) * 4);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			const bool light = ((x / 8) + (y / 8)) % 2 == 0;
			file += static_cast<char>(light ? 0xC0 : 0x40);
			file += static_cast<char>(0x80);
			file += static_cast<char>(light ? 0x40 : 0xC0);
			file += static_cast<char>(0xFF);
		}
	return file;
}

std::string staticLevel(bool inView, irr::u32 objects)
{
	std::string text = "<?xml version=\"1.0\"?>\n<orvlevel version=\"1\">\n<sceneobjects>\n";
	for (irr::u32 i = 0; i < objects; ++i)
	{
		// In view: around the camera, which looks at the origin.
		const int x = inView ? int(i % IN_VIEW_COLUMNS * STATIC_SPACING) - 384
							 : int(i % STATIC_COLUMNS * STATIC_SPACING);
		const int y = inView ? int(i / IN_VIEW_COLUMNS % IN_VIEW_ROWS * STATIC_SPACING) - 272
							 : int(i / STATIC_COLUMNS * STATIC_SPACING);
		text += "<object type=\"static\" class=\"blank\"><property name=\"x\" type=\"float\" value=\"" +
			std::to_string(x) + "\"/><property name=\"y\" type=\"float\" value=\"" + std::to_string(y) +
			"\"/><property name=\"image\" type=\"string\" value=\"tile.tga\"/></object>\n";
	}
	return text + "</sceneobjects>\n</orvlevel>\n";
}

// The client's Update spins just within the scripts' time every frame: a
// run cut short halves the next frame's spin, each finished one grows it
// by an eighth.
const char* const BUSY_CLIENT = "bool finished = true;\nint spins = 1000000;\n"
								"void Update(SceneObject@+ self, uint t)\n{\n"
								"\tspins = finished ? spins + spins / 8 : spins / 2;\n\tfinished = false;\n"
								"\tint spin = 0;\n\tfor (int i = 0; i < spins; ++i) { spin++; }\n"
								"\tfinished = true;\n}\n";

// A tile map as large as a picture may be, of one-pixel tiles of the
// level's picture, changed every frame before the same spin. Its level
// leaves the world memory for its tiles (12 MiB, 1,536 objects' worth).
const irr::u32 MAP_LEVEL_OBJECTS = 47500;
const char* const BUSY_MAP_CLIENT = "bool finished = true;\nint spins = 1000000;\nTiledSceneObject@ map;\n"
									"void Update(SceneObject@+ self, uint t)\n{\n"
									"\tif (map is null)\n\t{\n"
									"\t\t@map = cast<TiledSceneObject>(Engine.create_sceneobject(\"\", ESOT_TILED));\n"
									"\t\tmap.Tileset_Tile_Dimension = dimension2di(1, 1);\n"
									"\t\tmap.Tile_Dimension = dimension2di(4096, 1536);\n"
									"\t\tmap.set_Tiles(array<uint8>(2 * 4096 * 1536, 0));\n"
									"\t\tmap.Tileset = \"tile.tga\";\n\t}\n"
									"\telse\n\t\tmap.Tileset_Tile_Dimension = dimension2di(1, 1);\n"
									"\tspins = finished ? spins + spins / 8 : spins / 2;\n\tfinished = false;\n"
									"\tint spin = 0;\n\tfor (int i = 0; i < spins; ++i) { spin++; }\n"
									"\tfinished = true;\n}\n";

// Once, a level of objects whose own Created calls run until their time is
// gone: they wait, and each is a unit that crosses a later frame's work by a
// whole script run.
const char* const BUSY_CREATED_CLIENT = "bool loaded = false;\nvoid Update(SceneObject@+ self, uint t)\n{\n"
										"\tif (!loaded)\n\t\tEngine.load_level(\"endless.xml\");\n"
										"\tloaded = true;\n}\n";
const int ENDLESS_CREATED = STATIC_WARM_UP_FRAMES + STATIC_MEASURED_FRAMES;

SStaticFigures playStaticLevel(bool inView, bool largestOnSoftware, const char* client)
{
	SStaticFigures figures;
	std::random_device random;
	const fs::path folder = fs::temp_directory_path() / ("orv-bench-statics-" + std::to_string(random()));
	fs::create_directories(folder);
	std::ofstream(folder / "tile.tga", std::ios::binary)
		<< (largestOnSoftware ? pictureFile(LARGEST_WIDTH, LARGEST_HEIGHT) : pictureFile());
	if (largestOnSoftware)
		std::ofstream(folder / "settings.ini", std::ios::binary)
			<< "[Window]\ndriver = software\nwidth = 800\nheight = 600\n";
	std::ofstream(folder / "level.xml", std::ios::binary) << staticLevel(
		inView, client == BUSY_MAP_CLIENT || client == BUSY_CREATED_CLIENT ? MAP_LEVEL_OBJECTS : STATIC_OBJECTS);
	std::string endless = "<orvlevel version=\"1\"><sceneobjects>";
	for (int i = 0; i < ENDLESS_CREATED; ++i)
		endless += "<object><script file=\"endless.as\"/></object>";
	std::ofstream(folder / "endless.xml", std::ios::binary) << endless + "</sceneobjects></orvlevel>";
	std::ofstream(folder / "endless.as", std::ios::binary) << "void Created(SceneObject@+ self) { while (true) {} }\n";

	SEngineLaunch launch;
	launch.programDirectory = irr::core::ustring16((folder.string() + "/").c_str()).toWCHAR_s();
	figures.drawn = std::getenv("DISPLAY") != nullptr;
	launch.nullDevice = !figures.drawn;
	CGameEngine::setLaunch(launch);
	CGameEngine* engine = CGameEngine::getInstance();
	if (engine && engine->init())
	{
		engine->getDevice()->getLogger()->setLogLevel(irr::ELL_NONE);
		engine->setGameRunning(true);
		if (client)
			engine->getClientModule()->load(client, "main");
		CLevelLoader::getInstance()->loadLevel(engine->getDevice(), engine->getWorld(), "level.xml");
		figures.objects = static_cast<irr::u32>(CObjectManager::getInstance()->getSceneObjects().size());
		std::vector<double> frames;
		for (int i = 0; i < STATIC_WARM_UP_FRAMES + STATIC_MEASURED_FRAMES; ++i)
		{
			const Clock::time_point start = Clock::now();
			engine->update();
			engine->render();
			if (i >= STATIC_WARM_UP_FRAMES)
				frames.push_back(millisecondsSince(start));
		}
		figures.longestMs = *std::max_element(frames.begin(), frames.end());
		double sum = 0.0;
		for (double frame : frames)
			sum += frame;
		figures.meanMs = sum / static_cast<double>(frames.size());
		figures.peakKiB = bench::statusKiB("VmHWM:");
	}
	tearDownSingletons();
	CGameEngine::setLaunch(SEngineLaunch());
	std::error_code ignored;
	fs::remove_all(folder, ignored);
	return figures;
}

// `client`: the client's script, if any, and what it does.
void reportStaticLevel(
	bool inView, bool largestOnSoftware = false, const char* client = nullptr, const char* clientDoes = "")
{
	int status = 0;
	std::fflush(stdout);
	const SStaticFigures figures = bench::inChild(
		[inView, largestOnSoftware, client] { return playStaticLevel(inView, largestOnSoftware, client); },
		SStaticFigures(), &status);
	if (figures.longestMs < 0.0)
		std::printf("the level did not play (the engine did not start, or wait status %d)\n", status);
	std::printf("level of %u static objects with %s each, %s (%s), nothing moving%s:\n", figures.objects,
		largestOnSoftware ? "the largest picture" : "a picture",
		inView ? "all in view" : "a grid far larger than the window",
		!figures.drawn          ? "null driver"
			: largestOnSoftware ? "drawn by the software renderer"
								: "drawn through OpenGL",
		clientDoes);
	std::printf(
		"longest frame (update and render):        %8.3f ms  (of %d)\n", figures.longestMs, STATIC_MEASURED_FRAMES);
	std::printf("mean frame:                               %8.3f ms\n", figures.meanMs);
	std::printf("peak resident memory (VmHWM):             %8.1f MiB\n", static_cast<double>(figures.peakKiB) / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
	bench::withoutAudioDevice();
	if (argc == 2 && std::strcmp(argv[1], "statics") == 0)
	{
		reportStaticLevel(false);
		reportStaticLevel(true);
		return 0;
	}
	if (argc >= 2 && std::strcmp(argv[1], "largest-in-view") == 0)
	{
		struct SClientMode
		{
			const char* name;
			const char* script;
			const char* does;
		} const modes[] = {
			{"busy", BUSY_CLIENT, ", the client's Update spinning within the scripts' time"},
			{"busy-map", BUSY_MAP_CLIENT,
				", the client's Update changing a tile map of the picture's size in one-pixel tiles and spinning "
				"within the scripts' time"},
			{"busy-created", BUSY_CREATED_CLIENT,
				", the client's Update loading objects whose Created calls run out their time, one a frame"},
		};
		const SClientMode* mode = nullptr;
		for (const SClientMode& each : modes)
			if (argc == 3 && std::strcmp(argv[2], each.name) == 0)
				mode = &each;
		reportStaticLevel(true, true, mode ? mode->script : nullptr, mode ? mode->does : "");
		return 0;
	}
	if (argc == 2 && (std::strcmp(argv[1], "grid") == 0 || std::strcmp(argv[1], "in-view") == 0))
	{
		reportStaticLevel(std::strcmp(argv[1], "in-view") == 0);
		return 0;
	}
	SWorldBench bench;
	if (!bench.start())
	{
		std::fprintf(stderr, "the world could not be set up\n");
		bench.stop();
		return 1;
	}
	asIScriptContext* context = bench.engine->getScriptManager()->getEngine()->CreateContext();

	// Untimed first: caches and allocators settle, and the bodies fall fast
	// enough to leave their fat boxes at every step, as they will in every
	// measured one.
	for (int i = 0; i < 40; ++i)
	{
		bench.engineFrame();
		bench.box2dStep();
		bench.barePrepareExecute(context);
	}

	// Side by side, frame after frame: a busy moment of the machine and a
	// world that changes as it falls affect all three alike.
	std::vector<double> frames, steps, calls;
	for (int i = 0; i < MEASURED_FRAMES; ++i)
	{
		frames.push_back(bench.engineFrame());
		steps.push_back(bench.box2dStep());
		calls.push_back(bench.barePrepareExecute(context));
	}
	context->Release();

	const double frame = median(frames);
	const double step = median(steps);
	const double bare = median(calls);
	const double floor = step + bare;
	const double ratio = frame / floor;
	std::printf("world of %u scene objects with dynamic bodies, empty Update in their class\n", OBJECT_COUNT);
	std::printf("script calls per frame:                   %u\n", bench.callsPerFrame);
	std::printf("engine frame (deliver, step, sync):       %8.3f ms  (median of %zu)\n", frame, frames.size());
	std::printf("Box2D Step of the same world alone:       %8.3f ms\n", step);
	std::printf("bare Prepare/Execute of the same calls:   %8.3f ms\n", bare);
	std::printf("floor (step + bare calls):                %8.3f ms\n", floor);
	std::printf("ratio frame / floor:                      %8.3f   (target <= %.3f: %s)\n", ratio, TARGET_RATIO,
		ratio <= TARGET_RATIO ? "met" : "missed");

	bench.stop();
	reportStaticLevel(false);
	reportStaticLevel(true);
	return 0;
}
