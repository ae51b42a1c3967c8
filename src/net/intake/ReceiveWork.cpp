#include "net/intake/ReceiveWork.h"

#include "net/intake/PacketIds.h"

namespace orv {
namespace net {

namespace {

// What each kind of work weighs measures this build's own code, the same whatever limits a client
// runs with: the ledger's rows are read as the code is built.

template <typename T> constexpr T weight(ELimit row)
{
	return static_cast<T>(limitOf(row));
}

const irr::u32 packetBase = weight<irr::u32>(EL_PACKET_WORK);
const irr::u32 bytesPerUnit = weight<irr::u32>(EL_COPIED_BYTES_PER_WORK);

const std::size_t searchedBytesPerName = weight<std::size_t>(EL_SEARCHED_NAME_BYTES);
const std::size_t searchedBytesPerUnit = weight<std::size_t>(EL_SEARCHED_BYTES_PER_WORK);

const std::size_t valueBytesPerUnit = weight<std::size_t>(EL_VALUE_BYTES_PER_WORK);
const std::size_t valuesPerUnit = weight<std::size_t>(EL_LOGGED_VALUES_PER_WORK);
const std::size_t loggedNameBytesPerUnit = weight<std::size_t>(EL_LOGGED_NAME_BYTES_PER_WORK);
const std::size_t sharesCheckedPerUnit = weight<std::size_t>(EL_CHECKED_OBJECTS_PER_WORK);

const std::size_t writtenBytesPerUnit = weight<std::size_t>(EL_WRITTEN_BYTES_PER_WORK);

const irr::u32 blockBase = weight<irr::u32>(EL_BLOCK_WORK);
const irr::u32 failedBlock = weight<irr::u32>(EL_FAILED_BLOCK_WORK);
const std::size_t zlibBytesPerUnit = weight<std::size_t>(EL_ZLIB_BYTES_PER_WORK);
const std::size_t bzip2ReadBytesPerUnit = weight<std::size_t>(EL_BZIP2_READ_BYTES_PER_WORK);
const std::size_t bzip2WrittenBytesPerUnit = weight<std::size_t>(EL_BZIP2_WRITTEN_BYTES_PER_WORK);

const irr::u32 scriptBuild = weight<irr::u32>(EL_SCRIPT_BUILD_WORK);
const irr::u32 codeBytesPerUnit = weight<irr::u32>(EL_CODE_BYTES_PER_WORK);

bool carriesValues(irr::u16 id)
{
	return id == ESPI_CHANGE_SERVER_PROPERTY || id == ESPI_CHANGE_OBJECT_ATTRIBUTE || id == ESPI_SYNC_OBJECT;
}

std::size_t codeWork(std::size_t codeBytes)
{
	return scriptBuild + codeBytes / codeBytesPerUnit;
}

//! What an id makes beyond its bytes: a class with its module, an object with its scene node and
//! body, an attribute looked up by name among those of its list, a message box laid out, a
//! fixture hulled and its body's mass redone, a file written.
irr::u32 makingWork(irr::u16 id)
{
	switch (id)
	{
	case ESPI_SERVER_ERROR:
		return weight<irr::u32>(EL_SERVER_ERROR_WORK);
	case ESPI_ADD_CLASS:
		return weight<irr::u32>(EL_CLASS_WORK);
	case ESPI_ADD_CLASS_ATTRIBUTE:
	case ESPI_ADD_SERVER_ATTRIBUTE:
		return weight<irr::u32>(EL_ATTRIBUTE_WORK);
	case ESPI_ADD_OBJECT:
	case ESPI_DELETE_OBJECT:
		return weight<irr::u32>(EL_OBJECT_WORK);
	case ESPI_PHYSICS_SHAPE:
		return weight<irr::u32>(EL_SHAPE_WORK);
	case ESPI_FILE_START:
	case ESPI_FILE_END:
		return weight<irr::u32>(EL_FILE_WORK);
	default:
		return 0;
	}
}

//! Where the code of a script packet begins, or 0 for a packet that carries none.
std::size_t codeOffset(irr::u16 id, const irr::u8* packet, std::size_t size)
{
	switch (id)
	{
	case ESPI_MAIN_SCRIPT:
		return 2;
	case ESPI_CLASS_SCRIPT:
		// The class name's length byte, then the name.
		return size > 2 ? 3 + packet[2] : 0;
	case ESPI_OBJECT_SCRIPT:
		// The object id.
		return 6;
	default:
		return 0;
	}
}

irr::u32 saturate(std::size_t value)
{
	return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<irr::u32>(value);
}

} // namespace

SReceiveBudget::SReceiveBudget(const SClientLimits& limits)
	: inflatedBytes(saturate(limits.size(EL_RECEIVE_INFLATED_BYTES)))
	, packets(saturate(limits.size(EL_RECEIVE_PACKETS)))
	, work(saturate(limits.size(EL_RECEIVE_WORK)))
	, waitingBytes(saturate(limits.size(EL_RECEIVE_WAITING_BYTES)))
{
}

irr::u32 searchWork(std::size_t attributes, std::size_t nameBytes)
{
	return saturate(attributes * (nameBytes + searchedBytesPerName) / searchedBytesPerUnit);
}

irr::u32 copyWork(std::size_t bytes)
{
	return saturate(bytes / bytesPerUnit);
}

irr::u32 writeWork(std::size_t bytes)
{
	return saturate(bytes / writtenBytesPerUnit);
}

irr::u32 loggedValuesWork(std::size_t values, std::size_t nameBytes)
{
	return saturate(values / valuesPerUnit + nameBytes / loggedNameBytesPerUnit);
}

irr::u32 sharesCheckedWork(std::size_t shares)
{
	return saturate(shares / sharesCheckedPerUnit);
}

std::size_t writableBytes(irr::u32 work)
{
	return std::size_t(work) * writtenBytesPerUnit + (writtenBytesPerUnit - 1);
}

irr::u32 blockWork(irr::u8 type, std::size_t wireBytes, std::size_t inflatedBytes, bool decoded)
{
	std::size_t work = (decoded ? blockBase : failedBlock) + wireBytes / bytesPerUnit;
	if (type == 4)
		work += wireBytes / bzip2ReadBytesPerUnit + inflatedBytes / bzip2WrittenBytesPerUnit;
	else if (type == 2)
		work += (wireBytes + inflatedBytes) / zlibBytesPerUnit;
	return saturate(work);
}

irr::u32 packetWork(const irr::u8* packet, std::size_t size)
{
	std::size_t work = packetBase + size / bytesPerUnit;
	if (size < 2)
		return saturate(work);
	const irr::u16 id = static_cast<irr::u16>((packet[0] << 8) | packet[1]);
	work += makingWork(id);
	if (carriesValues(id))
		work += size / valueBytesPerUnit;
	const std::size_t code = codeOffset(id, packet, size);
	if (code != 0 && code < size)
		work += codeWork(size - code);
	return saturate(work);
}

irr::u32 buildOverrunWork(std::chrono::nanoseconds spent, std::size_t codeBytes)
{
	const std::size_t weighed = codeWork(codeBytes);
	const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(spent).count();
	const std::size_t taken = micros > 0 ? static_cast<std::size_t>(micros) : 0;
	return taken > weighed ? saturate(taken - weighed) : 0;
}

} // namespace net
} // namespace orv
