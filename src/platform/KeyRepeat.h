#pragma once
// A held key and the keyboard's repeat. The X server repeats a held key as a
// release and a press at one instant, and Irrlicht merges the two only when
// both have reached the client already: now and then a held key would read
// as let go for a frame.

namespace irr {
namespace video {
struct SExposedVideoData;
}
} // namespace irr

namespace orv {
namespace platform {

//! Asks the window system to repeat a held key with presses alone, so that
//! the key reads as down until it is let go. False when the window's
//! connection to it is not exposed (the null driver and the software
//! renderers expose none) or the server cannot.
bool repeatHeldKeysAsPresses(const irr::video::SExposedVideoData& window);

} // namespace platform
} // namespace orv
