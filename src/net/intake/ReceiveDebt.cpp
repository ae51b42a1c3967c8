#include "net/intake/ReceiveDebt.h"

namespace orv {
namespace net {

bool CReceiveDebt::nextBudget(SReceiveBudget& budget)
{
	// A budget of no work repays nothing: its passes take their first block and frame only.
	if (budget.work == 0)
		Owed = 0;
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
	if (budget.work != 0 && done.work > budget.work)
		Owed = done.work - budget.work;
}

} // namespace net
} // namespace orv
