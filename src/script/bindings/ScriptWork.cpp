/*
 * Keeps the governor's two hooks in relaxed atomics, so a native can charge work or ask about time
 * without any lock. Each hook is stored separately, and a null hook charges nothing and never
 * reports the time spent.
 */
#include "script/bindings/ScriptWork.h"

#include <atomic>

namespace orv::script {

namespace {

std::atomic<FScriptWorkCharge> workCharge{nullptr};
std::atomic<FScriptTimeSpent> timeSpent{nullptr};

} // namespace

void setScriptWorkCharge(FScriptWorkCharge charge, FScriptTimeSpent spent)
{
	workCharge.store(charge, std::memory_order_relaxed);
	timeSpent.store(spent, std::memory_order_relaxed);
}

void chargeScriptScan(irr::u64 bytes)
{
	if (const FScriptWorkCharge charge = workCharge.load(std::memory_order_relaxed))
		charge(bytes);
}

bool scriptTimeSpent()
{
	const FScriptTimeSpent spent = timeSpent.load(std::memory_order_relaxed);
	return spent && spent();
}

} // namespace orv::script
