/*
 * Charges heap blocks to the account set on the allocating thread. allocateCounted puts a header
 * before each block naming that account and adds header plus payload bytes to it. freeCounted
 * reads the header back and subtracts the same sum from that account, so a block freed on another
 * thread still credits the right one. The witness is one process-wide pointer, told the payload
 * size of each charged block.
 */
#include "base/MemoryAccount.h"

#include <new>

namespace orv {

namespace {

thread_local MemoryAccount* threadAccount = nullptr;
std::atomic<FAllocationWitness> allocationWitness{nullptr};

// Each block starts with the account it was charged to, so that its release
// credits the same one; the header keeps the alignment `new` gives.
struct alignas(alignof(std::max_align_t)) SBlockHeader
{
	MemoryAccount* Account;
};

} // namespace

MemoryAccount* setThreadMemoryAccount(MemoryAccount* account)
{
	MemoryAccount* before = threadAccount;
	threadAccount = account;
	return before;
}

MemoryAccount* getThreadMemoryAccount()
{
	return threadAccount;
}

void setAllocationWitness(FAllocationWitness witness)
{
	allocationWitness.store(witness, std::memory_order_relaxed);
}

void witnessAllocation(std::size_t bytes)
{
	if (const FAllocationWitness witness = allocationWitness.load(std::memory_order_relaxed))
		witness(bytes);
}

void* allocateCounted(std::size_t bytes)
{
	SBlockHeader* header = static_cast<SBlockHeader*>(::operator new(sizeof(SBlockHeader) + bytes));
	header->Account = threadAccount;
	if (header->Account)
	{
		// The header's bytes are charged too, so freeCounted must be given the same size to bring
		// the account back to where it was.
		header->Account->fetch_add(static_cast<std::int64_t>(sizeof(SBlockHeader) + bytes), std::memory_order_relaxed);
		witnessAllocation(bytes);
	}
	return header + 1;
}

void freeCounted(void* block, std::size_t bytes) noexcept
{
	if (!block)
		return;
	// The account comes from the block's header, not from the freeing thread.
	SBlockHeader* header = static_cast<SBlockHeader*>(block) - 1;
	if (header->Account)
		header->Account->fetch_sub(static_cast<std::int64_t>(sizeof(SBlockHeader) + bytes), std::memory_order_relaxed);
	::operator delete(header);
}

} // namespace orv
