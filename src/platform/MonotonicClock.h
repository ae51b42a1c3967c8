#pragma once

#include <irrTypes.h>

namespace orv {
namespace platform {

//! Milliseconds of a clock that only moves forward, from an arbitrary start,
//! wrapping at 2^32 as Irrlicht's timer does. The wall clock can be set back
//! or forward under a running program; this one cannot.
irr::u32 monotonicMilliseconds();

} // namespace platform
} // namespace orv
