// The worst shape of the content totals together: a game whose level shows
// eight pictures of 4096 x 1536, the largest a picture may be, at once
// (those the bound of all pictures takes fill it to just under it; the rest
// are refused), whose scripts hold arrays just under the bound of
// all scripts, whose world holds objects up to a share of its bound and
// whose animation plays a sound file just under the bound of all sounds.
// The engine draws on OpenGL in the display it is given, frame after frame,
// until no picture waits for its textures; it prints the longest frame, how many frames
// the pictures took, and the peak resident memory of the process on the
// last lines. Needs an X display and a Release build:
// `xvfb-run -a -s "-screen 0 1024x768x24" bench/bench_content_totals`.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <angelscript.h>
#include <irrlicht.h>

#include "base/ClientLimits.h"
#include "engine/CGameEngine.h"
#include "engine/EngineTeardown.h"
#include "scene/CImage.h"
#include "scene/SceneBounds.h"
#include "script/CScriptManager.h"

using namespace orv;
using Clock = std::chrono::steady_clock;

namespace {

namespace fs = std::filesystem;

const int PICTURE_WIDTH = 4096;
const int PICTURE_HEIGHT = 1536;
const int PICTURES = 8;
// Frames drawn after the last picture shows, so what follows a load counts too.
const int FRAMES_AFTER = 30;
// Ends a broken run only.
const int FRAMES_MAX = 2000;

// A run-length TGA (type 10) of one colour: a few hundred kilobytes on disk
// for a picture of 64 MiB decoded.
void writeSolidTga(const fs::path& path, int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
	std::string data(18, '\0');
	data[2] = 10;
	data[12] = char(width & 0xFF);
	data[13] = char(width >> 8);
	data[14] = char(height & 0xFF);
	data[15] = char(height >> 8);
	data[16] = 32;
	data[17] = 0x28; // top row first, eight bits of alpha
	const char packet[5] = {char(0xFF), char(b), char(g), char(r), char(0xFF)};
	long left = long(width) * height;
	data.reserve(data.size() + size_t(left / 128 + 1) * 5);
	while (left > 0)
	{
		const long run = std::min(left, 128L);
		data.push_back(char(0x80 | (run - 1)));
		data.append(packet + 1, 4);
		left -= run;
	}
	std::ofstream(path, std::ios::binary) << data;
}

// A mono 8-bit WAV of silence, `bytes` of samples.
void writeWav(const fs::path& path, irr::u32 bytes)
{
	auto u32le = [](irr::u32 v) {
		return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
	};
	std::ofstream out(path, std::ios::binary);
	out << "RIFF" << u32le(36 + bytes) << "WAVEfmt " << u32le(16) << std::string{1, 0, 1, 0} << u32le(22050)
		<< u32le(22050) << std::string{1, 0, 8, 0} << "data" << u32le(bytes);
	const std::string block(1 << 20, char(0x80));
	for (irr::u32 written = 0; written < bytes;)
	{
		const irr::u32 now = std::min<irr::u32>(bytes - written, irr::u32(block.size()));
		out.write(block.data(), now);
		written += now;
	}
}

std::string gameScript(irr::u64 scriptBytes, int worldObjects)
{
	std::string s = "array<array<uint8>> held;\nvoid main()\n{\n";
	s += "\tfor (int i = 0; i < " + std::to_string(PICTURES) + "; ++i)\n\t{\n";
	s += "\t\tStaticSceneObject@ o = cast<StaticSceneObject>(Engine.create_sceneobject(\"\", ESOT_STATIC));\n";
	s += "\t\to.Image = \"picture\" + i + \".tga\";\n";
	s += "\t\to.Position = vector3df(i * 64, 0, 10);\n\t}\n";
	s += "\tAnimatedSceneObject@ a = cast<AnimatedSceneObject>(Engine.create_sceneobject(\"\", ESOT_ANIMATED));\n";
	if (worldObjects > 0)
		s += "\ta.set_animation(\"noise.gani\");\n";
	s += "\tfor (int i = 0; i < " + std::to_string(worldObjects) + "; ++i)\n";
	s += "\t\tEngine.create_sceneobject(\"\", ESOT_DEFAULT);\n";
	const irr::u64 array = 16ull << 20;
	for (irr::u64 held = 0; held + array <= scriptBytes; held += array)
		s += "\t{ array<uint8> bytes(" + std::to_string(array) + "); held.insertLast(bytes); }\n";
	s += "}\n";
	return s;
}

long residentKiB()
{
	long pages = 0, resident = 0;
	std::ifstream("/proc/self/statm") >> pages >> resident;
	return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long peakResidentKiB()
{
	rusage usage;
	::getrusage(RUSAGE_SELF, &usage);
	return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
	// "pictures": the pictures alone, for what each costs resident.
	const bool picturesOnly = argc > 1 && std::string(argv[1]) == "pictures";
	if (!std::getenv("DISPLAY"))
	{
		std::fprintf(stderr, "No X display: run it as xvfb-run -a bench/bench_content_totals\n");
		return 1;
	}
	const SClientLimits limits;
	const fs::path folder = fs::temp_directory_path() / ("orv-content-totals-" + std::to_string(::getpid()));
	fs::create_directories(folder);
	std::ofstream(folder / "settings.ini") << "[Window]\ndriver = opengl\nwidth = 800\nheight = 600\n";
	for (int i = 0; i < PICTURES; ++i)
		writeSolidTga(folder / ("picture" + std::to_string(i) + ".tga"), PICTURE_WIDTH, PICTURE_HEIGHT,
			(unsigned char)(32 * i), 255, (unsigned char)(255 - 32 * i));
	// The sound total less its blocks, less a little.
	writeWav(folder / "noise.wav", irr::u32(limits[EL_SOUND_FILE_BYTES] - (1 << 20)));
	std::ofstream(folder / "noise.gani") << "GANI0001SPRITE 1 picture0.tga 0 0 16 16 a\nSINGLEDIRECTION\nLOOP\nANI\n"
											"1 0 0\nPLAYSOUND noise.wav 0 0\nANIEND\n";

	const fs::path previous = fs::current_path();
	SEngineLaunch launch;
	launch.programDirectory = irr::core::ustring16((folder.string() + "/").c_str()).toWCHAR_s();
	launch.limits = limits;
	CGameEngine::setLaunch(launch);
	CGameEngine* engine = CGameEngine::getInstance();
	if (!engine || !engine->init())
	{
		std::fprintf(stderr, "The engine did not start.\n");
		return 1;
	}
	engine->getDevice()->getGUIEnvironment()->clear();
	engine->setGameRunning(true);
	if (argc > 2 && std::string(argv[2]) == "nomips")
		engine->getVideoDriver()->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
	const long startedKiB = residentKiB();

	// A quarter of the world's total: objects are the frame work of another bound.
	const int worldObjects = picturesOnly ? 0 : int(limits[EL_WORLD_MEMORY_BYTES] / 4 / limits[EL_WORLD_OBJECT_BYTES]);
	const irr::u64 scriptBytes = picturesOnly ? 0 : limits[EL_SCRIPT_MEMORY_BYTES] - (48 << 20);
	AngelScript::asIScriptEngine* scripts = engine->getScriptManager()->getEngine();
	AngelScript::asIScriptModule* module = scripts->GetModule("totals", AngelScript::asGM_ALWAYS_CREATE);
	const std::string script = gameScript(scriptBytes, worldObjects);
	module->AddScriptSection("totals", script.c_str(), script.size());
	if (module->Build() < 0)
	{
		std::fprintf(stderr, "The game's script did not build.\n");
		return 1;
	}
	const Clock::time_point scriptStart = Clock::now();
	AngelScript::asIScriptContext* context = scripts->CreateContext();
	context->Prepare(module->GetFunctionByDecl("void main()"));
	const int ran = context->Execute();
	if (ran == AngelScript::asEXECUTION_EXCEPTION)
		std::printf(
			"script exception: %s (line %d)\n", context->GetExceptionString(), context->GetExceptionLineNumber());
	context->Release();
	const double scriptMs = std::chrono::duration<double, std::milli>(Clock::now() - scriptStart).count();

	double longestMs = 0;
	int longestAt = -1;
	int shownAt = -1;
	int frame = 0;
	for (; frame < FRAMES_MAX && (shownAt < 0 || frame < shownAt + FRAMES_AFTER); ++frame)
	{
		const Clock::time_point start = Clock::now();
		if (!engine->update())
			break;
		const double updateMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
		engine->render();
		const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
		if (frame < 4)
			std::printf("frame %d: %.1f ms, its update %.1f ms\n", frame, ms, updateMs);
		if (ms > longestMs)
		{
			longestMs = ms;
			longestAt = frame;
		}
		// Past the first frame, whose drawing asks for the pictures.
		if (shownAt < 0 && frame > 0 && engine->getPictureUploads().waitingCount() == 0)
			shownAt = frame;
	}
	int shown = 0;
	for (int i = 0; i < PICTURES; ++i)
	{
		CImage* image = engine->findImage(("picture" + std::to_string(i) + ".tga").c_str());
		shown += image && image->getTexture(0) ? 1 : 0;
	}
	const long loadedKiB = residentKiB();
	const irr::u64 picturesHeld = engine->getSceneBounds().Pictures.getHeld();

	std::printf("script main: %s in %.1f ms (%d objects, %llu MiB of arrays)\n",
		ran == AngelScript::asEXECUTION_FINISHED ? "finished" : "did not finish", scriptMs, worldObjects,
		(unsigned long long)(scriptBytes >> 20));
	std::printf("pictures counted: %llu MiB of %llu MiB\n", (unsigned long long)(picturesHeld >> 20),
		(unsigned long long)(limits[EL_IMAGE_MEMORY_BYTES] >> 20));
	std::printf(
		"frames: %d, no picture waits from frame %d on; %d of %d pictures shown\n", frame, shownAt, shown, PICTURES);
	std::printf("longest frame: %.1f ms (frame %d)\n", longestMs, longestAt);
	std::printf("resident before content: %.1f MiB\n", startedKiB / 1024.0);
	std::printf("resident after the frames: %.1f MiB\n", loadedKiB / 1024.0);
	std::printf("peak resident: %.1f MiB\n", peakResidentKiB() / 1024.0);

	tearDownSingletons();
	CGameEngine::setLaunch(SEngineLaunch());
	std::error_code ignored;
	fs::current_path(previous, ignored);
	fs::remove_all(folder, ignored);
	return 0;
}
