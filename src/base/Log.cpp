#include "base/Log.h"

#include <cstring>
#include <string>

namespace orv {

namespace {
irr::ILogger* setLoggerValue = nullptr;
LoggerSource loggerSource = nullptr;
std::size_t logLimit = LOG_MAX_BYTES;
std::size_t logWritten = 0;
bool logSpent = false;
} // namespace

bool admitLogLine(std::size_t bytes)
{
	if (logSpent)
		return false;
	if (bytes <= logLimit - logWritten)
	{
		logWritten += bytes;
		return true;
	}
	logSpent = true;
	if (irr::ILogger* logger = getLogger())
		logger->log("core",
			("The log has written " + std::to_string(logWritten) +
				" bytes, the most it writes; further lines are left out.")
				.c_str(),
			irr::ELL_WARNING);
	return false;
}

void setLogLimit(std::size_t bytes)
{
	logLimit = bytes ? bytes : LOG_MAX_BYTES;
	logWritten = 0;
	logSpent = false;
}

void setLogger(irr::ILogger* logger)
{
	setLoggerValue = logger;
}

void setLoggerSource(LoggerSource source)
{
	loggerSource = source;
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
