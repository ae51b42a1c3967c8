#pragma once
// The limits a script engine's scripts run with: the host hands them to the
// engine as it makes it (from the limits it was made with), and every native
// that holds scripts to a bound reads them from the engine it runs on.

#include "base/ClientLimits.h"

namespace AngelScript {
class asIScriptEngine;
}

namespace orv::script {

//! The engine keeps a copy until it is released.
void setScriptLimits(AngelScript::asIScriptEngine* engine, const SClientLimits& limits);
//! The engine's limits; the ledger's defaults for an engine handed none.
const SClientLimits& getScriptLimits(const AngelScript::asIScriptEngine* engine);
//! The limits of the engine the running script runs on; the ledger's
//! defaults outside a run.
const SClientLimits& activeScriptLimits();

} // namespace orv::script
