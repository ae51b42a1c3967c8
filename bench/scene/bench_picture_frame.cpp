// Pictures against the frame's budget. First one picture of noise (PNG,
// the dearest decoder per pixel), 4096 pixels wide and as high as the
// picture's bound lets it, is decoded, then uploaded, on the driver named. Then the worst shape: the
// client's Update asks, in one frame, pictures up to the bound of all
// pictures, half of them for GUI images (which want their textures at
// once) and half for scene objects, and spends the frame's script budget in
// every frame. Frames go until no picture waits, and 60 more; prints the
// longest frame and the peak resident memory (VmHWM) on the last lines.
// Needs an X display and a Release build:
// `xvfb-run -a -s "-screen 0 1024x768x24" bench/bench_picture_frame [opengl|software]`.

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <irrlicht.h>

#include "base/ClientLimits.h"
#include "engine/CGameEngine.h"
#include "engine/EngineTeardown.h"
#include "scene/CImage.h"
#include "scene/CStaticImage.h"
#include "scene/SceneBounds.h"
#include "script/CScriptModule.h"
#include "support/NoisePng.h"

using namespace orv;
using Clock = std::chrono::steady_clock;

namespace {

namespace fs = std::filesystem;

const irr::u32 WIDTH = 4096;
// Frames drawn after the last picture shows.
const int FRAMES_AFTER = 60;
// Ends a broken run only.
const int FRAMES_MAX = 3000;

double msSince(Clock::time_point start)
{
	return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The thread's processor time: what a step costs on a machine that others
// do not load (the driver's own threads left out).
double threadCpuMs()
{
	timespec now{};
	::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The client's Update: the pictures asked in its first frame, those of
// scene objects first (they wait) and then those of GUI images; in every
// frame a spin just within the scripts' time: a run cut short halves the
// next frame's spin, and each finished run grows it by an eighth.
std::string clientScript(int pictures)
{
	std::string s = "bool asked = false;\nbool finished = true;\nint spins = 1000000;\narray<GUIImage@> shown;\n";
	s += "void Update(SceneObject@+ self, uint t)\n{\n";
	s += "\tspins = finished ? spins + spins / 8 : spins / 2;\n\tfinished = false;\n";
	s += "\tif (!asked)\n\t{\n\t\tasked = true;\n";
	s += "\t\tfor (int i = 1; i < " + std::to_string(pictures) + "; i += 2)\n\t\t{\n";
	s += "\t\t\tStaticSceneObject@ o = cast<StaticSceneObject>(Engine.create_sceneobject(\"\", ESOT_STATIC));\n";
	s += "\t\t\to.Image = \"big\" + i + \".png\";\n\t\t}\n";
	s += "\t\tfor (int i = 0; i < " + std::to_string(pictures) + "; i += 2)\n";
	s += "\t\t\tshown.insertLast(GUI.create_image(\"big\" + i + \".png\", vector2di(i, 0)));\n\t}\n";
	s += "\tint spin = 0;\n\tfor (int i = 0; i < spins; ++i) { spin++; }\n\tfinished = true;\n}\n";
	return s;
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
	const std::string driverName = argc > 1 ? argv[1] : "opengl";
	if (!std::getenv("DISPLAY"))
	{
		std::fprintf(stderr, "No X display: run it as xvfb-run -a bench/bench_picture_frame\n");
		return 1;
	}
	const SClientLimits limits;
	// As many as the bound of all pictures holds at what each holds resident.
	// An optional second argument gives the height (4096 for the bound before it was lowered).
	const irr::u32 height = argc > 2 ? irr::u32(std::atoi(argv[2])) : irr::u32(limits[EL_IMAGE_BYTES] / 4 / WIDTH);
	const irr::u64 held = irr::u64(WIDTH) * height * 4 * limits[EL_PICTURE_RESIDENT_PERCENT] / 100;
	const int pictures = int(limits[EL_IMAGE_MEMORY_BYTES] / held);
	const fs::path folder = fs::temp_directory_path() / ("orv-picture-frame-" + std::to_string(::getpid()));
	fs::create_directories(folder);
	std::ofstream(folder / "settings.ini") << "[Window]\ndriver = " << driverName << "\nwidth = 800\nheight = 600\n";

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
	irr::video::IVideoDriver* driver = engine->getVideoDriver();
	std::printf("driver: %ls\n", driver->getName());
	for (int i = 0; i <= pictures; ++i)
		if (!bench::writeNoisePng(
				driver, folder / ("big" + std::to_string(i) + ".png"), irr::core::dimension2du(WIDTH, height), 7 + i))
		{
			std::fprintf(stderr, "The pictures were not written.\n");
			return 1;
		}

	// One picture alone, its own file so no later one is cached.
	{
		CStaticImage image(
			engine->getDevice(), ("big" + std::to_string(pictures) + ".png").c_str(), engine->getSceneBounds());
		const Clock::time_point decodeStart = Clock::now();
		const double decodeCpuStart = threadCpuMs();
		irr::video::IImage* decoded = image.compose();
		const double decodeMs = msSince(decodeStart);
		const double decodeCpuMs = threadCpuMs() - decodeCpuStart;
		if (decoded)
			decoded->drop();
		const Clock::time_point makeStart = Clock::now();
		const double makeCpuStart = threadCpuMs();
		const bool made = image.createTextures();
		const double makeMs = msSince(makeStart);
		const double makeCpuMs = threadCpuMs() - makeCpuStart;
		std::printf("one %u x %u picture (%s): decoded in %.1f ms (%.1f ms of processor); decoded and uploaded in "
					"%.1f ms (%.1f ms of processor)\n",
			WIDTH, height, made ? "made" : "refused", decodeMs, decodeCpuMs, makeMs, makeCpuMs);
	}

	engine->getClientModule()->load(clientScript(pictures).c_str(), "main");
	engine->setGameRunning(true);
	double longestMs = 0;
	double longestCpuMs = 0;
	int longestAt = -1;
	int shownAt = -1;
	int frame = 0;
	for (; frame < FRAMES_MAX && (shownAt < 0 || frame < shownAt + FRAMES_AFTER); ++frame)
	{
		const Clock::time_point start = Clock::now();
		const double cpuStart = threadCpuMs();
		if (!engine->update())
			break;
		engine->render();
		const double ms = msSince(start);
		longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpuStart);
		if (frame < 8)
			std::printf("frame %d: %.1f ms\n", frame, ms);
		if (ms > longestMs)
		{
			longestMs = ms;
			longestAt = frame;
		}
		if (shownAt < 0 && frame > 0 && engine->getPictureUploads().waitingCount() == 0)
			shownAt = frame;
	}
	int shown = 0;
	for (int i = 0; i < pictures; ++i)
	{
		CImage* image = engine->findImage(("big" + std::to_string(i) + ".png").c_str());
		shown += image && image->getTexture(0) ? 1 : 0;
	}
	std::printf(
		"frames: %d, no picture waits from frame %d on; %d of %d pictures shown\n", frame, shownAt, shown, pictures);
	std::printf("longest frame: %.1f ms (frame %d); most processor time of a frame: %.1f ms\n", longestMs, longestAt,
		longestCpuMs);
	std::printf("peak resident (VmHWM): %.1f MiB\n", peakResidentKiB() / 1024.0);

	tearDownSingletons();
	CGameEngine::setLaunch(SEngineLaunch());
	std::error_code ignored;
	fs::current_path(previous, ignored);
	fs::remove_all(folder, ignored);
	return 0;
}
