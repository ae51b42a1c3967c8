/*
 * Reads CLOCK_MONOTONIC as milliseconds; the cast keeps the low 32 bits, so the count wraps.
 */
#include "platform/MonotonicClock.h"

#include <time.h>

namespace orv {
namespace platform {

irr::u32 monotonicMilliseconds()
{
	timespec now{};
	clock_gettime(CLOCK_MONOTONIC, &now);
	return static_cast<irr::u32>(
		static_cast<irr::u64>(now.tv_sec) * 1000u + static_cast<irr::u64>(now.tv_nsec) / 1000000u);
}

} // namespace platform
} // namespace orv
