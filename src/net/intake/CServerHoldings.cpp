/*
 * Keeps a share for each object and class next to running totals, so that every change swaps a
 * share's old amount for its new one instead of summing again. Objects are keyed by id and classes
 * by name, and each share remembers its pointer. A share found with another pointer is taken off
 * the totals and started afresh. admit checks a row's sum against its bound, and only on a miss
 * does it prune objects gone from the registry before checking again.
 */
#include "net/intake/CServerHoldings.h"
#include "net/intake/ReceiveWork.h"

#include "base/Bound.h"

#include "world/CObjectClass.h"
#include "world/CObjectManager.h"
#include "world/CSceneObject.h"
#include "world/WorldMemory.h"

namespace orv {

namespace {

std::size_t textOf(const irr::core::ustring16& text)
{
	return text.size_raw() * sizeof(char16_t);
}

// Callers pass the share's own current amount as before, which the total already contains, so the
// subtraction cannot go below zero.
void move(std::size_t& total, std::size_t before, std::size_t after)
{
	total = total - before + after;
}

} // namespace

std::size_t CServerHoldings::textBytes(const SAttribute& attribute)
{
	return textOf(attribute.textValue);
}

std::size_t CServerHoldings::classAttributeBytes(const CObjectClass& objectClass)
{
	SClassShare& share = shareOf(objectClass);
	const CAttributeList& attributes = objectClass.getAttributes();
	// The copy size is cached and computed again only when the attribute count differs; the
	// initial count of ~0u forces the first computation.
	if (share.attributeCount != attributes.size())
	{
		share.attributeCount = attributes.size();
		share.attributeBytes = attributeCopyBytes(attributes);
	}
	return share.attributeBytes;
}

std::size_t CServerHoldings::sum(ELimit bound) const
{
	switch (bound)
	{
	case EL_SERVER_OBJECT_ATTRIBUTE_BYTES:
		return ObjectAttributeBytes;
	case EL_SERVER_TEXTS_BYTES:
		return getTextBytes();
	case EL_SERVER_OBJECT_SCRIPTS:
		return ObjectScripts;
	case EL_SERVER_SCRIPTS_BYTES:
		return getCodeBytes();
	default:
		return 0;
	}
}

bool CServerHoldings::admit(ELimit bound, const CObjectManager& objects, std::size_t adding, const std::string& refused)
{
	// The cheap check comes first. Pruning happens only when the bound would be passed, and only
	// the second check reports a refusal.
	if (fitsWithin(sum(bound), adding, Bounds[bound]))
		return true;
	forgetLeftObjects(objects);
	return Bounds.admit(bound, sum(bound), adding, refused);
}

CServerHoldings::SObjectShare& CServerHoldings::shareOf(const CSceneObject& object)
{
	const auto found = Objects.find(object.getId());
	// The same id with a different object means the id now belongs to a new object. The old share
	// leaves the totals before a fresh one is made.
	if (found != Objects.end() && found->second.object != &object)
		forget(found);
	SObjectShare& share = Objects[object.getId()];
	share.object = &object;
	return share;
}

CServerHoldings::SClassShare& CServerHoldings::shareOf(const CObjectClass& objectClass)
{
	SClassShare& share = Classes[objectClass.getName()];
	if (share.objectClass != &objectClass)
	{
		// A new class under an old name takes its predecessor's code bytes off the total and
		// starts from an empty share.
		ClassCodeBytes -= share.codeBytes;
		share = SClassShare();
		share.objectClass = &objectClass;
	}
	return share;
}

void CServerHoldings::forget(std::map<irr::u32, SObjectShare>::iterator share)
{
	ObjectAttributeBytes -= share->second.attributeBytes;
	ObjectTextBytes -= share->second.textBytes;
	ObjectCodeBytes -= share->second.codeBytes;
	if (share->second.codeBytes != 0)
		--ObjectScripts;
	Objects.erase(share);
}

void CServerHoldings::forgetLeftObjects(const CObjectManager& objects)
{
	// Runs once per registry revision; with no change since the last pass, no object can have
	// left.
	if (CheckedRevision == objects.getRevision())
		return;
	CheckedRevision = objects.getRevision();
	// A server may change the registry between any two refused values.
	addWork(net::sharesCheckedWork(Objects.size()));
	for (auto share = Objects.begin(); share != Objects.end();)
	{
		// next is taken before forget erases the current entry and invalidates its iterator.
		const auto next = std::next(share);
		if (objects.getSceneObject(share->first) != share->second.object)
			forget(share);
		share = next;
	}
}

void CServerHoldings::objectMade(const CSceneObject& object, std::size_t attributeBytes)
{
	SObjectShare& share = shareOf(object);
	move(ObjectAttributeBytes, share.attributeBytes, attributeBytes);
	share.attributeBytes = attributeBytes;
}

void CServerHoldings::objectDeleted(irr::u32 id)
{
	const auto found = Objects.find(id);
	if (found != Objects.end())
		forget(found);
}

void CServerHoldings::objectTextChanged(const CSceneObject& object, std::size_t before, std::size_t after)
{
	SObjectShare& share = shareOf(object);
	// What a script set in between is not the server's: the share never goes below nothing.
	const std::size_t taken = before < share.textBytes ? before : share.textBytes;
	move(share.textBytes, taken, after);
	move(ObjectTextBytes, taken, after);
}

void CServerHoldings::serverTextChanged(std::size_t before, std::size_t after)
{
	const std::size_t taken = before < ServerTextBytes ? before : ServerTextBytes;
	move(ServerTextBytes, taken, after);
}

void CServerHoldings::objectCodeLoaded(const CSceneObject& object, std::size_t bytes)
{
	SObjectShare& share = shareOf(object);
	// The script count changes only when code appears or vanishes, so reloading code of another
	// size leaves it as it is.
	if (share.codeBytes == 0 && bytes != 0)
		++ObjectScripts;
	else if (share.codeBytes != 0 && bytes == 0)
		--ObjectScripts;
	move(ObjectCodeBytes, share.codeBytes, bytes);
	share.codeBytes = bytes;
}

void CServerHoldings::classCodeLoaded(const CObjectClass& objectClass, std::size_t bytes)
{
	SClassShare& share = shareOf(objectClass);
	move(ClassCodeBytes, share.codeBytes, bytes);
	share.codeBytes = bytes;
}

std::size_t CServerHoldings::objectCode(const CSceneObject& object) const
{
	const auto found = Objects.find(object.getId());
	// A share left by an earlier object with the same id reads as 0.
	return found != Objects.end() && found->second.object == &object ? found->second.codeBytes : 0;
}

std::size_t CServerHoldings::classCode(const CObjectClass& objectClass) const
{
	const auto found = Classes.find(objectClass.getName());
	return found != Classes.end() && found->second.objectClass == &objectClass ? found->second.codeBytes : 0;
}

void CServerHoldings::clear()
{
	Objects.clear();
	Classes.clear();
	ObjectAttributeBytes = ObjectTextBytes = ServerTextBytes = 0;
	ObjectCodeBytes = ObjectScripts = ClassCodeBytes = ClientCodeBytes = 0;
	CheckedRevision = 0;
	Work = 0;
	ErrorBoxes.clear();
}

} // namespace orv
