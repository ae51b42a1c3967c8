#include "net/ReceiveDebt.h"

namespace orv {
namespace net {

bool CReceiveDebt::nextBudget(SReceiveBudget& budget)
{
	if (Owed == 0)
		return true;
	if (Owed >= budget.work)
	{
		Owed -= budget.work;
		return false;
	}
	budget.work -= Owed;
	Owed = 0;
	return true;
}

void CReceiveDebt::settle(const SReceiveWork& done, const SReceiveBudget& budget)
{
	// A budget of no work lets each pass take its first block and frame only: nothing to repay.
	if (budget.work != 0 && done.work > budget.work)
		Owed = done.work - budget.work;
}

} // namespace net
} // namespace orv
