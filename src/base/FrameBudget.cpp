#include "base/FrameBudget.h"

namespace orv {

void CFrameBudget::beginFrame()
{
	InFrame = true;
	Start = ReadClock();
	for (irr::u32& units : Units)
		units = 0;
	// Received work always comes first and is bounded by its own share; the
	// other four change places, so that none waits behind the others for
	// more than three frames.
	static_assert(EFW_LEVEL_LOAD + 1 == EFW_CREATED && EFW_CREATED + 1 == EFW_SCRIPTS &&
			EFW_SCRIPTS + 1 == EFW_PICTURES && EFW_PICTURES + 1 == EFW_COUNT,
		"the kinds that take the head follow each other");
	Head = Head == EFW_PICTURES ? EFW_LEVEL_LOAD : EFrameWork(Head + 1);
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
