#include "script/api/ScriptLog.h"

#include <ILogger.h>

#include <algorithm>
#include <string>

#include "base/Log.h"
#include "base/Refusal.h"

namespace orv::script {

namespace {

struct SLogFrame
{
	irr::u64 Frame = 0;
	irr::u64 Lines = 0;
	irr::u64 Characters = 0;
};

SLogFrame written;

} // namespace

void writeScriptLog(irr::ILogger* logger, const irr::core::ustring16& text, irr::u64 frame, const SClientLimits& limits)
{
	if (!logger)
		return;
	const irr::u64 lineCharacters = limits[EL_SCRIPT_LOG_LINE_CHARACTERS];
	const irr::u64 frameLines = limits[EL_SCRIPT_LOG_FRAME_LINES];
	const irr::u64 frameCharacters = limits[EL_SCRIPT_LOG_FRAME_CHARACTERS];
	if (written.Frame != frame)
		written = SLogFrame{frame, 0, 0};
	if (written.Lines >= frameLines || written.Characters >= frameCharacters)
		return reportRefusalOnce("script", "script: log lines",
			"Engine.log wrote " + std::to_string(written.Lines) + " lines of " + std::to_string(written.Characters) +
				" characters in one frame, the most a frame writes is " + std::to_string(frameLines) + " lines of " +
				std::to_string(frameCharacters) + "; the rest of such a frame's lines are dropped.");
	const irr::u64 room = std::min(lineCharacters, frameCharacters - written.Characters);
	// A text of no more units than that has no more characters either.
	irr::core::ustring16 line = text.size_raw() <= room ? text : text.subString(0, static_cast<irr::u32>(room));
	if (line.size_raw() < text.size_raw() && room == lineCharacters)
		reportRefusalOnce("script", "script: log line",
			"Engine.log cuts a line of more than " + std::to_string(lineCharacters) + " characters there.");
	++written.Lines;
	written.Characters += line.size();
	// The narrow form: Irrlicht makes a wide text narrow by cutting each
	// character to its low byte, so the console would show Latin-1.
	const std::string utf8 = line.toUTF8_std();
	if (admitLogLine(utf8.size()))
		logger->log("script", utf8.c_str(), irr::ELL_INFORMATION);
}

} // namespace orv::script
