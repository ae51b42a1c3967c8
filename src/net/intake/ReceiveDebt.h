#pragma once
// Work a pass over the received stream took past its budget. The first block and frame of a pass
// always go, whatever they cost, and a dispatch may cost more than it was weighed at (a script that
// built for long): without a debt a server could have one such packet handled every frame. The
// passes after one that overran repay it a budget each before they take on anything new.

#include "net/intake/ReceiveWork.h"

#include <irrTypes.h>

namespace orv {
namespace net {

class CReceiveDebt
{
public:
	//! Takes what is owed out of the next pass's work budget. False when the pass only repays and
	//! takes nothing on.
	bool nextBudget(SReceiveBudget& budget);
	//! What the pass given that budget did.
	void settle(const SReceiveWork& done, const SReceiveBudget& budget);
	void clear() { Owed = 0; }
	irr::u32 getOwed() const { return Owed; }

private:
	irr::u32 Owed = 0;
};

} // namespace net
} // namespace orv
