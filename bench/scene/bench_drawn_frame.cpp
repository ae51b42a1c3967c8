// Everything in view at once: what one frame costs to draw when a level piles
// its pictures inside the window, on OpenGL and on the software renderer.
// Each shape as the engine holds its objects (under the objects' parent,
// batched): many screens of large pictures, half clear or opaque (the
// pixels' cost), tens of thousands of tiny pictures that are each their own
// texture (the cost of a draw call), as many tiny ones of one texture (the
// cost of a quad), and as many objects as the world holds showing the
// largest picture, which the software renderer cuts in pieces.
// Each is drawn with the ledger's drawing bound and with the bound lifted;
// the figures of the lifted run are what the ledger's cost rows are measured
// from. Needs an X display: run it as `xvfb-run -a bench/bench_drawn_frame`.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "base/ClientLimits.h"
#include "scene/C2DImageSceneNode.h"
#include "scene/CCameraManager.h"
#include "scene/CImage.h"
#include "scene/CImageBatch.h"
#include "scene/CObjectNodeParent.h"
#include "scene/SceneBounds.h"
#include "support/EachDriver.h"
#include "support/PictureImage.h"
#include "support/ProcessStatus.h"

namespace {

using irr::core::dimension2du;
using irr::core::vector3df;

const irr::u32 SCREEN_WIDTH = 800;
const irr::u32 SCREEN_HEIGHT = 600;
const int WARM_UP_FRAMES = 1;
const int MEASURED_FRAMES = 3;

// The longest frame drawn within the ledger's bound, of all shapes and drivers.
double worstBoundedMs = 0;
std::string worstBoundedShape;

using orv::bench::CPictureImage;

irr::video::IImage* picture(
	irr::video::IVideoDriver* driver, irr::u32 width, irr::u32 height, irr::u32 alpha, irr::u32 seed)
{
	irr::video::IImage* picture = driver->createImage(irr::video::ECF_A8R8G8B8, dimension2du(width, height));
	for (irr::u32 y = 0; y < height; ++y)
		for (irr::u32 x = 0; x < width; ++x)
			picture->setPixel(x, y, irr::video::SColor(alpha, (x * 7 + seed) & 255, (y * 5 + seed) & 255, seed & 255));
	return picture;
}

struct SShape
{
	const char* name;
	irr::u32 pictures; // count of nodes
	irr::u32 width;    // pixels of each picture
	irr::u32 height;
	irr::u32 alpha;   // of every pixel: the software renderer draws opaque ones dearest
	bool ownTextures; // each node its own picture
	bool liftedToo;   // also drawn with the bound lifted (not where that takes minutes)
};

struct SFigures
{
	double meanMs = 0;
	double longestMs = 0;
	irr::u32 drawn = 0;
	irr::u32 leftOut = 0;
};

SFigures drawFrames(irr::IrrlichtDevice* device, orv::CImageBatch* batch)
{
	irr::video::IVideoDriver* driver = device->getVideoDriver();
	SFigures figures;
	double total = 0;
	for (int frame = 0; frame < WARM_UP_FRAMES + MEASURED_FRAMES; ++frame)
	{
		device->run();
		const auto start = std::chrono::steady_clock::now();
		driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
		device->getSceneManager()->drawAll();
		driver->endScene();
		const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
		if (frame < WARM_UP_FRAMES)
			continue;
		total += took.count();
		figures.longestMs = std::max(figures.longestMs, took.count());
	}
	figures.meanMs = total / MEASURED_FRAMES;
	figures.drawn = batch->getDrawnLastFrame();
	figures.leftOut = batch->getLeftOutLastFrame();
	return figures;
}

// Everything made here goes before the device does.
int measure(irr::IrrlichtDevice* device, const char* driverName)
{
	irr::video::IVideoDriver* driver = device->getVideoDriver();
	irr::scene::ISceneManager* scene = device->getSceneManager();
	const orv::SClientLimits bounded;
	orv::SClientLimits lifted;
	lifted.set(orv::EL_DRAW_FRAME_MS, 1000000);
	orv::SSceneBounds bounds{bounded};
	// As the engine draws its scene.
	scene->getParameters()->setAttribute("Allow_ZWrite_On_Transparent", true);

	orv::CCameraManager camera;
	camera.init(device);
	camera.setPosition(vector3df(SCREEN_WIDTH / 2.0f, SCREEN_HEIGHT / 2.0f, 0));
	camera.getCamera()->setTarget(vector3df(SCREEN_WIDTH / 2.0f, SCREEN_HEIGHT / 2.0f, -100));

	const SShape shapes[] = {
		{"large pictures, one texture", 512, 256, 256, 128, false, true},
		{"large opaque pictures, one texture", 512, 256, 256, 255, false, true},
		{"tiny pictures, each its own texture", 8192, 4, 4, 128, true, true},
		{"tiny pictures, one texture", 49151, 4, 4, 128, false, true},
		// The largest picture comes in pieces on the software renderer, a
		// quad each: as many objects as the world holds, each showing it,
		// place and sort more quads than any frame could draw.
		{"the largest picture, in pieces", 49151, 4096, 1536, 255, false, false},
		// What a pixel costs drawn from the largest textures.
		{"the largest picture, a few", 64, 4096, 1536, 255, false, true},
	};
	std::printf(
		"bench_drawn_frame: %s %ux%u, pictures piled inside the window\n", driverName, SCREEN_WIDTH, SCREEN_HEIGHT);
	for (const SShape& shape : shapes)
	{
		std::vector<std::unique_ptr<CPictureImage>> images;
		const irr::u32 imageCount = shape.ownTextures ? shape.pictures : 1;
		for (irr::u32 i = 0; i < imageCount; ++i)
		{
			irr::video::IImage* shown = picture(driver, shape.width, shape.height, shape.alpha, i);
			images.emplace_back(
				new CPictureImage(device, ("picture" + std::to_string(i) + ".png").c_str(), shown, bounds));
			shown->drop();
			images.back()->createTextures();
		}
		orv::CObjectNodeParent* parent = new orv::CObjectNodeParent(scene->getRootSceneNode(), scene);
		for (irr::u32 i = 0; i < shape.pictures; ++i)
		{
			orv::C2DImageSceneNode* node = new orv::C2DImageSceneNode(images[i % imageCount].get(), parent, scene);
			// A picture larger than the window has its centre anywhere in it.
			const irr::u32 spreadX = SCREEN_WIDTH > shape.width ? SCREEN_WIDTH - shape.width : SCREEN_WIDTH;
			const irr::u32 spreadY = SCREEN_HEIGHT > shape.height ? SCREEN_HEIGHT - shape.height : SCREEN_HEIGHT;
			const irr::f32 x = static_cast<irr::f32>(
				(i * 37) % spreadX + (SCREEN_WIDTH > shape.width ? shape.width / 2 : 0));
			const irr::f32 y = static_cast<irr::f32>(
				(i * 53) % spreadY + (SCREEN_HEIGHT > shape.height ? shape.height / 2 : 0));
			node->setPosition(vector3df(x, y, -static_cast<irr::f32>(i % 64)));
			node->drop();
		}
		const double pixels = double(shape.pictures) * shape.width * shape.height;
		const orv::SClientLimits* runs[] = {&lifted, &bounded};
		for (const orv::SClientLimits* limits : runs)
		{
			if (limits == &lifted && !shape.liftedToo)
				continue;
			orv::CImageBatch::install(scene, *limits);
			const SFigures figures = drawFrames(device, orv::CImageBatch::find(scene));
			if (limits == &bounded && figures.longestMs > worstBoundedMs)
			{
				worstBoundedMs = figures.longestMs;
				worstBoundedShape = std::string(shape.name) + ", " + driverName;
			}
			std::printf("  %-36s %6u x %4ux%-4u  %-7s mean %8.1f ms  longest %8.1f ms  drawn %6u  left out %6u"
						"  (%.1f ns a quad, %.2f ns a pixel)\n",
				shape.name, shape.pictures, shape.width, shape.height, limits == &lifted ? "lifted" : "bounded",
				figures.meanMs, figures.longestMs, figures.drawn, figures.leftOut,
				figures.meanMs * 1e6 / shape.pictures, figures.meanMs * 1e6 / pixels);
		}
		parent->remove();
		parent->drop();
	}
	return 0;
}

} // namespace

int main()
{
	std::setvbuf(stdout, nullptr, _IOLBF, 0);
	const int result = orv::bench::onEachDriver(
		"bench_drawn_frame", dimension2du(SCREEN_WIDTH, SCREEN_HEIGHT), measure);
	std::printf("longest frame within the bound: %.1f ms (%s)\n", worstBoundedMs, worstBoundedShape.c_str());
	std::printf("peak resident memory: %ld MiB\n", orv::bench::statusKiB("VmHWM:") / 1024);
	return result;
}
