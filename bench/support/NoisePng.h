#pragma once
// A PNG of random opaque pixels: noise does not compress, so the decoder
// inflates every byte of it, the dearest picture of its size to read.

#include <filesystem>
#include <random>

#include <irrlicht.h>

namespace orv::bench {

inline bool writeNoisePng(irr::video::IVideoDriver* driver, const std::filesystem::path& path,
	const irr::core::dimension2du& size, unsigned seed)
{
	irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, size);
	std::minstd_rand random(seed);
	irr::u32* pixels = static_cast<irr::u32*>(image->lock());
	for (irr::u32 i = 0; i < size.Width * size.Height; ++i)
		pixels[i] = random() | 0xFF000000u;
	image->unlock();
	const bool written = driver->writeImageToFile(image, path.string().c_str());
	image->drop();
	return written;
}

} // namespace orv::bench
