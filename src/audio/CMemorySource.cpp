/*
 * Holds one block of bytes from the memory provider and serves reads and seeks over it, adding
 * each room to a process-wide total. Bytes count as data only after keep(), which takes effect
 * once.
 */
#include "audio/CMemorySource.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace orv {
namespace audio {

namespace {
std::atomic<std::size_t> allHeld{0};
}

void CMemorySource::allocate(int room)
{
	if (room <= 0)
		return;
	Data = static_cast<char*>(getMemoryProvider()->Allocate(static_cast<uint32_t>(room), nullptr, -1, nullptr));
	if (!Data)
		return;
	Room = static_cast<std::size_t>(room);
	// Counted only after the allocation succeeds, so the destructor's subtraction of Room matches
	// what was added.
	allHeld += Room;
}

CMemorySource::CMemorySource(const void* data, int size)
{
	if (!data)
		return;
	allocate(size);
	if (!Data)
		return;
	std::memcpy(Data, data, static_cast<size_t>(size));
	keep(size);
}

CMemorySource::CMemorySource(int room)
{
	allocate(room);
}

void CMemorySource::keep(int count)
{
	if (!Data || Valid || count <= 0 || static_cast<std::size_t>(count) > Room)
		return;
	Size = count;
	Valid = true;
}

CMemorySource::~CMemorySource()
{
	allHeld -= Room;
	getMemoryProvider()->Deallocate(Data);
}

std::size_t CMemorySource::getAllHeldBytes()
{
	return allHeld;
}

int CMemorySource::read(void* output, int size)
{
	if (!output || size <= 0 || Position >= Size)
		return 0;
	// Reads stop at Size: with Size 10 and Position 8, a request for 5 bytes copies 2.
	const int count = size > Size - Position ? Size - Position : size;
	std::memcpy(output, Data + Position, static_cast<size_t>(count));
	Position += count;
	return count;
}

bool CMemorySource::seek(int amount, bool relative)
{
	// 64 bits: a relative move must not wrap around.
	const int64_t target = relative ? int64_t(Position) + amount : int64_t(amount);
	if (target > Size)
	{
		Position = Size;
		return false;
	}
	// From Position 3, a relative move of -5 gives -2, so the position becomes 0 and the call
	// reports false.
	if (target < 0)
	{
		Position = 0;
		return false;
	}
	Position = static_cast<int>(target);
	return true;
}

} // namespace audio
} // namespace orv
