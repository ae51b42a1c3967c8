/*
 * Hands a bound's refusal line to the shared refusal reporter, with the bound's channel and kind.
 */
#include "base/Bound.h"

#include "base/Refusal.h"

namespace orv {

void CBound::refuse(const std::string& line) const
{
	reportRefusalOnce(Channel, Kind, line);
}

} // namespace orv
