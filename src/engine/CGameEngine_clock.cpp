#include "engine/CGameEngine.h"

#include <algorithm>

#include <ITimer.h>

#include "platform/MonotonicClock.h"

namespace orv {

namespace {

irr::u32 readClock(const SEngineLaunch& launch)
{
	return launch.clock ? launch.clock() : platform::monotonicMilliseconds();
}

} // namespace

irr::u32 CGameEngine::readLaunchClock() const
{
	return readClock(getLaunch());
}

void CGameEngine::resetFrameTime()
{
	LastClockReading = readClock(getLaunch());
	if (Device)
		LastFrameTime = Device->getTimer()->getTime();
}

void CGameEngine::advanceFrameClock()
{
	irr::ITimer* timer = Device ? Device->getTimer() : nullptr;
	if (!timer)
		return;
	const irr::u32 reading = readClock(getLaunch());
	const irr::u32 elapsed = std::min<irr::u64>(reading - LastClockReading, Limits[EL_FRAME_ELAPSED_MS]);
	LastClockReading = reading;
	// Irrlicht's timer follows the wall clock while it runs; stopped, it
	// moves only as told, and the scene and the GUI read it as it is.
	if (!timer->isStopped())
		timer->stop();
	timer->setTime(timer->getTime() + elapsed);
}

} // namespace orv
