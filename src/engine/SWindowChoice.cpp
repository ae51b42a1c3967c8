/*
 * Turns the window settings section, the screen size and the client limits into the window to
 * open: its driver, vertical sync, size, and a one-line note whenever the size differs from what
 * was asked. A width and height are taken only when both lie between 1 and the side limit;
 * otherwise the choice's default size stands in. A known screen clips each side to its own, while
 * an unknown one scales the size down proportionally to the pixel bound.
 */
#include "engine/SWindowChoice.h"

#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>

#include "base/ClientLimits.h"
#include "engine/CIniFile.h"

namespace orv {

namespace {

std::string sizeText(const irr::core::dimension2du& size)
{
	return std::to_string(size.Width) + " x " + std::to_string(size.Height);
}

irr::u64 pixelsOf(const irr::core::dimension2du& size)
{
	// Multiplied in 64 bits, so two large sides cannot overflow.
	return irr::u64(size.Width) * size.Height;
}

// The largest size of those proportions with no more than that many pixels.
irr::core::dimension2du withinPixels(const irr::core::dimension2du& size, irr::u64 maxPixels)
{
	if (pixelsOf(size) <= maxPixels)
		return size;
	// For example, 4000 x 3000 (12,000,000 pixels) with a bound of 3,000,000 scales by 0.5, giving
	// 2000 x 1500.
	const double scale = std::sqrt(static_cast<double>(maxPixels) / static_cast<double>(pixelsOf(size)));
	irr::core::dimension2du fitted(std::max(1u, static_cast<irr::u32>(size.Width * scale)),
		std::max(1u, static_cast<irr::u32>(size.Height * scale)));
	// Rounding may leave a row or a column too many.
	while (pixelsOf(fitted) > maxPixels && (fitted.Width > 1 || fitted.Height > 1))
	{
		// Trims the longer side first, which keeps the proportions close.
		if (fitted.Width >= fitted.Height)
			--fitted.Width;
		else
			--fitted.Height;
	}
	return fitted;
}

} // namespace

SWindowChoice chooseWindow(
	const CIniSection& window, const irr::core::dimension2du& screen, const SClientLimits& limits)
{
	const irr::u64 maxSide = limits[EL_WINDOW_SIDE_PIXELS];
	// Kept at least 1, so a zero limit still leaves a 1 x 1 window.
	const irr::u64 maxPixels = std::max<irr::u64>(limits[EL_WINDOW_PIXELS], 1);
	SWindowChoice choice;
	const irr::core::ustring16 driver = window.get("driver");
	if (driver == "dx9")
	{
		// Where Direct3D 9 is absent, the OpenGL default stays and the replacement is flagged.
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
	const bool usable = width > 0 && height > 0 && irr::u64(width) <= maxSide && irr::u64(height) <= maxSide;
	const irr::core::dimension2du asked = usable
		? irr::core::dimension2du(static_cast<irr::u32>(width), static_cast<irr::u32>(height))
		: choice.size;
	// A zero in either side means the screen is unknown.
	const bool screenKnown = screen.Width != 0 && screen.Height != 0;
	if (screenKnown)
		choice.size = irr::core::dimension2du(
			std::min(asked.Width, screen.Width), std::min(asked.Height, screen.Height));
	else
		choice.size = withinPixels(asked, maxPixels);
	// Only a usable size that fits returns with no note.
	if (usable && choice.size == asked)
		return choice;
	std::string why = usable ? "" : ", no window's size (each side 1 to " + std::to_string(maxSide) + " pixels)";
	// The size the client would have opened instead may not fit either.
	if (choice.size != asked)
		why += (usable ? ", " : "; " + sizeText(asked) + " is ") +
			(screenKnown ? "larger than the screen (" + sizeText(screen) + ")"
						 : "more than the " + std::to_string(maxPixels) +
						" pixels a window holds where the screen is unknown");
	// The raw numbers read are shown, negative ones included.
	choice.changed = "settings.ini asks for a window of " + std::to_string(width) + " x " + std::to_string(height) +
		why + ": it opens at " + sizeText(choice.size) + "; the file keeps what it says.";
	return choice;
}

} // namespace orv
