#pragma once
// Script code is checked here before AngelScript's compiler sees it, read by
// the engine's own tokenizer. The compiler recurses on the native stack
// through nested code, formats declarations and messages through a buffer
// that breaks at 1,023 characters, and spends time and memory faster than
// the text grows in several ways (see ScriptNestingCheck.h and
// ScriptOutline.h). Its bounds are the EL_SCRIPT_* rows of the ledger
// (base/Limits.h), each found by building code of its shape at growing
// sizes (bench/script/bench_script_shapes.cpp); ordinary game code stays far
// below every one.

#include <cstddef>
#include <string>
#include <unordered_set>

#include <irrTypes.h>

#include "base/ClientLimits.h"

namespace AngelScript {
class asIScriptEngine;
}

namespace orv::script {

//! Why the code is refused before it compiles ("brackets nested deeper than
//! 256"), or empty for code within every bound of `limits`. The engine's tokenizer reads
//! the code, and its registered types count among the module's.
//! `heldNamespaces`, when given, are the namespaces of the code accepted
//! before, which the engine holds: the code's own join them when it is
//! accepted. `unlistedTypes`, when given, gets the number of types the
//! accepted code makes that the engine lists under no module (funcdefs and
//! template types), for the bound of types all modules hold.
std::string checkScriptSource(const AngelScript::asIScriptEngine* engine, const SClientLimits& limits, const char* code,
	std::size_t length, std::unordered_set<std::string>* heldNamespaces = nullptr, irr::u32* unlistedTypes = nullptr);

//! The deepest nesting of brackets in the code, not counting those inside
//! strings and comments.
irr::u32 measureBracketNesting(const AngelScript::asIScriptEngine* engine, const char* code, std::size_t length);

} // namespace orv::script
