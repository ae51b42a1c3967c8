#include "platform/ScreenSize.h"

#include <X11/Xlib.h>

namespace orv {
namespace platform {

irr::core::dimension2du getScreenSize()
{
	// A connection of its own, closed again: the device opens its own later.
	Display* display = XOpenDisplay(nullptr);
	if (!display)
		return irr::core::dimension2du(0, 0);
	const int screen = DefaultScreen(display);
	const int width = DisplayWidth(display, screen);
	const int height = DisplayHeight(display, screen);
	XCloseDisplay(display);
	if (width <= 0 || height <= 0)
		return irr::core::dimension2du(0, 0);
	return irr::core::dimension2du(static_cast<irr::u32>(width), static_cast<irr::u32>(height));
}

} // namespace platform
} // namespace orv
