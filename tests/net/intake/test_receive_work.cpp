// What the received stream's work is weighed at, and the debt that passes after an overrun repay.

#include "net/intake/ReceiveDebt.h"
#include "net/intake/ReceiveWork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace orv;

namespace {

typedef std::vector<irr::u8> Bytes;

// Id 6 with that many bytes of code: weighed by its length.
Bytes script(std::size_t codeBytes)
{
	Bytes packet{0x00, 0x06};
	packet.resize(2 + codeBytes, 'x');
	return packet;
}

// Script code is weighed by its length: a frame builds one large script, or a few small ones.
TEST(ReceiveWork, ScriptCodeWeighsByItsLength)
{
	const net::SReceiveBudget frame{SClientLimits()};
	struct Case
	{
		std::size_t codeBytes;
		irr::u32 perFrameAtLeast;
		irr::u32 perFrameAtMost;
	};
	const Case cases[] = {{100, 20, 50}, {1024, 10, 30}, {8192, 2, 6}, {65536, 1, 1}, {1u << 20, 1, 1}};
	for (const Case& c : cases)
	{
		const Bytes packet = script(c.codeBytes);
		const irr::u32 work = net::packetWork(packet.data(), packet.size());
		const irr::u32 perFrame = std::max<irr::u32>(1, frame.work / work);
		EXPECT_GE(perFrame, c.perFrameAtLeast) << c.codeBytes;
		EXPECT_LE(perFrame, c.perFrameAtMost) << c.codeBytes;
	}
	const Bytes empty = {0x00, 0x10, 0, 0, 0, 1};
	EXPECT_EQ(net::packetWork(empty.data(), empty.size()), 1u) << "no code, no build";
}

// A build is charged the processor time it took past the weight of its code, a unit a microsecond.
TEST(ReceiveWork, ABuildThatRanLongIsChargedWhatItTookPastItsWeight)
{
	using std::chrono::microseconds;
	using std::chrono::nanoseconds;
	struct Case
	{
		const char* name;
		nanoseconds spent;
		std::size_t codeBytes;
		irr::u32 work;
	};
	const Case cases[] = {
		{"no time", nanoseconds(0), 100, 0},
		{"within its weight", microseconds(400), 1000, 0},
		{"past its weight", microseconds(600000), 2048, 600000 - 512 - 1024},
		{"below a microsecond", nanoseconds(999), 0, 0},
		{"a clock that went back", nanoseconds(-5000000), 0, 0},
		{"past the unit count", std::chrono::hours(24 * 365), 0, ~0u},
	};
	for (const Case& c : cases)
		EXPECT_EQ(net::buildOverrunWork(c.spent, c.codeBytes), c.work) << c.name;
}

// Work a pass took past its budget is repaid by the passes after it, a budget each, before they
// take on anything new.
TEST(ReceiveDebt, PassesAfterAnOverrunRepayItBeforeTakingMore)
{
	struct Pass
	{
		irr::u32 done;   // what the pass took on, when it ran
		bool runs;       // whether it may take on anything
		irr::u32 budget; // the work it may take on then
	};
	struct Case
	{
		const char* name;
		irr::u32 budget;
		std::vector<Pass> passes;
	};
	const Case cases[] = {
		{"within the budget nothing is owed", 100, {{100, true, 100}, {60, true, 100}}},
		{"an overrun skips whole budgets, then leaves what is left", 100,
			{{350, true, 100}, {0, false, 0}, {0, false, 0}, {10, true, 50}, {0, true, 100}}},
		{"a pass that overruns what is left owes again", 100, {{150, true, 100}, {80, true, 50}, {0, true, 70}}},
		{"a budget of no work owes nothing", 0, {{500, true, 0}, {500, true, 0}}},
		{"no bound, no debt", ~0u, {{~0u, true, ~0u}}},
	};
	for (const Case& c : cases)
	{
		net::CReceiveDebt debt;
		for (size_t i = 0; i < c.passes.size(); ++i)
		{
			const Pass& pass = c.passes[i];
			net::SReceiveBudget budget(SClientLimits().set(EL_RECEIVE_WORK, c.budget));
			const bool runs = debt.nextBudget(budget);
			EXPECT_EQ(runs, pass.runs) << c.name << ", pass " << i;
			if (!runs)
				continue;
			EXPECT_EQ(budget.work, pass.budget) << c.name << ", pass " << i;
			net::SReceiveWork done;
			done.work = pass.done;
			debt.settle(done, budget);
		}
	}
}

// A budget lowered to no work while work is owed does not stop the stream for good.
TEST(ReceiveDebt, ABudgetOfNoWorkForgetsWhatIsOwed)
{
	net::CReceiveDebt debt;
	net::SReceiveBudget budget(SClientLimits().set(EL_RECEIVE_WORK, 100));
	ASSERT_TRUE(debt.nextBudget(budget));
	net::SReceiveWork done;
	done.work = 1000;
	debt.settle(done, budget);
	ASSERT_EQ(debt.getOwed(), 900u);
	budget.work = 0;
	EXPECT_TRUE(debt.nextBudget(budget));
	EXPECT_EQ(debt.getOwed(), 0u);
}

} // namespace
