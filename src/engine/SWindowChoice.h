#pragma once

#include <EDriverTypes.h>
#include <dimension2d.h>

#include <string>

namespace orv {

class CIniSection;
struct SClientLimits;

//! The window the [Window] settings ask for, made safe to open.
struct SWindowChoice
{
	irr::video::E_DRIVER_TYPE driver = irr::video::EDT_OPENGL;
	irr::core::dimension2du size{800, 600};
	bool vsync = false;
	//! "dx9" was asked for on a platform without Direct3D 9.
	bool dx9Replaced = false;
	//! One line saying that the window opens at another size than asked,
	//! and why; empty when it opens as asked.
	std::string changed;
};

//! Driver by its exact name ("dx9", "software", anything else OpenGL),
//! vertical sync only for exactly "on", and 800 x 600 for a side that is
//! not a usable window size (EL_WINDOW_SIDE_PIXELS). A usable size is made
//! to fit: each side no larger than the screen's, or, where the screen is
//! unknown (0 x 0), no more than EL_WINDOW_PIXELS pixels in the proportions
//! asked for. The settings themselves are left as they are.
SWindowChoice chooseWindow(
	const CIniSection& window, const irr::core::dimension2du& screen, const SClientLimits& limits);

} // namespace orv
