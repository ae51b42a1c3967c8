#pragma once
// The benchmarks' picture held in memory: an image whose picture is one the
// benchmark made, composed as often as asked.

#include <IImage.h>

#include "scene/CImage.h"

namespace orv {
namespace bench {

class CPictureImage : public CImage
{
public:
	CPictureImage(irr::IrrlichtDevice* device, const irr::core::ustring16& name, irr::video::IImage* picture,
		SSceneBounds& bounds)
		: CImage(device, name, bounds)
		, Picture(picture)
	{
		Picture->grab();
	}
	~CPictureImage() override { Picture->drop(); }
	irr::video::IImage* compose() override
	{
		Picture->grab();
		return Picture;
	}

private:
	irr::video::IImage* Picture;
};

} // namespace bench
} // namespace orv
