/*
 * Makes a static image's picture from its content file, loaded within the room the pictures' bound
 * leaves; a refusal for room reports the pictures full, and any other refusal is logged as a
 * warning with its reason.
 */
#include "scene/CStaticImage.h"

#include <IFileSystem.h>
#include <IReadFile.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include "base/Bound.h"
#include "scene/ContentPath.h"
#include "scene/SceneBounds.h"
#include "scene/picture/PictureLoad.h"
#include "scene/picture/PictureRefusals.h"

namespace orv {

irr::video::IImage* CStaticImage::compose()
{
	irr::IrrlichtDevice* device = getDevice();
	if (!device || !device->getFileSystem() || !device->getVideoDriver())
		return nullptr;
	irr::io::IReadFile* file = openContentFile(device->getFileSystem(), getName());
	if (!file)
		return nullptr;
	const char* refusal = nullptr;
	irr::video::IImage* picture = loadPicture(device, file, refusal, pictureBytesWithin(getPictures().room()));
	// The file's reference is dropped once the loader is done, whether or not a picture came back.
	file->drop();
	if (refusal == refusals::NO_ROOM)
		reportPicturesFull();
	else if (refusal)
	{
		const irr::core::stringc line = irr::core::stringc("Picture refused (") + refusal + "):";
		warn(line.c_str());
	}
	return picture;
}

} // namespace orv
