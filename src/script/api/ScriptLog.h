#pragma once
// What Engine.log writes. The console is fed on the main thread: a run that
// waits on a slow one is no script time, and a script that logs a megabyte a
// frame would hold the frame there. One line and one frame write at most a
// bound each (EL_SCRIPT_LOG_*); past it the rest is dropped, said once a game.

#include <irrTypes.h>

#include "base/ClientLimits.h"
#include "base/ustring16.h"

namespace irr {
class ILogger;
}

namespace orv::script {

//! One information line on "script" in the frame of that number, within the
//! bounds of `limits` on one line and on all lines of one frame (or between
//! two frames).
void writeScriptLog(
	irr::ILogger* logger, const irr::core::ustring16& text, irr::u64 frame, const SClientLimits& limits);

} // namespace orv::script
