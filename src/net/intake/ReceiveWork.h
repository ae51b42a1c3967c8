#pragma once
// How much of the received stream one main-loop frame takes on. Blocks cost
// their decompression, frames what their packet makes the client do; a frame
// stops taking more once its budget is spent and leaves the rest, in order,
// for the frames after it. The work unit is about a microsecond of a Release
// build on the development machine (bench_flood prints what each flood costs);
// what each kind of work weighs is a row of the ledger (base/Limits.h).

#include "base/ClientLimits.h"

#include <irrTypes.h>

#include <chrono>
#include <cstddef>

namespace orv {
namespace net {

//! What one pass over the stream may take on. The first block and the first frame of a pass always
//! go, so a pass never stalls; past that, a block is decoded and a frame dispatched only within
//! every bound.
struct SReceiveBudget
{
	//! The budget of the client's limits (EL_RECEIVE_*).
	explicit SReceiveBudget(const SClientLimits& limits);

	//! No bound at all: everything complete is handled at once.
	static SReceiveBudget unbounded() { return SReceiveBudget(); }

	//! Bytes decompressed out of blocks.
	irr::u32 inflatedBytes = ~0u;
	//! Packets dispatched.
	irr::u32 packets = ~0u;
	//! Blocks and packets weighed by what they cost (blockWork, packetWork).
	irr::u32 work = ~0u;
	//! Received bytes that may wait to be cut into blocks before the socket is read again.
	irr::u32 waitingBytes = ~0u;

private:
	SReceiveBudget() = default;
};

//! What one pass took on.
struct SReceiveWork
{
	irr::u32 blocks = 0;
	irr::u32 inflatedBytes = 0;
	irr::u32 packets = 0;
	irr::u32 work = 0;
};

//! The work of decoding one block of that compression type, from its size on the wire and the bytes
//! it gave; a block that yields nothing has printed why.
irr::u32 blockWork(irr::u8 type, std::size_t wireBytes, std::size_t inflatedBytes, bool decoded);

//! The work of one packet (id and fields), by what its id makes the client create or build. Script
//! code is weighed by its length, so one frame builds a single large script or a few small ones.
irr::u32 packetWork(const irr::u8* packet, std::size_t size);

//! Looking a name of that many bytes up among that many attributes: names are compared in turn,
//! and names alike up to their last bytes are compared whole.
irr::u32 searchWork(std::size_t attributes, std::size_t nameBytes);

//! Copying that many bytes of attributes into a new object.
irr::u32 copyWork(std::size_t bytes);
//! Writing a file of that many bytes.
irr::u32 writeWork(std::size_t bytes);
//! Values of a change packet each logged with its attribute's name, beyond their bytes.
irr::u32 loggedValuesWork(std::size_t values, std::size_t nameBytes);
//! Looking that many objects the server made up in the registry.
irr::u32 sharesCheckedWork(std::size_t shares);
//! A script build of code of that many bytes that took that much processor time: the time past
//! what packetWork weighed the code at, one unit a microsecond.
irr::u32 buildOverrunWork(std::chrono::nanoseconds spent, std::size_t codeBytes);
//! The bytes of a file that much work writes, so writeWork of them is no more than \p work.
std::size_t writableBytes(irr::u32 work);

} // namespace net
} // namespace orv
