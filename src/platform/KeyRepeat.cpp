#include "platform/KeyRepeat.h"

#include <SExposedVideoData.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace orv {
namespace platform {

bool repeatHeldKeysAsPresses(const irr::video::SExposedVideoData& window)
{
	Display* display = static_cast<Display*>(window.OpenGLLinux.X11Display);
	if (!display)
		return false;
	// A flag of this connection alone: the server then sends no release
	// before each repeated press, for this client only.
	Bool supported = False;
	XkbSetDetectableAutoRepeat(display, True, &supported);
	return supported == True;
}

} // namespace platform
} // namespace orv
