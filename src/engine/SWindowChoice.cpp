#include "engine/SWindowChoice.h"

#include <IrrlichtDevice.h>

#include "base/ClientLimits.h"
#include "engine/CIniFile.h"

namespace orv {

SWindowChoice chooseWindow(const CIniSection& window, const SClientLimits& limits)
{
	SWindowChoice choice;
	const irr::core::ustring16 driver = window.get("driver");
	if (driver == "dx9")
	{
		if (irr::IrrlichtDevice::isDriverSupported(irr::video::EDT_DIRECT3D9))
			choice.driver = irr::video::EDT_DIRECT3D9;
		else
			choice.dx9Replaced = true;
	}
	else if (driver == "software")
	{
		choice.driver = irr::video::EDT_BURNINGSVIDEO;
	}

	choice.vsync = window.get("vsync") == "on";

	const irr::s32 width = window.getNumber("width");
	const irr::s32 height = window.getNumber("height");
	const irr::u64 maxSide = limits[EL_WINDOW_SIDE_PIXELS];
	if (width > 0 && height > 0 && irr::u64(width) <= maxSide && irr::u64(height) <= maxSide)
		choice.size = irr::core::dimension2du(static_cast<irr::u32>(width), static_cast<irr::u32>(height));
	return choice;
}

} // namespace orv
