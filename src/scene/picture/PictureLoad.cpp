/*
 * Reads a picture file whole and hands it to the first format whose check knows its bytes, TGA
 * tried last; admitSize lets a format's reader refuse a picture too large for the room given.
 */
#include "scene/picture/PictureLoad.h"

#include <IReadFile.h>
#include <IrrlichtDevice.h>
#include <coreutil.h>

#include "base/Limits.h"
#include "base/WholeFile.h"
#include "scene/picture/PictureFormats.h"
#include "scene/picture/PictureRefusals.h"

namespace orv {

namespace {

// TGA last: it has no signature.
const SPictureFormat* const FORMATS[] = {
	&PNG_PICTURES, &JPEG_PICTURES, &BMP_PICTURES, &PCX_PICTURES, &SGI_PICTURES, &TGA_PICTURES};

} // namespace

namespace refusals {
const char NO_ROOM[] = "the pictures hold all the memory they may";
} // namespace refusals

const char* SPictureFile::admitSize(irr::u64 width, irr::u64 height) const
{
	const irr::u64 pixels = RoomBytes / 4;
	// Dividing avoids an overflowing product: room 400 bytes holds 100 pixels, so width 10 with
	// height 11 is refused; a width of 0 is not refused here.
	return width != 0 && height > pixels / width ? refusals::NO_ROOM : nullptr;
}

irr::video::IImage* loadPicture(
	irr::IrrlichtDevice* device, irr::io::IReadFile* file, const char*& refusal, irr::u64 roomBytes)
{
	refusal = nullptr;
	if (!device || !file || !device->getVideoDriver())
		return nullptr;
	SPictureFile picture;
	picture.Device = device;
	picture.RoomBytes = roomBytes;
	const EWholeFileRead read = readWholeFile(file, static_cast<size_t>(limitOf(EL_PICTURE_FILE_BYTES)), picture.Bytes);
	// A read that is refused or whole but empty gets a reason; any other incomplete read returns
	// null without one.
	if (read == EWFR_REFUSED || (read == EWFR_WHOLE && picture.Bytes.empty()))
	{
		refusal = "the file is empty or too large for a picture";
		return nullptr;
	}
	if (read != EWFR_WHOLE)
		return nullptr;
	picture.NamedTga = irr::core::hasFileExtension(file->getFileName(), "tga");
	// The first format that matches decides: a failed load is not retried as a later format.
	for (const SPictureFormat* format : FORMATS)
	{
		if (format->isFormatOf(picture))
			return format->load(picture, refusal);
	}
	refusal = refusals::NOT_A_PICTURE;
	return nullptr;
}

} // namespace orv
