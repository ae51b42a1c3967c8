#include "engine/CGameEngine.h"

#include "base/Refusal.h"
#include "level/CLevelLoader.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "script/SScriptBinding.h"
#include "script/ScriptBuildGroup.h"
#include "script/ScriptCallbacks.h"
#include "world/CObjectManager.h"
#include "world/CSceneObject.h"

#include <angelscript.h>

#include <string>

namespace orv {

namespace {

bool buildWaits(const CSceneObject* object)
{
	const script::CScriptModule* module = object ? object->getModule() : nullptr;
	return module && module->getBuildsWaiting() > 0;
}

bool inWorld(const CSceneObject* object)
{
	const CObjectManager* objects = CObjectManager::getExistingInstance();
	return !object || (objects && objects->getSceneObject(object->getId()) == object);
}

script::SScriptBinding* createdBinding(CSceneObject* object, script::SScriptBinding* client)
{
	script::SScriptBinding* binding = object ? object->getBinding() : client;
	const script::CScriptModule* module = binding ? binding->getModule() : nullptr;
	return module && module->getCallbackId(script::ESC_CREATED) != AngelScript::asNO_FUNCTION ? binding : nullptr;
}

} // namespace

void CGameEngine::runCreated(CSceneObject* object)
{
	// An object whose code waits for its build may have a Created once built.
	const bool waits = buildWaits(object);
	script::SScriptBinding* binding = createdBinding(object, ClientBinding);
	if ((!binding && !waits) || !ScriptManager)
		return;
	// In order: once one waits, those after it wait behind it.
	if (!waits && WaitingCreated.empty() && ScriptManager->mayStartOwnRun() && FrameBudget.startUnit(EFW_CREATED))
	{
		runCreatedNow(object, binding);
		return;
	}
	// A flood of them (a server that sends objects faster than their Created
	// calls can run) is refused: each holds its object until it runs.
	if (!fitsWithin(WaitingCreated.size(), 1, Limits[EL_WAITING_CREATED]))
	{
		reportRefusalOnce("script", "script: waiting Created calls",
			"Created of object " + std::to_string(object ? object->getId() : 0) + " is dropped: " +
				std::to_string(Limits[EL_WAITING_CREATED]) + " Created calls already wait for script time.");
		return;
	}
	if (object)
	{
		object->grab();
		if (script::CScriptModule* module = object->getModule())
			module->addCreatedWaiting();
	}
	WaitingCreated.push_back(object);
}

void CGameEngine::runCreatedNow(CSceneObject* object, script::SScriptBinding* binding)
{
	ScriptManager->beginOwnRun();
	binding->callCallback(script::ESC_CREATED, net::packet(), object);
	ScriptManager->endOwnRun();
}

void CGameEngine::runWaitingCreated()
{
	// In order: a Created whose object waits for its build holds those after it.
	while (!WaitingCreated.empty() && !(buildWaits(WaitingCreated.front()) && inWorld(WaitingCreated.front())) &&
		ScriptManager && ScriptManager->mayStartOwnRun() && FrameBudget.startUnit(EFW_CREATED))
	{
		// Off the queue first: the Created calls it asks for run at once.
		CSceneObject* object = WaitingCreated.front();
		WaitingCreated.pop_front();
		if (script::CScriptModule* module = object ? object->getModule() : nullptr)
			module->removeCreatedWaiting();
		// An object that left the world meanwhile has nothing to set up.
		if (script::SScriptBinding* binding = inWorld(object) ? createdBinding(object, ClientBinding) : nullptr)
		{
			runCreatedNow(object, binding);
			if (object)
				CSceneObject::syncFromBody(object);
		}
		if (object)
			object->drop();
	}
}

bool CGameEngine::mayLoadLevelNow()
{
	// A level a script loads while a load reads joins it; any other waits
	// behind the loads asked for before it.
	const CLevelLoader* levels = CLevelLoader::peekInstance();
	const bool joins = levels && levels->isReading();
	if (!joins && (!WaitingLoads.empty() || (levels && levels->isWaiting())))
		return false;
	return FrameBudget.startUnit(EFW_LEVEL_LOAD);
}

bool CGameEngine::isLevelLoadWaiting() const
{
	const CLevelLoader* levels = CLevelLoader::peekInstance();
	return levels && levels->isWaiting();
}

bool CGameEngine::loadLevelLater(std::function<void()> load)
{
	if (!fitsWithin(WaitingLoads.size(), 1, Limits[EL_WAITING_LEVELS]))
		return false;
	WaitingLoads.push_back(std::move(load));
	return true;
}

void CGameEngine::loadObjectScript(CSceneObject& object, const irr::core::ustring16& code,
	const irr::core::ustring16& section, const std::string& fileName)
{
	script::CScriptModule* module = object.getModule();
	if (!module)
		return;
	if (WaitingBuilds.empty() && FrameBudget.startUnit(EFW_LEVEL_LOAD))
		return module->load(code, section, fileName);
	const irr::u64 bytes = static_cast<irr::u64>(code.size_raw()) * sizeof(irr::u16);
	if (!fitsWithin(WaitingBuildBytes, bytes, Limits[EL_WAITING_BUILD_BYTES]))
	{
		reportRefusalOnce("script", "script: waiting builds",
			"The code of object " + std::to_string(object.getId()) +
				" is refused: " + std::to_string(Limits[EL_WAITING_BUILD_BYTES] >> 20) +
				" MiB of level code wait for a later frame's build already.");
		return;
	}
	object.grab();
	module->addBuildWaiting();
	WaitingBuildBytes += bytes;
	WaitingBuilds.push_back({&object, code, section, fileName, bytes, script::CScriptBuildGroup::open()});
}

void CGameEngine::runWaitingBuild()
{
	// Off the queue first: the build's initialisers may load levels.
	SWaitingBuild build = std::move(WaitingBuilds.front());
	WaitingBuilds.pop_front();
	WaitingBuildBytes -= build.Bytes;
	script::CScriptModule* module = build.Object->getModule();
	if (module)
		module->removeBuildWaiting();
	// An object that left the world meanwhile is not built for.
	if (module && inWorld(build.Object))
	{
		const script::CScriptBuildGroup group(build.Group);
		module->load(build.Code, build.Section, build.FileName);
	}
	build.Object->drop();
}

void CGameEngine::runWaitingLoads()
{
	// A load's builds come before the loads asked for after it, and the
	// Created calls they held follow them while the frame has room, as they
	// would have in the load.
	if (!WaitingBuilds.empty())
	{
		while (!WaitingBuilds.empty() && FrameBudget.startUnit(EFW_LEVEL_LOAD))
			runWaitingBuild();
		runWaitingCreated();
	}
	CLevelLoader* levels = CLevelLoader::peekInstance();
	// Each object it reads asks the budget for its unit.
	if (WaitingBuilds.empty() && levels && levels->isWaiting())
		levels->resume();
	while (WaitingBuilds.empty() && !isLevelLoadWaiting() && !WaitingLoads.empty() &&
		FrameBudget.startUnit(EFW_LEVEL_LOAD))
	{
		// Off the queue first: the load may ask for more.
		const std::function<void()> load = std::move(WaitingLoads.front());
		WaitingLoads.pop_front();
		load();
	}
}

void CGameEngine::dropWaitingCreated()
{
	WaitingLoads.clear();
	if (CLevelLoader* levels = CLevelLoader::peekInstance(); levels && levels->isWaiting())
		levels->abandon();
	std::deque<SWaitingBuild> builds;
	builds.swap(WaitingBuilds);
	WaitingBuildBytes = 0;
	for (SWaitingBuild& build : builds)
	{
		if (script::CScriptModule* module = build.Object->getModule())
			module->removeBuildWaiting();
		build.Object->drop();
	}
	std::deque<CSceneObject*> waiting;
	waiting.swap(WaitingCreated);
	for (CSceneObject* object : waiting)
		if (object)
		{
			if (script::CScriptModule* module = object->getModule())
				module->removeCreatedWaiting();
			object->drop();
		}
}

} // namespace orv
