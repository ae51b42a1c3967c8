#include "scene/PictureUploads.h"

#include <algorithm>

#include "base/ClientLimits.h"
#include "scene/CImage.h"

namespace orv {

CPictureUploads::CPictureUploads(const SClientLimits& limits) : PixelsAFrame(limits[EL_PICTURE_PIXELS_A_FRAME])
{
}

void CPictureUploads::add(CImage* image)
{
	if (image)
		Waiting.push_back(image);
}

void CPictureUploads::remove(CImage* image)
{
	Waiting.erase(std::remove(Waiting.begin(), Waiting.end(), image), Waiting.end());
}

bool CPictureUploads::isWaiting(const CImage* image) const
{
	return std::find(Waiting.begin(), Waiting.end(), image) != Waiting.end();
}

std::size_t CPictureUploads::makeWaiting(const std::function<void(CImage*, bool)>& made)
{
	PixelsLastTurn = 0;
	std::size_t turns = 0;
	while (!Waiting.empty() && (turns == 0 || PixelsLastTurn < PixelsAFrame))
	{
		CImage* image = Waiting.front();
		Waiting.pop_front();
		const bool ok = image->createTextures();
		// What a refused picture cost is not known here; it decoded nothing.
		if (ok)
			PixelsLastTurn += irr::u64(image->getSize().Width) * image->getSize().Height;
		++turns;
		if (made)
			made(image, ok);
	}
	return turns;
}

} // namespace orv
