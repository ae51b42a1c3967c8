/*
 * Default bodies for the two host methods that act without an engine; each does nothing when the
 * object has no module or binding.
 */
#include "world/IWorldHost.h"

#include "base/packet.h"
#include "script/CScriptModule.h"
#include "script/SScriptBinding.h"
#include "script/ScriptCallbacks.h"
#include "world/CSceneObject.h"

namespace orv {

void IWorldHost::loadObjectScript(CSceneObject& object, const irr::core::ustring16& code,
	const irr::core::ustring16& section, const std::string& fileName)
{
	if (script::CScriptModule* module = object.getModule())
		module->load(code, section, fileName);
}

void IWorldHost::runCreated(CSceneObject* object)
{
	// Created is called with a default-built packet.
	if (script::SScriptBinding* binding = object ? object->getBinding() : nullptr)
		binding->callCallback(script::ESC_CREATED, net::packet(), object);
}

} // namespace orv
