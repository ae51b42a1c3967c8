// Frames per second of the 2D world on OpenGL and on the software renderer:
// 10,000 static image nodes and one 256 x 96 tile map, drawn through the
// scene manager under the orthographic camera, against the same quads drawn
// with Irrlicht's draw2DImage. Needs an X display: run it as
// `xvfb-run -a bench/bench_draw` (OpenGL is then Mesa's).

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <irrlicht.h>

#include "base/ClientLimits.h"
#include "scene/C2DImageSceneNode.h"
#include "scene/CCameraManager.h"
#include "scene/CImageBatch.h"
#include "scene/CTiledImage.h"
#include "scene/SceneBounds.h"
#include "support/EachDriver.h"
#include "support/PictureImage.h"

namespace {

using irr::core::dimension2du;
using irr::core::vector3df;

const irr::u32 SCREEN_WIDTH = 800;
const irr::u32 SCREEN_HEIGHT = 600;
const irr::u32 OBJECTS = 10000;
// The largest picture a map may compose to: 4096 x 1536 pixels.
const irr::u32 MAP_COLUMNS = 256;
const irr::u32 MAP_ROWS = 96;
const irr::u32 TILE = 16;
const int WARM_UP_FRAMES = 5;
const int MEASURED_FRAMES = 40;

using orv::bench::CPictureImage;

// Squares of 8 pixels alternate between opaque red and half-transparent blue, so every draw blends
// alpha: pixel (8, 0) gives 8/8 + 0/8 = 1, odd, and is red. The caller owns the returned image and
// drops it once the pictures are made.
irr::video::IImage* checkerPicture(irr::video::IVideoDriver* driver, irr::u32 width, irr::u32 height)
{
	irr::video::IImage* picture = driver->createImage(irr::video::ECF_A8R8G8B8, dimension2du(width, height));
	for (irr::u32 y = 0; y < height; ++y)
		for (irr::u32 x = 0; x < width; ++x)
			picture->setPixel(x, y,
				((x / 8 + y / 8) % 2) ? irr::video::SColor(255, 200, 60, 60) : irr::video::SColor(128, 40, 40, 220));
	return picture;
}

// Runs the untimed warm-up frames first, then times MEASURED_FRAMES full cycles of event pumping,
// clear, draw and present, so driver and scene setup costs stay out of the figure.
template <typename Draw> double framesPerSecond(irr::IrrlichtDevice* device, Draw draw)
{
	irr::video::IVideoDriver* driver = device->getVideoDriver();
	for (int frame = 0; frame < WARM_UP_FRAMES; ++frame)
	{
		device->run();
		driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
		draw();
		driver->endScene();
	}
	const auto start = std::chrono::steady_clock::now();
	for (int frame = 0; frame < MEASURED_FRAMES; ++frame)
	{
		device->run();
		driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
		draw();
		driver->endScene();
	}
	const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
	// Frames over wall seconds: 40 frames in 0.5 s gives 80 f/s.
	return MEASURED_FRAMES / elapsed.count();
}

} // namespace

// Everything made here goes before the device does.
int measure(irr::IrrlichtDevice* device, const char* driverName)
{
	irr::video::IVideoDriver* driver = device->getVideoDriver();
	irr::scene::ISceneManager* scene = device->getSceneManager();
	// As the engine sets up its scene.
	orv::CImageBatch::install(scene, orv::SClientLimits().set(orv::EL_DRAW_FRAME_MS, 1000000));

	// One set of bounds counts the sprite, the tileset and the map alike.
	orv::SSceneBounds bounds{orv::SClientLimits()};
	irr::video::IImage* spritePicture = checkerPicture(driver, 32, 32);
	irr::video::IImage* tilesetPicture = checkerPicture(driver, 64, 64);
	CPictureImage sprite(device, "sprite.png", spritePicture, bounds);
	CPictureImage tileset(device, "tiles.png", tilesetPicture, bounds);
	spritePicture->drop();
	tilesetPicture->drop();
	// The tileset gets no textures of its own here; only the map's createTextures below is checked
	// for failure.
	sprite.createTextures();

	// A fixed seed gives every run, and each driver, the same tiles and the same places.
	std::mt19937 random(7);
	// Two bytes per cell, 256 * 96 * 2 = 49,152 bytes, each set below 4.
	std::vector<irr::u8> tiles(MAP_COLUMNS * MAP_ROWS * 2);
	for (irr::u8& byte : tiles)
		byte = static_cast<irr::u8>(random() % 4);
	orv::CTiledImage map(device, "TiledObject_1", bounds);
	map.setMap(&tileset, TILE, TILE, MAP_COLUMNS, MAP_ROWS, tiles);
	if (!map.createTextures())
	{
		std::printf("bench_draw: the tile map got no textures\n");
		return 1;
	}

	// The camera looks at the middle of the screen's worth of world.
	orv::CCameraManager camera;
	camera.init(device);
	// Centred on (400, 300) of the world and looking down -z, so the screen shows the same area
	// that draw2DImage covers from (0, 0).
	camera.setPosition(vector3df(SCREEN_WIDTH / 2.0f, SCREEN_HEIGHT / 2.0f, 0));
	camera.getCamera()->setTarget(vector3df(SCREEN_WIDTH / 2.0f, SCREEN_HEIGHT / 2.0f, -100));

	std::vector<irr::core::position2di> places(OBJECTS);
	// Up to 800 - 32 = 768 across and 568 down, so every 32-pixel sprite lies wholly on screen.
	std::uniform_int_distribution<int> across(0, SCREEN_WIDTH - 32);
	std::uniform_int_distribution<int> down(0, SCREEN_HEIGHT - 32);
	for (auto& place : places)
		place = irr::core::position2di(across(random), down(random));

	orv::C2DImageSceneNode* mapNode = new orv::C2DImageSceneNode(&map, scene->getRootSceneNode(), scene);
	// Positions are centres: the 4096 x 1536 map goes to (2048, 768), so its corner meets the
	// origin, and z 10 keeps it apart from the sprites at z 0.
	mapNode->setPosition(vector3df(map.getSize().Width / 2.0f, map.getSize().Height / 2.0f, 10));
	// The parent holds its own reference, so dropping ours leaves the node alive in the scene.
	mapNode->drop();
	for (const auto& place : places)
	{
		orv::C2DImageSceneNode* node = new orv::C2DImageSceneNode(&sprite, scene->getRootSceneNode(), scene);
		// Adding half the sprite's 32 pixels puts its corner on the place, where drawSprites draws
		// the same quad.
		node->setPosition(vector3df(place.X + 16.0f, place.Y + 16.0f, 0));
		node->drop();
	}

	const double sceneFps = framesPerSecond(device, [&] { scene->drawAll(); });
	// The second run counts the image nodes alone, to set against directSpritesFps.
	mapNode->setVisible(false);
	const double sceneSpritesFps = framesPerSecond(device, [&] { scene->drawAll(); });
	mapNode->setVisible(true);

	// The same quads straight through the driver, nodes out of the way.
	scene->getRootSceneNode()->setVisible(false);
	const irr::core::recti spriteRect(0, 0, 32, 32);
	const dimension2du piece = map.getPieceSize();
	const irr::video::SColor white(255, 255, 255, 255);
	const auto drawMap = [&] {
		// Pieces are laid out row by row: with 4 piece columns, row 1 column 2 is texture 6, drawn
		// at (2 * piece width, piece height).
		for (irr::u32 row = 0; row < map.getPieceRows(); ++row)
			for (irr::u32 column = 0; column < map.getPieceColumns(); ++column)
				driver->draw2DImage(map.getTexture(row * map.getPieceColumns() + column),
					irr::core::position2di(column * piece.Width, row * piece.Height),
					irr::core::recti(0, 0, piece.Width, piece.Height), nullptr, white, true);
	};
	const auto drawSprites = [&] {
		for (const auto& place : places)
			driver->draw2DImage(sprite.getTexture(0), place, spriteRect, nullptr, white, true);
	};
	const double directFps = framesPerSecond(device, [&] {
		drawMap();
		drawSprites();
	});
	const double directSpritesFps = framesPerSecond(device, drawSprites);

	std::printf("bench_draw: %u image nodes + one %ux%u tile map (%ux%u px in %u x %u pieces of %ux%u), "
				"%s %ux%u\n",
		OBJECTS, MAP_COLUMNS, MAP_ROWS, map.getSize().Width, map.getSize().Height, map.getPieceColumns(),
		map.getPieceRows(), piece.Width, piece.Height, driverName, SCREEN_WIDTH, SCREEN_HEIGHT);
	std::printf("                  everything     image nodes only\n");
	std::printf("  scene nodes:  %8.2f f/s    %8.2f f/s\n", sceneFps, sceneSpritesFps);
	std::printf("  draw2DImage:  %8.2f f/s    %8.2f f/s\n", directFps, directSpritesFps);
	// Frames per second is the inverse of frame time, so sceneFps / directFps is direct time over
	// scene time: 50 against 60 f/s gives 0.83.
	std::printf("  ratio (draw2DImage time / scene time): %.2f    %.2f   (target >= 0.80)\n", sceneFps / directFps,
		sceneSpritesFps / directSpritesFps);

	// The nodes point at map and sprite, locals that end at the return, so the scene lets go of
	// them first.
	scene->clear();
	return 0;
}

int main()
{
	return orv::bench::onEachDriver("bench_draw", dimension2du(SCREEN_WIDTH, SCREEN_HEIGHT), measure);
}
