#pragma once
// The size of the screen a window of this client opens on: the default
// screen of the X display the environment names, the one Irrlicht's device
// opens its window on.

#include <dimension2d.h>

namespace orv {
namespace platform {

//! The screen's size in pixels; 0 x 0 when there is no display to ask.
irr::core::dimension2du getScreenSize();

} // namespace platform
} // namespace orv
