// Many tiny pictures: what one more texture costs as a game's textures grow.
// Irrlicht sorts its whole list of textures when one is added and searches
// it whole when one is removed, and each texture holds the driver's own
// records beside its pixels. Tiny pictures, each its own texture, are made
// through the images' own path, on OpenGL and on the software renderer; each
// line gives the textures held, what the latest ones took to add, a texture's
// resident memory besides its pixels, and what letting go of them all took.
// Needs an X display: run it as `xvfb-run -a bench/bench_many_textures`.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "base/ClientLimits.h"
#include "scene/CImage.h"
#include "scene/SceneBounds.h"
#include "support/EachDriver.h"
#include "support/PictureImage.h"
#include "support/ProcessStatus.h"

namespace {

using irr::core::dimension2du;

const irr::u32 SCREEN_WIDTH = 800;
const irr::u32 SCREEN_HEIGHT = 600;
const irr::u32 SIDE = 4;
const irr::u32 MEASURED_ADDS = 256;
const irr::u32 MOST_TEXTURES = 32768;

using orv::bench::CPictureImage;

typedef std::chrono::steady_clock SClock;

double millisecondsSince(SClock::time_point start)
{
	return std::chrono::duration<double, std::milli>(SClock::now() - start).count();
}

// Everything made here goes before the device does.
int measure(irr::IrrlichtDevice* device, const char* driverName)
{
	irr::video::IVideoDriver* driver = device->getVideoDriver();
	orv::SSceneBounds bounds{orv::SClientLimits()};
	irr::video::IImage* picture = driver->createImage(irr::video::ECF_A8R8G8B8, dimension2du(SIDE, SIDE));
	picture->fill(irr::video::SColor(255, 40, 80, 120));

	std::printf("bench_many_textures: %s, %ux%u pictures each its own texture\n", driverName, SIDE, SIDE);
	std::printf("  %9s %14s %16s %14s\n", "textures", "add (ms each)", "resident (B each)", "remove all (ms)");
	std::vector<std::unique_ptr<CPictureImage>> images;
	const long residentBefore = orv::bench::statusKiB("VmRSS:");
	for (irr::u32 held = 1024; held <= MOST_TEXTURES; held *= 2)
	{
		while (images.size() + MEASURED_ADDS < held)
		{
			images.emplace_back(
				new CPictureImage(device, ("tiny" + std::to_string(images.size()) + ".png").c_str(), picture, bounds));
			images.back()->createTextures();
		}
		const auto start = SClock::now();
		while (images.size() < held)
		{
			images.emplace_back(
				new CPictureImage(device, ("tiny" + std::to_string(images.size()) + ".png").c_str(), picture, bounds));
			images.back()->createTextures();
		}
		const double addMs = millisecondsSince(start) / MEASURED_ADDS;
		const long resident = orv::bench::statusKiB("VmRSS:") - residentBefore;
		std::printf("  %9zu %14.3f %16.0f\n", images.size(), addMs, resident * 1024.0 / images.size());
	}
	const auto start = SClock::now();
	images.clear();
	std::printf("  %9s %14s %16s %14.1f\n", "", "", "", millisecondsSince(start));
	picture->drop();
	return 0;
}

} // namespace

int main()
{
	std::setvbuf(stdout, nullptr, _IOLBF, 0);
	const int result = orv::bench::onEachDriver(
		"bench_many_textures", dimension2du(SCREEN_WIDTH, SCREEN_HEIGHT), measure);
	std::printf("peak resident %ld MiB\n", orv::bench::statusKiB("VmHWM:") / 1024);
	return result;
}
