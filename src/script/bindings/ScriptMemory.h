#pragma once
// The one bound on what all scripts of the client hold together. The script
// engine's own allocations (script objects, contexts, compiled code), arrays
// and the units of script strings are counted here; the natives that grow
// an array or a string ask before they do, and a run that goes past the
// bound ends at its next loop or call. The objects the engine's collector
// holds are bounded in number as well, since what collecting them costs
// grows faster than their count. The bounds are those of the limits the
// latest script host was made with (EL_SCRIPT_MEMORY_BYTES and the
// EL_SCRIPT_COLLECT* rows): the meter is the process's, as AngelScript's
// allocation functions are.

#include <irrTypes.h>

#include <atomic>
#include <cstdint>

#include "base/ClientLimits.h"
#include "base/MemoryAccount.h"

namespace AngelScript {
class asIScriptEngine;
}

namespace orv::script {

//! The exception a script meets once the bound is reached.
extern const char* const SCRIPT_MEMORY_EXCEPTION;

//! The exception a script meets once the collector holds as many objects as
//! it may and a collection frees too few.
extern const char* const SCRIPT_OBJECTS_EXCEPTION;

//! Counts every allocation of the script engines and of the array add-on
//! from now on, held to the bounds of `limits`. Runs before the first engine
//! is made; later calls only take the bounds of their limits.
void installScriptMemoryMeter(const SClientLimits& limits);

//! What script strings are charged to while a script runs or builds.
MemoryAccount& scriptStringAccount();

namespace detail {
// What scriptMemorySpent reads: every line a script runs asks it.
extern std::atomic<std::int64_t> engineBytes;
extern std::atomic<irr::u64> bound;
extern MemoryAccount stringBytes;
} // namespace detail

//! Bytes held by scripts now.
inline irr::u64 scriptMemoryInUse()
{
	const std::int64_t total = detail::engineBytes.load(std::memory_order_relaxed) +
		detail::stringBytes.load(std::memory_order_relaxed);
	return total > 0 ? static_cast<irr::u64>(total) : 0;
}
inline irr::u64 scriptMemoryBound()
{
	return detail::bound.load(std::memory_order_relaxed);
}
//! Whether `bytes` more fit; if not, raises SCRIPT_MEMORY_EXCEPTION in the
//! running script.
bool mayTakeScriptMemory(irr::u64 bytes);
//! The scripts hold more than the bound.
inline bool scriptMemorySpent()
{
	return scriptMemoryInUse() > scriptMemoryBound();
}
//! Where the running script was when the bound was last met, for a report
//! of an exception raised where the engine keeps no line (inside a native
//! it called itself, or the line callback). Null section when unknown.
void noteScriptMemoryRefusal();
const char* lastScriptMemoryRefusal(int& row, int& column);

//! Whether `count` more objects of that type id may be made for the
//! collector to hold; if not (after a collection), raises
//! SCRIPT_OBJECTS_EXCEPTION in the running script. Types the collector
//! does not hold always may.
bool mayCollectScriptObjects(AngelScript::asIScriptEngine* engine, int typeId, irr::u64 count);
namespace detail {
// Every object the collector holds is an allocation of the engine's: the
// collector is asked only once EL_SCRIPT_COLLECTED_CHECK_BYTES were
// allocated since.
extern std::atomic<irr::u64> collectedCheckBytes;
extern std::atomic<irr::u64> allocatedBytes;
extern irr::u64 allocatedAtCheck;
bool collectedScriptObjectsOver(AngelScript::asIScriptEngine* engine);
} // namespace detail

//! The collector holds more than EL_SCRIPT_COLLECTED_OBJECTS, and a
//! collection did not bring it back well under: the running script is to
//! end. Asked on every line a script runs, so it asks the collector only
//! after some hundred objects' worth of allocations.
inline bool collectedScriptObjectsSpent(AngelScript::asIScriptEngine* engine)
{
	if (detail::allocatedBytes.load(std::memory_order_relaxed) - detail::allocatedAtCheck <
		detail::collectedCheckBytes.load(std::memory_order_relaxed))
		return false;
	return detail::collectedScriptObjectsOver(engine);
}
//! Whether an exception text is one of the two bounds' (or the array
//! add-on's own out-of-memory, which a refused allocation inside it raises).
bool isScriptMemoryException(const char* text);

} // namespace orv::script
