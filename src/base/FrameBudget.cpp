#include "base/FrameBudget.h"

namespace orv {

void CFrameBudget::beginFrame()
{
	InFrame = true;
	Start = ReadClock();
	for (irr::u32& units : Units)
		units = 0;
	// Received work always comes first and is bounded by its own share; the
	// other three change places, so that none waits behind the others for
	// more than two frames.
	Head = Head == EFW_LEVEL_LOAD ? EFW_CREATED : Head == EFW_CREATED ? EFW_SCRIPTS : EFW_LEVEL_LOAD;
}

bool CFrameBudget::startUnit(EFrameWork kind)
{
	if (InFrame && roomMs() == 0)
		return false;
	++Units[kind];
	return true;
}

irr::u64 CFrameBudget::roomMs() const
{
	if (!InFrame)
		return TotalMs;
	// The clock wraps at 2^32 ms, and the difference of two readings with it.
	const irr::u32 elapsed = ReadClock() - Start;
	return elapsed < TotalMs ? TotalMs - elapsed : 0;
}

} // namespace orv
