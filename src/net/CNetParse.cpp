/*
 * Hands each server packet to a handler picked by its 16-bit id from a fixed table, and holds the
 * shared handlers for server errors and file transfers along with the checks the other handlers
 * use before taking a value. Most checks go through the connection's holdings: a bound on the
 * single item first, then a total across what the server holds, which is skipped when the world
 * has no object manager. The file handlers feed CFileTransfers in start, data, end order and turn
 * its refusals into log lines. Work such as compiling code or searching attributes is charged to
 * the holdings so the frame can weigh it.
 */
#include "net/CNetParse.h"

#include "base/Log.h"
#include "base/Refusal.h"
#include "net/CFileTransfers.h"
#include "net/intake/CServerHoldings.h"
#include "net/intake/DownloadName.h"
#include "net/IConnectionHost.h"
#include "net/intake/ReceiveWork.h"
#include "net/intake/ServerBounds.h"
#include "platform/ThreadCpuClock.h"
#include "script/CScriptModule.h"
#include "world/CAttributeList.h"
#include "world/CObjectManager.h"
#include "world/IWorldHost.h"
#include "world/SAttribute.h"

#include <IGUIEnvironment.h>
#include <ILogger.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

namespace orv {

void CNetParse::log(const char* channel, const std::string& message, irr::ELOG_LEVEL level)
{
	// Without a device the logger handed on is null.
	irr::IrrlichtDevice* device = Connection.getDevice();
	logLine(device ? device->getLogger() : nullptr, channel, message.c_str(), level);
}

const irr::core::ustring16& CNetParse::scriptSection()
{
	static const irr::core::ustring16 section("main");
	return section;
}

void CNetParse::loadServerCode(script::CScriptModule& module, const irr::core::ustring16& code, std::size_t bytes)
{
	// Only the load is timed; the time spent and the code's length go to buildOverrunWork, which
	// turns them into work added to the holdings.
	const std::chrono::nanoseconds start = platform::threadCpuTime();
	module.load(code, scriptSection());
	const std::chrono::nanoseconds spent = platform::threadCpuTime() - start;
	Connection.getHoldings().addWork(net::buildOverrunWork(spent, bytes));
}

// The entry at index i handles id i, so the order must follow the packet ids; these are pointers
// to virtual members, so a derived parser's override is what runs.
const CNetParse::Handler CNetParse::Handlers[CNetParse::HandlerCount] = {
	&CNetParse::onIgnored,
	&CNetParse::onServerError,
	&CNetParse::onFileStart,
	&CNetParse::onFileData,
	&CNetParse::onFileEnd,
	&CNetParse::onSwitchParser,
	&CNetParse::onMainScript,
	&CNetParse::onAddClass,
	&CNetParse::onAddClassAttribute,
	&CNetParse::onClassScript,
	&CNetParse::onAddServerAttribute,
	&CNetParse::onChangeServerProperty,
	&CNetParse::onAddObject,
	&CNetParse::onDeleteObject,
	&CNetParse::onChangeObjectAttribute,
	&CNetParse::onSyncObject,
	&CNetParse::onObjectScript,
	&CNetParse::onSetPlayer,
	&CNetParse::onPhysicsShape,
};

namespace {

//! Which limit of the transfers a refusal met, and its kind of refusal.
std::string limitPassed(EFileTransferResult result, const SClientLimits& limits, const char*& kind)
{
	// The limits are bytes shifted down by 20, so MiB are shown rounded down: a limit of 1572864
	// bytes reads as 1 MiB.
	switch (result)
	{
	case EFTR_TOO_LARGE:
		kind = "net: file size";
		return "the file exceeds " + std::to_string(limits[EL_DOWNLOAD_FILE_BYTES] >> 20) + " MiB.";
	case EFTR_ALL_TOO_LARGE:
		kind = "net: transfer memory";
		return "the open transfers together would exceed " + std::to_string(limits[EL_DOWNLOADS_HELD_BYTES] >> 20) +
			" MiB.";
	case EFTR_DISK_FULL:
		kind = "net: download disk";
		return "the download folders would hold more than " + std::to_string(limits[EL_DOWNLOADS_DISK_BYTES] >> 20) +
			" MiB.";
	// Every other result, EFTR_TOO_MANY among them, is reported as the limit on open transfers.
	default:
		kind = "net: open transfers";
		return std::to_string(limits[EL_DOWNLOADS_OPEN]) + " transfers are open already.";
	}
}

//! One line for the first refusal of its kind until the next connection.
void refuseTransfer(const char* verb, irr::u16 id, EFileTransferResult result, const SClientLimits& limits)
{
	// Set through the reference by limitPassed before it is used.
	const char* kind = nullptr;
	const std::string why = limitPassed(result, limits, kind);
	reportRefusalOnce("net", kind, std::string(verb) + " file transfer " + std::to_string(id) + ": " + why);
}

} // namespace

std::size_t CNetParse::restTextBytes(const net::packet& packet)
{
	const irr::u8* rest = packet.getData() + packet.getReadPosition();
	// The search stops at the packet's end: "ab\0cd" at the read position gives 2, and text with
	// no NUL counts every byte left.
	const void* end = std::memchr(rest, 0, packet.getBytesLeft());
	return end ? static_cast<const irr::u8*>(end) - rest : packet.getBytesLeft();
}

const net::CServerBounds& CNetParse::bounds()
{
	return Connection.getHoldings().getBounds();
}

std::string CNetParse::printable(const std::string& name)
{
	return net::printableName(name, bounds().getLimits().size(EL_SHOWN_NAME_BYTES));
}

bool CNetParse::admitName(const net::packet& packet, const char* what)
{
	const std::size_t bytes = restTextBytes(packet);
	return bounds().admit(
		EL_SERVER_NAME_BYTES, 0, bytes, std::string(what) + " of " + std::to_string(bytes) + " bytes");
}

bool CNetParse::admitValue(const SAttribute& attribute, const net::packet& packet, const std::string& subject)
{
	// Values that are not text, or that have fewer than 2 bytes, pass without a check here.
	if (typeAhead(packet) != EAT_STRING || packet.getBytesLeft() < 2)
		return true;
	// A text value: the type byte, the width of its length, the length.
	const irr::u8* value = packet.getData() + packet.getReadPosition();
	const irr::u32 width = value[1];
	irr::u64 length = 0;
	// The length is big-endian, from at most 8 bytes and only those inside the packet: width 2
	// with bytes 0x01 0x00 gives 256.
	for (irr::u32 i = 0; i < width && i < 8 && 2 + i < packet.getBytesLeft(); ++i)
		length = (length << 8) | value[2 + i];
	// A claimed length beyond the packet counts only the bytes actually there.
	const std::size_t bytes = static_cast<std::size_t>(std::min<irr::u64>(length, packet.getBytesLeft()));
	if (!bounds().admit(EL_SERVER_TEXT_BYTES, 0, bytes, subject))
		return false;
	// Held as UTF-16: at most two bytes for each byte on the wire.
	const std::size_t before = CServerHoldings::textBytes(attribute);
	const std::size_t after = 2 * bytes;
	CObjectManager* objects = World.getObjects();
	// Only growth over the attribute's current text is charged against the total of the server's
	// texts.
	return after <= before || !objects ||
		Connection.getHoldings().admit(EL_SERVER_TEXTS_BYTES, *objects, after - before, subject);
}

bool CNetParse::admitAnotherValue(std::size_t values, const char* what, irr::u32 objectId)
{
	// Below the bound no check is made; at it, admit is asked for one more value on top of those
	// already set, which refuses with its line.
	if (values < bounds()[EL_SERVER_PACKET_VALUES])
		return true;
	// Object id 0 means no object is named.
	const std::string of = objectId != 0 ? " of object (" + std::to_string(objectId) + ")" : "";
	return bounds().admit(EL_SERVER_PACKET_VALUES, values, 1, std::string("the rest of ") + what + of);
}

void CNetParse::chargeSearch(const CAttributeList& attributes, const irr::core::ustring16& name)
{
	// The charge grows with the list's length and with twice the name's raw size.
	Connection.getHoldings().addWork(net::searchWork(attributes.size(), 2 * name.size_raw()));
}

bool CNetParse::admitCode(std::size_t bytes, std::size_t held, const std::string& subject)
{
	// The one bound of a module's code, which the compiler holds to as well.
	if (!bounds().admit(EL_SCRIPT_SOURCE_BYTES, 0, bytes, subject))
		return false;
	CObjectManager* objects = World.getObjects();
	// As with texts, only code beyond what is held now is charged against the total.
	return bytes <= held || !objects ||
		Connection.getHoldings().admit(EL_SERVER_SCRIPTS_BYTES, *objects, bytes - held, subject);
}

CSceneObject* CNetParse::readObject(net::packet& packet)
{
	// The id is read even when there is no object manager, so the read position always moves past
	// it.
	const irr::u32 id = packet.readU32();
	CObjectManager* objects = World.getObjects();
	return objects ? objects->getSceneObject(id) : nullptr;
}

bool CNetParse::parse(net::packet& packet)
{
	// An empty packet reads id 0 and reaches onIgnored.
	const irr::u16 id = packet.readU16();
	if (id >= HandlerCount)
		return false;
	return (this->*Handlers[id])(packet);
}

bool CNetParse::onServerError(net::packet& packet)
{
	// Only the head of the text is shown, so only the head is decoded; the text ends at a NUL.
	net::CServerErrorBoxes& boxes = Connection.getHoldings().getErrorBoxes();
	// Only as many bytes as the boxes read are decoded.
	const irr::u32 read = std::min(packet.getBytesLeft(), boxes.getReadBytes());
	const irr::u8* head = packet.getData() + packet.getReadPosition();
	const bool ended = std::memchr(head, 0, read) != nullptr;
	// More text follows the head when it has no NUL, bytes remain and the next one is not NUL:
	// with 4 read, "abcdef" gives true and "abcd\0" false.
	const bool more = !ended && read < packet.getBytesLeft() && head[read] != 0;
	const irr::core::ustring16 text = packet.readChars(read);
	// Whatever is left after the head is skipped, so none of it is read as a further field.
	packet.setReadPosition(packet.getSize());
	irr::IrrlichtDevice* device = Connection.getDevice();
	// Without a GUI the text is dropped, but the packet is still consumed.
	if (device && device->getGUIEnvironment())
		boxes.show(device->getGUIEnvironment(), text, more);
	return true;
}

bool CNetParse::onFileStart(net::packet& packet)
{
	const irr::u16 id = packet.readU16();
	const irr::u8 kind = packet.readU8();
	const std::string name = readRest(packet).toUTF8_std();
	CFileTransfers& transfers = Connection.getFileTransfers();
	const EFileTransferResult result = transfers.start(id, kind, name, Connection.getDownloadRoot().c_str());
	// Kind and name refusals have lines of their own; every other failure goes through
	// limitPassed.
	if (result == EFTR_BAD_KIND)
		reportRefusalOnce("net", "net: file kinds",
			"Refused file transfer " + std::to_string(id) + ": kind " + std::to_string(kind) +
				" has no download folder.");
	else if (result == EFTR_BAD_NAME)
		reportRefusalOnce("net", "net: file names",
			"Refused file transfer " + std::to_string(id) + ": the name \"" + printable(name) +
				"\" would leave the download folder.");
	else if (result == EFTR_LONG_NAME)
		reportRefusalOnce("net", "net: file names",
			"Refused file transfer " + std::to_string(id) + ": its name is longer than " +
				std::to_string(transfers.getLimits()[EL_CONTENT_NAME_CHARACTERS]) + " bytes: \"" + printable(name) +
				"\"");
	else if (result != EFTR_OK)
		refuseTransfer("Refused", id, result, transfers.getLimits());
	// True even when refused, so a refused transfer never fails parsing.
	return true;
}

bool CNetParse::onFileData(net::packet& packet)
{
	const irr::u16 id = packet.readU16();
	// Every byte after the id is file data.
	const net::packet bytes = packet.readPacket(packet.getBytesLeft());
	CFileTransfers& transfers = Connection.getFileTransfers();
	const EFileTransferResult result = transfers.append(id, bytes.getData(), bytes.getSize());
	// Other failures, such as EFTR_UNKNOWN_ID, leave no line here.
	if (result == EFTR_TOO_LARGE || result == EFTR_ALL_TOO_LARGE || result == EFTR_DISK_FULL)
		refuseTransfer("Dropped", id, result, transfers.getLimits());
	return true;
}

bool CNetParse::onFileEnd(net::packet& packet)
{
	const irr::u16 id = packet.readU16();
	CFileTransfers& transfers = Connection.getFileTransfers();
	// Taken before finish, which may forget the transfer, after which getPath would give an empty
	// path.
	const std::string path = transfers.getPath(id);
	// Its bytes are written over the passes that follow, which weigh them (CFrameDispatcher).
	irr::IrrlichtDevice* device = Connection.getDevice();
	// Without a device the file system handed over is null.
	const EFileTransferResult result = transfers.finish(id, device ? device->getFileSystem() : nullptr);
	if (result == EFTR_WRITE_FAILED)
		log("net", "Could not write the downloaded file " + printable(path) + ".", irr::ELL_ERROR);
	else if (result == EFTR_DISK_FULL)
		refuseTransfer("Dropped", id, result, transfers.getLimits());
	return true;
}

} // namespace orv
