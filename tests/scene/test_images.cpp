/*
 * Tests how pictures become textures: the piece layout for a driver's limits, the size and byte
 * checks for tiled maps, composing a map from a tileset, and copying a picture into padded pieces.
 * Further tests cover rebuilding and deleting textures, loading static images from files, and the
 * queue that decodes and uploads pictures one step at a time. Most cases run on Irrlicht's null
 * driver, which offers neither non-power-of-two nor non-square textures, so the expected piece
 * sizes are padded that way.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "base/ClientLimits.h"
#include "scene/CStaticImage.h"
#include "scene/CTiledImage.h"
#include "scene/PictureUploads.h"
#include "scene/SceneBounds.h"
#include "scene/picture/ImageSizeGuard.h"
#include "scene/picture/PictureCopy.h"
#include "scene/TextureLayout.h"
#include "support/CMemoryImage.h"
#include "support/engine_fixture.h"

namespace orv {
namespace {

using irr::core::dimension2du;
using irr::video::IImage;
using irr::video::SColor;
using test::CMemoryImage;

// Each test gets a fresh null-driver device with logging silenced, and scene bounds made from the
// default client limits.
class NullDriverImages : public ::testing::Test
{
protected:
	void SetUp() override
	{
		device = irr::createDevice(irr::video::EDT_NULL);
		ASSERT_NE(device, nullptr);
		device->getLogger()->setLogLevel(irr::ELL_NONE);
		driver = device->getVideoDriver();
	}
	void TearDown() override { device->drop(); }

	// A picture of the size filled with one colour; the caller drops it.
	IImage* picture(irr::u32 width, irr::u32 height, SColor colour = SColor(255, 40, 80, 120),
		irr::video::ECOLOR_FORMAT format = irr::video::ECF_A8R8G8B8)
	{
		return test::createFilledPicture(driver, width, height, colour, format);
	}

	irr::IrrlichtDevice* device = nullptr;
	SSceneBounds bounds{SClientLimits()};
	irr::video::IVideoDriver* driver = nullptr;
};

TEST(TextureLayout, PiecesForTheDriversLimits)
{
	// Limits are listed as non-power-of-two allowed, non-square allowed, then the edge bound,
	// where 0 means none. For example, 5000 x 4100 with a bound of 2048 needs ceil(5000 / 2048) =
	// 3 columns and ceil(4100 / 2048) = 3 rows of 2048 x 2048 pieces. A 300 x 200 picture with
	// power-of-two edges only rounds each edge up, to 512 x 256.
	struct Case
	{
		dimension2du picture;
		STextureLimits limits;
		dimension2du piece;
		irr::u16 columns, rows;
		bool padded;
	} cases[] = {
		{{300, 200}, {true, true, 0}, {300, 200}, 1, 1, false},
		{{300, 200}, {false, true, 0}, {512, 256}, 1, 1, true},
		{{300, 200}, {false, false, 0}, {512, 512}, 1, 1, true},
		// Square textures of any size: the picture no longer fills its texture.
		{{300, 200}, {true, false, 0}, {300, 300}, 1, 1, true},
		{{3000, 100}, {true, true, 2048}, {2048, 100}, 2, 1, false},
		{{3000, 100}, {true, true, 0}, {3000, 100}, 1, 1, false},
		{{5000, 4100}, {false, true, 2048}, {2048, 2048}, 3, 3, false},
		{{4096, 1}, {false, false, 1024}, {1024, 1024}, 4, 1, false},
		{{256, 256}, {false, false, 256}, {256, 256}, 1, 1, false},
		{{257, 256}, {false, true, 256}, {256, 256}, 2, 1, false},
		{{1, 1}, {false, false, 0}, {1, 1}, 1, 1, false},
		{{16384, 3}, {false, false, 0}, {16384, 16384}, 1, 1, true},
	};
	for (const Case& c : cases)
	{
		const STextureLayout layout = computeTextureLayout(c.picture, c.limits);
		SCOPED_TRACE(testing::Message() << c.picture.Width << "x" << c.picture.Height << " npot "
										<< c.limits.NonPowerOfTwo << " nsquare " << c.limits.NonSquare << " bound "
										<< c.limits.MaxEdge);
		EXPECT_EQ(layout.PieceSize, c.piece);
		EXPECT_EQ(layout.Columns, c.columns);
		EXPECT_EQ(layout.Rows, c.rows);
		EXPECT_EQ(layout.isPadded(c.picture), c.padded);
	}
}

TEST(ImageSizeGuard, TiledSizesAndTileBytes)
{
	// Inputs are signed 64-bit, so negative and 2^40 values reach the check as they are. The edge
	// limit here is 16384 pixels and the byte limit is 4 bytes a pixel: 4096 x 1536 x 4 =
	// 25,165,824 bytes is exactly 24 MiB.
	struct Case
	{
		irr::s64 tileWidth, tileHeight, columns, rows;
		bool allowed;
		dimension2du size;
	} cases[] = {
		{16, 16, 3, 2, true, {48, 32}},
		{0, 16, 3, 2, false, {}},
		{16, -16, 3, 2, false, {}},
		{16, 16, 0, 2, false, {}},
		{1, 1, 16384, 1, true, {16384, 1}},
		{1, 1, 16385, 1, false, {}},
		// 24 MiB exactly, then one row more.
		{4096, 1536, 1, 1, true, {4096, 1536}},
		{4096, 1, 1, 1537, false, {}},
		{16384, 384, 1, 1, true, {16384, 384}},
		// Products that wrap 32 bits, as Irrlicht would compute them.
		{16384, 16384, 4, 1, false, {}},
		{65536, 1, 65536, 16384, false, {}},
		{irr::s64(1) << 40, 1, irr::s64(1) << 40, 1, false, {}},
	};
	for (const Case& c : cases)
	{
		// Size starts at 7 x 7 so that a refusal is seen to leave the output untouched.
		dimension2du size(7, 7);
		SCOPED_TRACE(testing::Message() << c.tileWidth << " " << c.tileHeight << " " << c.columns << " " << c.rows);
		EXPECT_EQ(computeTiledImageSize(c.tileWidth, c.tileHeight, c.columns, c.rows, size), c.allowed);
		EXPECT_EQ(size, c.allowed ? c.size : dimension2du(7, 7));
	}

	// A tile map holds two bytes per cell: 3 x 2 cells need exactly 12, and 0 x 0 cells need 0.
	struct Bytes
	{
		irr::u64 count, columns, rows;
		bool valid;
	} bytes[] = {
		{12, 3, 2, true},
		{11, 3, 2, false},
		{13, 3, 2, false},
		{0, 0, 0, true},
		// 0x80000000 cells: twice that wraps 32 bits to 0.
		{0, 0x10000, 0x8000, false},
		{irr::u64(1) << 32, 0x10000, 0x8000, true},
	};
	for (const Bytes& b : bytes)
		EXPECT_EQ(isTileByteCountValid(b.count, b.columns, b.rows), b.valid) << b.count;
}

TEST_F(NullDriverImages, TiledImageNeedsTwoBytesPerCell)
{
	IImage* tilesetPicture = picture(64, 64);
	CMemoryImage tileset(device, "tiles.png", tilesetPicture, bounds);
	tilesetPicture->drop();

	struct Case
	{
		size_t tileBytes;
		bool composed;
	} cases[] = {{12, true}, {11, false}, {13, false}, {0, false}};
	for (const Case& c : cases)
	{
		CTiledImage map(device, "TiledObject_1", bounds);
		// The size comes from the map's dimensions at once, 3 x 16 by 2 x 16, whether or not the
		// bytes are right; only createTextures refuses a wrong count.
		map.setMap(&tileset, 16, 16, 3, 2, std::vector<irr::u8>(c.tileBytes, 1));
		EXPECT_EQ(map.getSize(), dimension2du(48, 32));
		EXPECT_EQ(map.createTextures(), c.composed) << c.tileBytes;
		// A refused map makes no texture, and a composed 48 x 32 map fits a single one.
		EXPECT_EQ(map.getTextures().size(), c.composed ? 1u : 0u);
		if (c.composed)
		{
			EXPECT_EQ(map.getSize(), dimension2du(48, 32));
			// The null driver has neither non-power-of-two nor non-square textures.
			EXPECT_EQ(map.getPieceSize(), dimension2du(64, 64));
		}
	}

	CTiledImage noTileset(device, "TiledObject_2", bounds);
	// Without a tileset nothing is composed, even with the right byte count.
	noTileset.setMap(nullptr, 16, 16, 3, 2, std::vector<irr::u8>(12, 0));
	EXPECT_FALSE(noTileset.createTextures());
}

TEST_F(NullDriverImages, OversizedMapIsRefusedBeforeAnythingIsMade)
{
	IImage* tilesetPicture = picture(16, 16);
	CMemoryImage tileset(device, "tiles.png", tilesetPicture, bounds);
	tilesetPicture->drop();

	struct Case
	{
		irr::u32 tileWidth, tileHeight, columns, rows;
	} cases[] = {
		{16384, 16384, 4, 1}, // 65536 x 16384: 2^32 bytes, 0 in 32 bits
		{1, 1, 16385, 1},
		{0, 16, 1, 1},
	};
	for (const Case& c : cases)
	{
		CTiledImage map(device, "TiledObject_3", bounds);
		map.setMap(&tileset, c.tileWidth, c.tileHeight, c.columns, c.rows,
			std::vector<irr::u8>(size_t(c.columns) * c.rows * 2, 0));
		// Each case is refused when the map is set, so the size stays 0 x 0 and createTextures has
		// nothing to build.
		EXPECT_EQ(map.getSize(), dimension2du(0, 0));
		EXPECT_FALSE(map.createTextures());
		EXPECT_TRUE(map.getTextures().empty());
	}
	// Refused maps leave the tileset's Composed at 0.
	EXPECT_EQ(tileset.Composed, 0);
}

TEST_F(NullDriverImages, TilesLandInTheirCellsAndKeepTheirAlpha)
{
	// Tileset of 2 x 1 tiles of 4 x 4: tile (0, 0) semi-transparent, tile (1, 0) opaque blue.
	IImage* tilesetPicture = picture(8, 4, SColor(0, 0, 0, 0));
	const SColor halfWhite(128, 255, 255, 255);
	const SColor blue(255, 0, 0, 255);
	for (irr::u32 y = 0; y < 4; ++y)
		for (irr::u32 x = 0; x < 8; ++x)
			tilesetPicture->setPixel(x, y, x < 4 ? halfWhite : blue);
	CMemoryImage tileset(device, "tiles.png", tilesetPicture, bounds);
	tilesetPicture->drop();

	// Cells: (1,0) (0,0) / (9,9) outside the tileset, (1,0).
	CTiledImage map(device, "TiledObject_4", bounds);
	// Each cell is two bytes, the tile's column then its row in the tileset, and cells fill row by
	// row; the third cell names tile (9, 9), outside the 2 x 1 tileset.
	map.setMap(&tileset, 4, 4, 2, 2, {1, 0, 0, 0, 9, 9, 1, 0});
	IImage* composed = map.compose();
	ASSERT_NE(composed, nullptr);
	struct Case
	{
		irr::u32 x, y;
		SColor colour;
	} cases[] = {{1, 1, blue}, {5, 2, halfWhite}, {2, 6, SColor(0)}, {7, 7, blue}};
	// Pixel (5, 2) lies in cell (1, 0) and shows tile (0, 0) with its alpha of 128 kept; (2, 6)
	// lies in the cell naming tile (9, 9) and stays transparent black.
	for (const Case& c : cases)
		EXPECT_EQ(composed->getPixel(c.x, c.y).color, c.colour.color) << c.x << "," << c.y;
	composed->drop();
}

// A tile past the tileset's edge keeps what the tileset has of it, and a
// tileset without alpha lands opaque.
TEST_F(NullDriverImages, TilesAreClippedToTheTilesetOfAnyFormat)
{
	// An RGB picture has no alpha channel, yet its pixels must arrive opaque in the composed map.
	IImage* tilesetPicture = driver->createImage(irr::video::ECF_R8G8B8, irr::core::dimension2du(6, 4));
	ASSERT_NE(tilesetPicture, nullptr);
	tilesetPicture->fill(SColor(255, 255, 0, 0));
	CMemoryImage tileset(device, "rgb.png", tilesetPicture, bounds);
	tilesetPicture->drop();

	// Cells: tile (1, 0), of which the tileset has two columns, then tile (0, 0).
	CTiledImage map(device, "TiledObject_5", bounds);
	// Tile (1, 0) spans tileset columns 4 to 7, but the tileset is 6 wide, so only two columns are
	// copied: map pixels 0 and 1 are red, while 2 and 3 stay transparent.
	map.setMap(&tileset, 4, 4, 2, 1, {1, 0, 0, 0});
	IImage* composed = map.compose();
	ASSERT_NE(composed, nullptr);
	const SColor red(255, 255, 0, 0);
	struct Case
	{
		irr::u32 x, y;
		SColor colour;
	} cases[] = {{0, 0, red}, {1, 3, red}, {2, 0, SColor(0)}, {3, 3, SColor(0)}, {4, 0, red}, {7, 3, red}};
	for (const Case& c : cases)
		EXPECT_EQ(composed->getPixel(c.x, c.y).color, c.colour.color) << c.x << "," << c.y;
	composed->drop();
}

TEST_F(NullDriverImages, PiecesCopyPixelsUnchangedAndPadWithTransparentBlack)
{
	struct Case
	{
		irr::video::ECOLOR_FORMAT format;
		SColor colour;
		SColor expected;
	} cases[] = {
		{irr::video::ECF_A8R8G8B8, SColor(128, 255, 255, 255), SColor(128, 255, 255, 255)},
		{irr::video::ECF_A8R8G8B8, SColor(1, 2, 3, 4), SColor(1, 2, 3, 4)},
		{irr::video::ECF_R8G8B8, SColor(255, 10, 20, 30), SColor(255, 10, 20, 30)},
	};
	for (const Case& c : cases)
	{
		IImage* source = picture(3, 5, c.colour, c.format);
		// Piece (1, 0) of 2 x 4 pieces covers column 2 and rows 0-3 only.
		IImage* piece = createPiecePicture(driver, source, dimension2du(2, 4), 1, 0);
		ASSERT_NE(piece, nullptr);
		EXPECT_EQ(piece->getColorFormat(), irr::video::ECF_A8R8G8B8);
		EXPECT_EQ(piece->getPixel(0, 3).color, c.expected.color);
		// Piece column 1 would be source column 3, past the 3-pixel width, so it is padding.
		EXPECT_EQ(piece->getPixel(1, 0).color, 0u);
		piece->drop();
		source->drop();
	}
}

TEST_F(NullDriverImages, RebuildingReplacesTheTexturesAndDeletingRemovesThem)
{
	const irr::u32 before = driver->getTextureCount();
	{
		IImage* source = picture(300, 200);
		CMemoryImage image(device, "big.png", source, bounds);
		source->drop();
		// Building again replaces the texture rather than adding one: the count stays one above
		// the start after each of three builds.
		for (int build = 0; build < 3; ++build)
		{
			ASSERT_TRUE(image.createTextures());
			EXPECT_EQ(driver->getTextureCount(), before + 1);
		}
		EXPECT_EQ(image.getSize(), dimension2du(300, 200));
		// 300 x 200 fits one 512 x 512 texture on this driver, so there is no texture at index 1.
		EXPECT_EQ(image.getPieceSize(), dimension2du(512, 512));
		// The texture is named after the image, behind a CImage_ prefix.
		EXPECT_EQ(image.getTexture(0)->getName().getPath(), irr::io::path("CImage_big.png"));
		EXPECT_EQ(image.getTexture(1), nullptr);

		// A picture that cannot be composed any more keeps the old textures.
		image.setPicture(nullptr);
		EXPECT_FALSE(image.createTextures());
		EXPECT_EQ(image.getTextures().size(), 1u);
	}
	// Destroying the image at the scope's end removes its texture from the driver.
	EXPECT_EQ(driver->getTextureCount(), before);
}

// The null driver pads to square powers of two, as the software renderer
// pads to powers of two: the largest picture padded whole would be larger
// than a picture may be, so it comes in pieces that each fit.
TEST_F(NullDriverImages, TheLargestPictureGetsTexturesOnADriverThatPadsIt)
{
	// The widest picture up to 4096, made as tall as the byte limit allows at 4 bytes a pixel.
	const irr::u32 width = limitOf(EL_IMAGE_EDGE_PIXELS) >= 4096 ? 4096 : limitOf(EL_IMAGE_EDGE_PIXELS);
	const irr::u32 height = static_cast<irr::u32>(limitOf(EL_IMAGE_BYTES) / 4 / width);
	ASSERT_TRUE(isImageSizeAllowed(width, height));
	ASSERT_FALSE(isImageSizeAllowed(4096, 4096)) << "the case needs a picture that pads past the bound";
	IImage* source = picture(width, height);
	CMemoryImage image(device, "largest.png", source, bounds);
	source->drop();
	// Padding a 4096-wide picture to a 4096 square is refused by the size guard, so the image must
	// come in several pieces, each of an allowed size.
	ASSERT_TRUE(image.createTextures());
	EXPECT_EQ(image.getSize(), dimension2du(width, height));
	EXPECT_TRUE(isImageSizeAllowed(image.getPieceSize().Width, image.getPieceSize().Height));
	EXPECT_GT(image.getTextures().size(), 1u);
}

TEST_F(NullDriverImages, StaticImageReadsItsFile)
{
	test::CTempFolder folder;
	IImage* source = picture(20, 10, SColor(255, 1, 2, 3));
	ASSERT_TRUE(driver->writeImageToFile(source, (folder.path() + "pic.png").c_str()));
	source->drop();

	CStaticImage image(device, (folder.path() + "pic.png").c_str(), bounds);
	EXPECT_EQ(image.getType(), EIT_STATIC);
	ASSERT_TRUE(image.createTextures());
	EXPECT_EQ(image.getSize(), dimension2du(20, 10));
	// 20 x 10 pads to a 32 x 32 texture.
	EXPECT_EQ(image.getPieceSize(), dimension2du(32, 32));

	// Content made on Windows names its files with backslashes and in any case.
	const irr::io::path previous = device->getFileSystem()->getWorkingDirectory();
	ASSERT_TRUE(device->getFileSystem()->changeWorkingDirectoryTo(folder.path().c_str()));
	CStaticImage windowsName(device, "Sub\\PIC.png", bounds);
	// The file is written only after the image is made, so the name is resolved when
	// createTextures runs, against the working directory set just before.
	folder.write("sub/pic.png", folder.read("pic.png"));
	EXPECT_TRUE(windowsName.createTextures());
	EXPECT_EQ(windowsName.getSize(), dimension2du(20, 10));
	// The working directory is put back so that later paths resolve as before.
	device->getFileSystem()->changeWorkingDirectoryTo(previous);

	folder.write("not-a-picture.png", "nothing here");
	struct Case
	{
		const char* file;
	} missing[] = {{"absent.png"}, {"not-a-picture.png"}};
	for (const Case& c : missing)
	{
		// A missing file and a file that is not a picture both fail, and both leave the size at 0
		// x 0.
		CStaticImage none(device, (folder.path() + c.file).c_str(), bounds);
		EXPECT_FALSE(none.createTextures()) << c.file;
		EXPECT_EQ(none.getSize(), dimension2du(0, 0));
	}
}

// A picture is made in two steps, its decoding and its upload, each asked
// of the caller; between them only the first in line holds decoded pixels,
// and a picture asked for at once waits while another does.
TEST_F(NullDriverImages, PicturesAreMadeInTwoStepsAndOneHoldsDecodedPixels)
{
	test::CTempFolder folder;
	IImage* source = picture(16, 16);
	for (const char* name : {"a.png", "b.png", "c.png"})
		ASSERT_TRUE(driver->writeImageToFile(source, (folder.path() + name).c_str()));
	source->drop();
	CStaticImage a(device, (folder.path() + "a.png").c_str(), bounds);
	CStaticImage b(device, (folder.path() + "b.png").c_str(), bounds);
	CStaticImage c(device, (folder.path() + "c.png").c_str(), bounds);
	// The upload budget is one pixel a frame, so any picture uses up a turn's pixels.
	CPictureUploads uploads(SClientLimits().set(EL_PICTURE_PIXELS_A_FRAME, 1));
	for (CImage* image : {static_cast<CImage*>(&a), static_cast<CImage*>(&b), static_cast<CImage*>(&c)})
		uploads.add(image);

	int stepsLeft = 0;
	// mayStep grants as many steps as stepsLeft holds, counting down; counted adds one for each
	// picture made successfully.
	const CPictureUploads::MayStep mayStep = [&stepsLeft] { return stepsLeft-- > 0; };
	int made = 0;
	const CPictureUploads::Made counted = [&made](CImage*, bool ok) { made += ok; };
	struct Case
	{
		const char* what;
		CImage* asked;
		int steps;
		bool done;
		bool holdsDecoded;
		int made;
		size_t waiting;
	} cases[] = {
		{"a turn of one step decodes the first", nullptr, 1, false, true, 0, 3},
		{"the next uploads it", nullptr, 1, false, false, 1, 2},
		{"asked at once with one step: decoded, first in line", &c, 1, false, true, 1, 2},
		{"another asked at once waits while c holds its pixels", &b, 2, false, true, 1, 2},
		{"c asked again: uploaded", &c, 2, true, false, 2, 1},
		{"no step allowed: nothing starts", &b, 0, false, false, 2, 1},
		{"a turn's pixels past one picture: one made in a turn", nullptr, 5, false, false, 3, 0},
	};
	// Cases share the one queue, each taking up where the last left off. a is decoded, then
	// uploaded. c jumps the line and is decoded. b, asked while c holds its pixels, is not
	// started, so makeNow returns false. Asked again, c is uploaded. With no step, b stays
	// waiting. Finally b is made in a turn, with steps left over.
	for (const Case& k : cases)
	{
		SCOPED_TRACE(k.what);
		stepsLeft = k.steps;
		if (k.asked)
			EXPECT_EQ(uploads.makeNow(k.asked, mayStep, counted), k.done);
		else
			uploads.makeWaiting(mayStep, counted);
		EXPECT_EQ(uploads.holdsDecoded(), k.holdsDecoded);
		EXPECT_EQ(made, k.made);
		EXPECT_EQ(uploads.waitingCount(), k.waiting);
	}
	// By the end all three images have textures.
	EXPECT_NE(a.getTexture(0), nullptr);
	EXPECT_NE(b.getTexture(0), nullptr);
	EXPECT_NE(c.getTexture(0), nullptr);
}

} // namespace
} // namespace orv
