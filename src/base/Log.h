#pragma once
// The application's log, for code that has no logger of its own to hand:
// the records of the world, the readers of content, the bounds that refuse
// input. The engine installs its device's logger as the source.

#include <cstddef>

#include <ILogger.h>

#include "base/ClientLimits.h"

namespace orv {

//! The logger set here, else the application's logger (from the source
//! below) while there is one, else nowhere. Tests set their own; the program
//! sets none.
void setLogger(irr::ILogger* logger);
irr::ILogger* getLogger();

//! The application's logger, or null while it has none.
typedef irr::ILogger* (*LoggerSource)();
//! Installed by the application when it makes its engine, with the limits
//! the engine was made with: the log writes at most their EL_LOG_BYTES from
//! then on. The source is asked afresh for every line, since its logger comes
//! and goes with its device. Each installation begins a new total; null takes
//! the source away.
void setLoggerSource(LoggerSource source, const SClientLimits& limits);

//! Logs one line: the channel word is the logger's text, the message its hint.
void logLine(const char* channel, const char* message, irr::ELOG_LEVEL level);
//! The same through a logger of the caller's own (a device's); none logs nothing.
void logLine(irr::ILogger* logger, const char* channel, const char* message, irr::ELOG_LEVEL level);

//! Whether a line of that many bytes is written; every writer of the log
//! asks. Once the total is spent the log says so once and answers false from
//! then on, so that what it wrote has no gaps.
bool admitLogLine(std::size_t bytes);

} // namespace orv
