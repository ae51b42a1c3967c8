// What the server defines for the client to run: its own script code, object classes with their
// attributes and code, and the server-wide attributes with their values.

#include "net/CNetParse.h"
#include "net/intake/ReceiveWork.h"

#include "net/intake/CServerHoldings.h"
#include "net/IConnectionHost.h"
#include "net/intake/ServerBounds.h"
#include "script/CScriptModule.h"
#include "world/CAttributeList.h"
#include "world/CObjectClass.h"
#include "world/CObjectManager.h"
#include "world/IWorldHost.h"

#include <string>

namespace orv {

namespace {

// Builds the subject that admitCode reports with; codeOf("the client", 1200) gives "script code of
// 1200 bytes for the client".
std::string codeOf(const std::string& owner, std::size_t bytes)
{
	return "script code of " + std::to_string(bytes) + " bytes for " + owner;
}

} // namespace

bool CNetParse::onMainScript(net::packet& packet)
{
	CServerHoldings& holdings = Connection.getHoldings();
	// The size is taken before the text is read, so code that is refused is never decoded;
	// admitCode gets both this size and the bytes the client code already holds.
	const std::size_t bytes = restTextBytes(packet);
	if (!admitCode(bytes, holdings.clientCode(), codeOf("the client", bytes)))
		return true;
	const irr::core::ustring16 code = readRest(packet);
	if (script::CScriptModule* module = World.getClientModule())
	{
		loadServerCode(*module, code, bytes);
		// Holdings are credited only when a client module exists and the code was actually loaded
		// into it.
		holdings.clientCodeLoaded(bytes);
	}
	return true;
}

bool CNetParse::onAddClass(net::packet& packet)
{
	if (!admitName(packet, "class name"))
		return true;
	const irr::core::ustring16 name = readRest(packet);
	CObjectManager* objects = World.getObjects();
	// Only a name findObjectClass does not know yet is counted against EL_SERVER_CLASSES; with no
	// object manager the packet is only logged.
	if (objects && !objects->findObjectClass(name) &&
		!bounds().admit(EL_SERVER_CLASSES, objects->getObjectClasses().size(), 1, "class " + name.toUTF8_std()))
		return true;
	if (objects)
		objects->getObjectClass(World.getScriptManager(), name);
	log("class", "Adding class: " + name.toUTF8_std());
	return true;
}

bool CNetParse::onAddClassAttribute(net::packet& packet)
{
	// The class name has a one-byte length prefix, so it is at most 255 bytes, while the attribute
	// name runs to the end of the packet.
	const irr::u8 length = packet.readU8();
	const irr::core::ustring16 className = packet.readChars(length);
	const irr::u16 id = packet.readU16();
	if (!admitName(packet, "attribute name"))
		return true;
	const irr::core::ustring16 name = readRest(packet);

	CObjectManager* objects = World.getObjects();
	CObjectClass* objectClass = objects ? objects->findObjectClass(className) : nullptr;
	// Attributes for an unknown class are dropped without a log line.
	if (!objectClass)
		return true;
	CAttributeList& attributes = objectClass->getAttributes();
	// Only a full list needs the search: a name it has already adds nothing.
	const bool full = attributes.size() >= bounds()[EL_SERVER_CLASS_ATTRIBUTES];
	// Each search of the list is charged. When the list is not full, this charge covers the search
	// getOrAdd does. When it is full, findByName adds a second search, so a second charge follows
	// before getOrAdd.
	chargeSearch(attributes, name);
	if (full && !attributes.findByName(name) &&
		!bounds().admit(EL_SERVER_CLASS_ATTRIBUTES, attributes.size(), 1,
			"attribute " + name.toUTF8_std() + " of class " + className.toUTF8_std()))
		return true;
	// An id another name holds is refused and logged by the list; nothing was added then.
	if (full)
		chargeSearch(attributes, name);
	if (!attributes.getOrAdd(name, id))
		return true;
	log("attributes",
		"Adding attribute " + name.toUTF8_std() + " (" + std::to_string(id) + "), to class: " + className.toUTF8_std());
	return true;
}

bool CNetParse::onClassScript(net::packet& packet)
{
	const irr::u8 length = packet.readU8();
	const irr::core::ustring16 className = packet.readChars(length);

	CObjectManager* objects = World.getObjects();
	CObjectClass* objectClass = objects ? objects->findObjectClass(className) : nullptr;
	// A class without a module has nowhere to load code, so its bytes are not measured or counted.
	if (!objectClass || !objectClass->getModule())
		return true;
	CServerHoldings& holdings = Connection.getHoldings();
	const std::size_t bytes = restTextBytes(packet);
	if (!admitCode(bytes, holdings.classCode(*objectClass), codeOf("class " + className.toUTF8_std(), bytes)))
		return true;
	loadServerCode(*objectClass->getModule(), readRest(packet), bytes);
	holdings.classCodeLoaded(*objectClass, bytes);
	return true;
}

bool CNetParse::onAddServerAttribute(net::packet& packet)
{
	const irr::u16 id = packet.readU16();
	if (!admitName(packet, "attribute name"))
		return true;
	const irr::core::ustring16 name = readRest(packet);

	CAttributeList* attributes = World.getServerAttributes();
	if (!attributes)
		return true;
	// The same rule as for class attributes: the bound is checked only once the list is full and
	// the name is new.
	const bool full = attributes->size() >= bounds()[EL_SERVER_ATTRIBUTES];
	chargeSearch(*attributes, name);
	if (full && !attributes->findByName(name) &&
		!bounds().admit(EL_SERVER_ATTRIBUTES, attributes->size(), 1, "server attribute " + name.toUTF8_std()))
		return true;
	if (full)
		chargeSearch(*attributes, name);
	if (!attributes->getOrAdd(name, id))
		return true;
	log("attributes", "Adding server attribute " + name.toUTF8_std() + " (" + std::to_string(id) + ")");
	return true;
}

bool CNetParse::onChangeServerProperty(net::packet& packet)
{
	CAttributeList* attributes = World.getServerAttributes();
	if (!attributes)
		return true;
	// A lone byte is no id: read as one it would give id 0 and leave the byte to be read as a value.
	std::size_t values = 0;
	std::size_t nameBytes = 0;
	// Each pass reads one id and one value. The count grows only when a pair is fully applied, so
	// a break leaves values equal to the pairs actually changed.
	for (; packet.getBytesLeft() >= 2; ++values)
	{
		if (!admitAnotherValue(values, "a change of server props"))
			break;
		const irr::u16 id = packet.readU16();
		SAttribute* attribute = attributes->findById(id);
		// Without its attribute, the value's type and size are unknown, so nothing after this id
		// can be read.
		if (!attribute)
			break;
		if (!admitValue(*attribute, packet, "server prop " + attribute->name.toUTF8_std()))
			break;
		// The held text is measured before and after the value is read, so the holdings learn the
		// change in size rather than the new total.
		const std::size_t before = CServerHoldings::textBytes(*attribute);
		attribute->readValue(packet);
		Connection.getHoldings().serverTextChanged(before, CServerHoldings::textBytes(*attribute));
		log("attributes",
			"Changing server prop " + attribute->name.toUTF8_std() + "(" + std::to_string(id) + "): type (" +
				std::to_string(static_cast<irr::u32>(attribute->type)) + ")");
		nameBytes += attribute->name.size_raw();
	}
	// Work is charged once for the whole packet, from the number of values applied and the bytes
	// of the names the log lines carried.
	Connection.getHoldings().addWork(net::loggedValuesWork(values, nameBytes));
	return true;
}

} // namespace orv
