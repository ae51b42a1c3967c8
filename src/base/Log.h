#pragma once
// The application's log, for code that has no logger of its own to hand:
// the records of the world, the readers of content, the bounds that refuse
// input. The engine installs its device's logger as the source.

#include <cstddef>

#include <ILogger.h>

namespace orv {

//! The logger set here, else the application's logger (from the source
//! below) while there is one, else nowhere. Tests set their own; the program
//! sets none.
void setLogger(irr::ILogger* logger);
irr::ILogger* getLogger();

//! The application's logger, or null while it has none.
typedef irr::ILogger* (*LoggerSource)();
//! Installed by the application; asked afresh for every line, since its
//! logger comes and goes with its device.
void setLoggerSource(LoggerSource source);

//! Logs one line: the channel word is the logger's text, the message its hint.
void logLine(const char* channel, const char* message, irr::ELOG_LEVEL level);
//! The same through a logger of the caller's own (a device's); none logs nothing.
void logLine(irr::ILogger* logger, const char* channel, const char* message, irr::ELOG_LEVEL level);

//! What the log writes while the program runs, at most: servers, levels and
//! scripts can all make it write, line after line, frame after frame.
const std::size_t LOG_MAX_BYTES = std::size_t(256) << 20;
//! Whether a line of that many bytes is written; every writer of the log
//! asks. Once the total is spent the log says so once and answers false.
bool admitLogLine(std::size_t bytes);
//! For tests: a total of that many bytes from now on, 0 for LOG_MAX_BYTES.
void setLogLimit(std::size_t bytes);

} // namespace orv
