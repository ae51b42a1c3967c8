#include "base/Log.h"

#include <cstring>
#include <string>

#include "base/Bound.h"

namespace orv {

namespace {

// What the log has written against the total of the engine that installed
// its source (the ledger's before any did). Once a line is refused the log
// is closed: a later, shorter line that would still fit is left out too, so
// that what was written has no gaps, and the line that says so is written
// past the total, once.
struct SLogTotal
{
	explicit SLogTotal(const SClientLimits& limits) : Bytes(limits[EL_LOG_BYTES], "core", "log") {}

	CBound Bytes;
	bool Closed = false;
};

irr::ILogger* setLoggerValue = nullptr;
LoggerSource loggerSource = nullptr;

SLogTotal& logTotal()
{
	static SLogTotal total{SClientLimits()};
	return total;
}

} // namespace

bool admitLogLine(std::size_t bytes)
{
	SLogTotal& total = logTotal();
	if (total.Closed)
		return false;
	if (total.Bytes.take(bytes))
		return true;
	total.Closed = true;
	if (irr::ILogger* logger = getLogger())
		logger->log("core",
			("The log has written " + std::to_string(total.Bytes.getHeld()) +
				" bytes, the most it writes; further lines are left out.")
				.c_str(),
			irr::ELL_WARNING);
	return false;
}

void setLogger(irr::ILogger* logger)
{
	setLoggerValue = logger;
}

void setLoggerSource(LoggerSource source, const SClientLimits& limits)
{
	loggerSource = source;
	logTotal() = SLogTotal(limits);
}

irr::ILogger* getLogger()
{
	if (setLoggerValue)
		return setLoggerValue;
	// Asked afresh each time: the device comes and goes with the engine, and
	// objects a script still holds may be torn down after both.
	return loggerSource ? loggerSource() : nullptr;
}

void logLine(const char* channel, const char* message, irr::ELOG_LEVEL level)
{
	logLine(getLogger(), channel, message, level);
}

void logLine(irr::ILogger* logger, const char* channel, const char* message, irr::ELOG_LEVEL level)
{
	if (logger && admitLogLine(std::strlen(channel) + std::strlen(message)))
		logger->log(channel, message, level);
}

} // namespace orv
