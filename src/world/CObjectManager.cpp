/*
 * Keeps the world's object classes by name and its scene objects by id, and charges each class and
 * object to a world memory bound shared with the objects. One instance lives behind a file-scope
 * pointer: getInstance makes it on first use, createInstance replaces it, and destroyInstance
 * clears the pointer before deleting. Every join or leave of an object takes a new revision from a
 * counter shared by all managers. The manager drops its reference to an object on removal or
 * clear, so an object still held elsewhere lives on.
 */
#include "world/CObjectManager.h"

#include <new>
#include <string>

#include "world/CAnimatedSceneObject.h"
#include "world/CSceneObject.h"
#include "world/CStaticSceneObject.h"
#include "world/CTiledSceneObject.h"
#include "world/WorldMemory.h"

using irr::u32;
using irr::core::ustring16;

namespace orv {

namespace {

CObjectManager* instance = nullptr;

// The type picks the subclass, and any unknown type gives a plain CSceneObject; a failed nothrow
// allocation gives null, which the caller answers by giving the memory back.
CSceneObject* makeObject(u32 id, u32 type, CObjectClass* objectClass)
{
	switch (type)
	{
	case ESOT_STATIC:
		return new (std::nothrow) CStaticSceneObject(id, objectClass);
	case ESOT_ANIMATED:
		return new (std::nothrow) CAnimatedSceneObject(id, objectClass);
	case ESOT_TILED:
		return new (std::nothrow) CTiledSceneObject(id, objectClass);
	default:
		return new (std::nothrow) CSceneObject(id, objectClass);
	}
}

} // namespace

CObjectManager* CObjectManager::getInstance()
{
	if (!instance)
		instance = new (std::nothrow) CObjectManager();
	return instance;
}

CObjectManager* CObjectManager::createInstance(const SClientLimits& limits)
{
	destroyInstance();
	instance = new (std::nothrow) CObjectManager(limits);
	return instance;
}

CObjectManager* CObjectManager::getExistingInstance()
{
	return instance;
}

irr::u64 CObjectManager::nextRevision()
{
	// One counter for all managers, so a manager made after another was destroyed never repeats a
	// revision the first one handed out.
	static irr::u64 last = 0;
	return ++last;
}

void CObjectManager::destroyInstance()
{
	// The pointer goes first: destructors of the objects must not reach a
	// half-destroyed manager through it.
	CObjectManager* manager = instance;
	instance = nullptr;
	delete manager;
}

CObjectManager::CObjectManager(const SClientLimits& limits) : WorldMemory(makeWorldMemory(limits))
{
}

CObjectManager::~CObjectManager()
{
	clear();
}

void CObjectManager::clear()
{
	// The map is emptied before any drop runs, so code reached from an object's destructor finds
	// nothing still registered.
	ObjectMap objects;
	objects.swap(Objects);
	Revision = nextRevision();
	for (auto& entry : objects)
	{
		CSceneObject* object = entry.second;
		// One that lives on must not point at a class that goes now.
		object->clearObjectClass();
		object->drop();
	}
	// Each class was charged the same fixed bytes when made, so the count gives back exactly what
	// they took: 3 classes give back 3 × limitOf(EL_WORLD_CLASS_BYTES).
	WorldMemory->give(Classes.size() * limitOf(EL_WORLD_CLASS_BYTES));
	Classes.clear();
}

CObjectClass* CObjectManager::getObjectClass(script::CScriptManager* scriptManager, const ustring16& name)
{
	if (CObjectClass* found = findObjectClass(name))
		return found;
	const std::size_t bytes = limitOf(EL_WORLD_CLASS_BYTES);
	// Memory is taken before the allocation and given back if it fails, so the bound never counts
	// a class that was not made.
	if (!takeWorldMemory(*WorldMemory, bytes, [&] { return "the class (" + name.toUTF8_std() + ")"; }))
		return nullptr;
	std::unique_ptr<CObjectClass> made(new (std::nothrow) CObjectClass(name, scriptManager));
	if (!made)
	{
		WorldMemory->give(bytes);
		return nullptr;
	}
	CObjectClass* objectClass = made.get();
	Classes[name] = std::move(made);
	return objectClass;
}

CObjectClass* CObjectManager::findObjectClass(const ustring16& name) const
{
	const auto found = Classes.find(name);
	return found == Classes.end() ? nullptr : found->second.get();
}

CObjectClass* CObjectManager::findClassOfObject(const ustring16& className) const
{
	return findObjectClass(className.empty() ? ustring16(DEFAULT_CLASS_NAME) : className);
}

CSceneObject* CObjectManager::createSceneObject(u32 id, u32 type, const ustring16& className)
{
	CObjectClass* objectClass = findClassOfObject(className);
	return objectClass ? createSceneObject(id, type, *objectClass) : nullptr;
}

CSceneObject* CObjectManager::createSceneObject(u32 id, u32 type, CObjectClass& objectClass)
{
	if (id == 0)
		return nullptr;

	const auto found = Objects.find(id);
	if (found != Objects.end())
	{
		if (found->second->getId() == id)
			return found->second;
		// Never happens while objects enter only here; should it, the manager
		// lets go of the stray one instead of pulling it from under its holders.
		CSceneObject* stray = found->second;
		Objects.erase(found);
		Revision = nextRevision();
		stray->drop();
	}

	// An object costs its fixed bytes plus what copying its class's attributes costs, so objects
	// of classes with many attributes weigh more.
	const std::size_t bytes = limitOf(EL_WORLD_OBJECT_BYTES) + attributeCopyBytes(objectClass.getAttributes());
	if (!takeWorldMemory(
			*WorldMemory, bytes, [&] { return "an object of class (" + objectClass.getName().toUTF8_std() + ")"; }))
		return nullptr;
	CSceneObject* object = makeObject(id, type, &objectClass);
	if (!object)
	{
		WorldMemory->give(bytes);
		return nullptr;
	}
	// From here the object carries the charge and gives it back itself, so remove and clear give
	// nothing back for objects.
	object->adoptWorldMemory(WorldMemory, bytes);
	Objects[id] = object;
	Revision = nextRevision();
	return object;
}

CSceneObject* CObjectManager::getSceneObject(u32 id) const
{
	if (id == 0)
		return nullptr;
	const auto found = Objects.find(id);
	return found == Objects.end() ? nullptr : found->second;
}

u32 CObjectManager::getNextFreeId() const
{
	if (Objects.empty())
		return 1;
	// Example: with ids {1, 2, 0xFFFFFFFF} the largest cannot grow, so the scan finds 3; with
	// every id taken it reaches 0xFFFFFFFF as a match and returns 0.
	const u32 largest = Objects.rbegin()->first;
	if (largest != 0xFFFFFFFFu)
		return largest + 1;
	u32 candidate = 1;
	for (const auto& entry : Objects)
	{
		if (entry.first > candidate)
			return candidate;
		if (entry.first == candidate)
		{
			if (candidate == 0xFFFFFFFFu)
				return 0;
			++candidate;
		}
	}
	return candidate;
}

bool CObjectManager::remove(u32 id)
{
	if (id == 0)
		return false;
	const auto found = Objects.find(id);
	if (found == Objects.end())
		return false;
	CSceneObject* object = found->second;
	// Out of the map first: the object's destructor may look itself up.
	Objects.erase(found);
	Revision = nextRevision();
	// A script may keep it alive; it must not go on colliding meanwhile.
	object->leaveWorld();
	object->drop();
	return true;
}

} // namespace orv
