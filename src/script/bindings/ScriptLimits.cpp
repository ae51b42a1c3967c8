/*
 * Keeps a heap copy of the limits as engine user data under its own key, and registers a cleanup
 * callback on that key that deletes the copy when the engine is released.
 */
#include "script/bindings/ScriptLimits.h"

#include <angelscript.h>

namespace orv::script {

using namespace AngelScript;

namespace {

// Beside the other user data the engine carries (the budget's).
const asPWORD LIMITS_DATA = 0x4F52564C; // "ORVL"

const SClientLimits DEFAULT_LIMITS;

void releaseLimits(asIScriptEngine* engine)
{
	delete static_cast<SClientLimits*>(engine->GetUserData(LIMITS_DATA));
}

} // namespace

void setScriptLimits(asIScriptEngine* engine, const SClientLimits& limits)
{
	engine->SetEngineUserDataCleanupCallback(releaseLimits, LIMITS_DATA);
	// SetUserData hands back the pointer it replaces, so setting the limits a second time deletes
	// the earlier copy instead of losing it.
	delete static_cast<SClientLimits*>(engine->SetUserData(new SClientLimits(limits), LIMITS_DATA));
}

const SClientLimits& getScriptLimits(const asIScriptEngine* engine)
{
	const void* limits = engine ? engine->GetUserData(LIMITS_DATA) : nullptr;
	return limits ? *static_cast<const SClientLimits*>(limits) : DEFAULT_LIMITS;
}

const SClientLimits& activeScriptLimits()
{
	asIScriptContext* context = asGetActiveContext();
	return getScriptLimits(context ? context->GetEngine() : nullptr);
}

} // namespace orv::script
