#include "engine/CGameEngine.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <ITimer.h>

#include "net/intake/PacketIds.h"
#include "scene/CCameraManager.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "script/SScriptBinding.h"
#include "script/ScriptCallbacks.h"
#include "world/AttributeWire.h"
#include "world/CObjectClass.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"

namespace orv {

namespace {

// Every script run of one frame, input and packets included, shares the
// frame's script budget.
struct SScriptFrame
{
	explicit SScriptFrame(script::CScriptManager* scripts) : Scripts(scripts)
	{
		if (Scripts)
			Scripts->beginFrame();
	}
	~SScriptFrame()
	{
		if (Scripts)
			Scripts->endFrame();
	}
	SScriptFrame(const SScriptFrame&) = delete;
	SScriptFrame& operator=(const SScriptFrame&) = delete;

	script::CScriptManager* Scripts;
};

// The walk over the objects' callbacks is one span of script work.
struct SScriptSpan
{
	explicit SScriptSpan(script::CScriptManager* scripts) : Scripts(scripts)
	{
		if (Scripts)
			Scripts->beginRunSpan();
	}
	~SScriptSpan()
	{
		if (Scripts)
			Scripts->endRunSpan();
	}
	SScriptSpan(const SScriptSpan&) = delete;
	SScriptSpan& operator=(const SScriptSpan&) = delete;

	script::CScriptManager* Scripts;
};

//! The objects, by id, at one revision of the registry. Scripts may add and
//! remove objects while a loop runs, so loops walk this copy; an entry's
//! object is taken as it stands only while the registry is unchanged since,
//! else its id is looked up again.
struct SObjectSnapshot
{
	std::vector<std::pair<irr::u32, CSceneObject*>> entries;
	irr::u64 revision = 0;
};

//! The registry's nodes lie scattered over the heap, and walking thousands
//! of them costs about as much as the frame's script calls: a snapshot that
//! is still current (mostly the last frame's) is kept.
void takeSnapshot(const CObjectManager& objects, SObjectSnapshot& snapshot)
{
	if (snapshot.revision == objects.getRevision())
		return;
	snapshot.entries.clear();
	snapshot.entries.reserve(objects.getSceneObjects().size());
	for (const auto& entry : objects.getSceneObjects())
		snapshot.entries.emplace_back(entry.first, entry.second);
	snapshot.revision = objects.getRevision();
}

//! The registry's object of the entry's id now; null once it has left.
CSceneObject* currentObject(
	const CObjectManager& objects, const SObjectSnapshot& snapshot, const std::pair<irr::u32, CSceneObject*>& entry)
{
	return snapshot.revision == objects.getRevision() ? entry.second : objects.getSceneObject(entry.first);
}

//! The player pointer holds no reference: once its object has left the
//! registry it may be gone, so it is dropped before any script could see it.
void forgetRemovedPlayer(CGameEngine& engine, const CObjectManager& objects)
{
	// Found once, it stays registered while the registry does not change:
	// the walk is left for the frames after a change.
	static CSceneObject* confirmed = nullptr;
	static irr::u64 confirmedRevision = 0;
	CSceneObject* player = engine.getPlayerObject();
	if (!player)
		return;
	if (player == confirmed && confirmedRevision == objects.getRevision())
		return;
	const auto& map = objects.getSceneObjects();
	const bool registered = std::any_of(map.begin(), map.end(),
		[player](const CObjectManager::ObjectMap::value_type& entry) { return entry.second == player; });
	if (!registered)
	{
		engine.setPlayerObject(nullptr);
		return;
	}
	confirmed = player;
	confirmedRevision = objects.getRevision();
}

void runScripts(CGameEngine& engine, CObjectManager& objects, SObjectSnapshot& snapshot)
{
	// With the frame's budget spent, queued events wait for the frame the
	// scripts have the head of.
	CFrameBudget& budget = engine.getFrameBudget();
	if (!budget.startUnit(EFW_SCRIPTS))
		return;
	if (script::CScriptManager* scripts = engine.getScriptManager())
		scripts->limitFrame(budget.roomMs());
	ScriptEventQueue& queue = engine.getEventQueue();
	SScriptEvent update;
	update.callbackId = script::ESC_UPDATE;
	queue.push_back(update);

	if (script::SScriptBinding* client = engine.getClientBinding())
		client->runQueuedEvents(queue, engine.getPlayerObject());

	takeSnapshot(objects, snapshot);
	for (size_t i = 0; i < snapshot.entries.size(); ++i)
	{
		CSceneObject* object = currentObject(objects, snapshot, snapshot.entries[i]);
		if (!object)
			continue;
		// An object runs once it is set up: its code built, its Created run.
		if (object->getModule() && object->getModule()->isSetUpWaiting())
			continue;
		// Its own script may remove it; the visit finishes on a live object.
		object->grab();
		CObjectClass* objectClass = object->getObjectClass();
		script::SScriptBinding* classBinding = objectClass ? objectClass->getBinding() : nullptr;
		script::SScriptBinding* ownBinding = object->getBindingWithCallbacks();
		if (classBinding)
			classBinding->runQueuedEvents(queue, object);
		if (ownBinding)
			ownBinding->runQueuedEvents(queue, object);
		if (classBinding)
			classBinding->callCallback(script::ESC_UPDATE, net::packet(), object);
		if (ownBinding)
			ownBinding->callCallback(script::ESC_UPDATE, net::packet(), object);
		CSceneObject::syncFromBody(object);
		object->drop();
	}

	queue.clear();
}

// Loads and Created calls that earlier frames had no room for, the frame's
// script runs and the pictures' steps, each in the order asked for; the four
// take the head of the frame in turns, so that none starves behind the
// others.
void runFrameWork(CGameEngine& engine, CObjectManager& objects, SObjectSnapshot& snapshot)
{
	const SScriptSpan span(engine.getScriptManager());
	const auto run = [&](EFrameWork kind) {
		if (kind == EFW_LEVEL_LOAD)
			engine.runWaitingLoads();
		else if (kind == EFW_CREATED)
			engine.runWaitingCreated();
		else if (kind == EFW_SCRIPTS)
			runScripts(engine, objects, snapshot);
		else
			engine.uploadWaitingPictures();
	};
	// The kinds that take the head follow each other from the loads on.
	const size_t kinds = EFW_COUNT - EFW_LEVEL_LOAD;
	const size_t first = engine.getFrameBudget().head() - EFW_LEVEL_LOAD;
	for (size_t i = 0; i < kinds; ++i)
		run(EFrameWork(EFW_LEVEL_LOAD + (first + i) % kinds));
}

// The frame's budget is begun once the frame's clock has moved, and ended on
// every way out of the frame.
struct SFrameBudgetScope
{
	explicit SFrameBudgetScope(CFrameBudget& budget) : Budget(budget) { Budget.beginFrame(); }
	~SFrameBudgetScope() { Budget.endFrame(); }
	SFrameBudgetScope(const SFrameBudgetScope&) = delete;
	SFrameBudgetScope& operator=(const SFrameBudgetScope&) = delete;

	CFrameBudget& Budget;
};

//! One entry per id, ascending (the sets are ordered), in the id width the
//! packet uses; ids without an attribute add nothing.
template <typename IdSet, typename Find, typename WriteId>
net::packet buildChangePacket(irr::u16 packetId, irr::u32 objectId, const IdSet& ids, Find find, WriteId writeId)
{
	net::packet out = net::packet::fromU16(packetId);
	out.append(net::packet::fromU32(objectId));
	for (const auto id : ids)
	{
		if (id < 0 || id > 0xFFFF)
			continue;
		const SAttribute* attribute = find(id);
		if (!attribute)
			continue;
		out.append(writeId(id));
		out.append(writeAttributeValue(*attribute));
	}
	return out;
}

void writeBackAndSend(CGameEngine& engine, CObjectManager& objects, SObjectSnapshot& snapshot)
{
	// Offline the packets would be dropped unsent: they are not built at all.
	const bool online = engine.isOnline();
	takeSnapshot(objects, snapshot);
	for (size_t i = 0; i < snapshot.entries.size(); ++i)
	{
		const irr::u32 id = snapshot.entries[i].first;
		CSceneObject* object = currentObject(objects, snapshot, snapshot.entries[i]);
		if (!object || !object->Physics.owner)
			continue;
		object->grab();
		CSceneObject::syncPositionFromBody(object);

		CEngineAttributeMarks& engineIds = object->getChangedEngineAttributes();
		if (online && !engineIds.empty())
			engine.sendPacket(buildChangePacket(
				net::ECPI_ENGINE_ATTRIBUTES, id, engineIds,
				[object](irr::s32 attributeId) { return object->getEngineAttribute(attributeId); },
				[](irr::s32 attributeId) { return net::packet::fromU8(static_cast<irr::u8>(attributeId)); }));
		engineIds.clear();
		if (object->hasChangedClassAttributes())
		{
			if (online)
				engine.sendPacket(buildChangePacket(
					net::ECPI_CLASS_ATTRIBUTES, id, object->getChangedClassAttributes(),
					[object](irr::u16 attributeId) { return object->getClassAttributes().findById(attributeId); },
					[](irr::u16 attributeId) { return net::packet::fromU16(attributeId); }));
			object->clearChangedClassAttributes();
		}
		object->drop();
	}
}

} // namespace

bool CGameEngine::update()
{
	const SScriptFrame scriptFrame(ScriptManager);
	// Window messages; input reaches the installed receiver now.
	if (!Device || !Device->run() || !VideoDriver)
		return false;
	advanceFrameClock();
	const SFrameBudgetScope frameBudget(FrameBudget);
	FrameUpdated = true;

	// The connection: a lost one ends the frame here.
	if (Online && !updateNetwork())
		return true;

	// While no game runs, queued input waits and the world stands still.
	if (!GameRunning)
		return true;

	CObjectManager* objects = CObjectManager::getInstance();
	if (!objects)
		return true;
	// Kept between frames so the loops neither allocate nor walk the
	// registry while it stays the same.
	static SObjectSnapshot snapshot;

	forgetRemovedPlayer(*this, *objects);
	runFrameWork(*this, *objects, snapshot);

	// The time since the last frame, in fixed steps; the physics manager keeps the rest.
	const irr::u32 now = Device->getTimer()->getTime();
	if (CPhysicsManager* physics = CPhysicsManager::getInstance())
		physics->update(static_cast<irr::f32>(now - LastFrameTime) / 1000.0f);

	writeBackAndSend(*this, *objects, snapshot);

	// Before its init the camera has no device and stays where it is.
	if (CCameraManager* camera = CCameraManager::getInstance())
		camera->update();

	LastFrameTime = Device->getTimer()->getTime();
	return true;
}

} // namespace orv
