/*
 * Keeps a first-come line of images waiting for their textures and makes each in two steps:
 * decode, then upload. Only the front image holds its decoded picture between steps. makeWaiting
 * runs a frame's turn bounded by mayStep and the pixel budget; makeNow pulls one image to the
 * front and runs up to two steps for it. A held picture is dropped when it is uploaded, removed or
 * cleared.
 */
#include "scene/PictureUploads.h"

#include <algorithm>

#include <IImage.h>

#include "base/ClientLimits.h"
#include "scene/CImage.h"

namespace orv {

namespace {

irr::u64 pixelsOf(const irr::video::IImage* picture)
{
	return irr::u64(picture->getDimension().Width) * picture->getDimension().Height;
}

} // namespace

CPictureUploads::CPictureUploads(const SClientLimits& limits) : PixelsAFrame(limits[EL_PICTURE_PIXELS_A_FRAME])
{
}

CPictureUploads::~CPictureUploads()
{
	clear();
}

void CPictureUploads::add(CImage* image)
{
	if (image)
		Waiting.push_back({image, nullptr});
}

void CPictureUploads::remove(CImage* image)
{
	for (SWaiting& waiting : Waiting)
		if (waiting.Image == image && waiting.Decoded)
		{
			waiting.Decoded->drop();
			waiting.Decoded = nullptr;
		}
	Waiting.erase(std::remove_if(Waiting.begin(), Waiting.end(),
					  [image](const SWaiting& waiting) { return waiting.Image == image; }),
		Waiting.end());
}

bool CPictureUploads::isWaiting(const CImage* image) const
{
	return std::any_of(
		Waiting.begin(), Waiting.end(), [image](const SWaiting& waiting) { return waiting.Image == image; });
}

void CPictureUploads::clear()
{
	for (SWaiting& waiting : Waiting)
		if (waiting.Decoded)
			waiting.Decoded->drop();
	Waiting.clear();
}

irr::u64 CPictureUploads::step(const Made& made, bool& done)
{
	SWaiting& first = Waiting.front();
	CImage* image = first.Image;
	if (!first.Decoded)
	{
		// Null means the picture was refused. The image then leaves the line and is reported as
		// not made; otherwise it stays in front, holding its pixels for the upload step.
		first.Decoded = image->compose();
		done = !first.Decoded;
		// Counted once made, with its upload.
		if (!done)
			return 0;
		// What a refused picture cost is not known here; it decoded nothing.
		Waiting.pop_front();
		if (made)
			made(image, false);
		return 0;
	}
	irr::video::IImage* decoded = first.Decoded;
	Waiting.pop_front();
	const bool ok = image->createTextures(decoded);
	// The upload counts the decoded size whether or not textures were made; 256 x 128 counts 32768
	// pixels.
	const irr::u64 pixels = pixelsOf(decoded);
	decoded->drop();
	done = true;
	if (made)
		made(image, ok);
	return pixels;
}

std::size_t CPictureUploads::makeWaiting(const MayStep& mayStep, const Made& made)
{
	PixelsLastTurn = 0;
	std::size_t steps = 0;
	std::size_t finished = 0;
	// Decode steps add no pixels. With a budget of 1000000 and uploads of 600000 and 500000, both
	// run, since the second upload starts at 600000; a third image then waits.
	while (!Waiting.empty() && (steps == 0 || PixelsLastTurn < PixelsAFrame) && (!mayStep || mayStep()))
	{
		bool done = false;
		PixelsLastTurn += step(made, done);
		++steps;
		finished += done ? 1 : 0;
	}
	return finished;
}

bool CPictureUploads::makeNow(CImage* image, const MayStep& mayStep, const Made& made)
{
	const auto found = std::find_if(
		Waiting.begin(), Waiting.end(), [image](const SWaiting& waiting) { return waiting.Image == image; });
	if (found == Waiting.end())
		return true;
	if (found != Waiting.begin())
	{
		// Moving it ahead of a front that holds decoded pixels would leave two pictures held, so
		// it waits for the turns instead.
		if (holdsDecoded())
			return false;
		// It goes first in line, so that the pixels it may leave decoded are
		// the next turn's first step.
		const SWaiting moved = *found;
		Waiting.erase(found);
		Waiting.push_front(moved);
	}
	// A decode and an upload at most; a refused decode is done after one step.
	for (int steps = 0; steps < 2 && Waiting.front().Image == image; ++steps)
	{
		if (mayStep && !mayStep())
			return false;
		bool done = false;
		step(made, done);
		if (done)
			return true;
	}
	return !isWaiting(image);
}

} // namespace orv
