#pragma once
// Natives registered below the script governor (script/ScriptBudget.h) whose
// work grows with what they read without copying it (a search through a
// string of 32 M units, a comparison of two) charge it through here: the
// governor hands its charge down as it is set up.

#include <irrTypes.h>

namespace orv::script {

typedef void (*FScriptWorkCharge)(irr::u64 bytes);
typedef bool (*FScriptTimeSpent)();

//! What chargeScriptScan and scriptTimeSpent call from now on.
void setScriptWorkCharge(FScriptWorkCharge charge, FScriptTimeSpent spent);

//! `bytes` read for the running script, if any.
void chargeScriptScan(irr::u64 bytes);

//! Whether the running script is past its time. A native that returns a
//! string by value is not ended by its charges (the run ends at its next
//! line): it returns an empty one instead of copying once this is so.
bool scriptTimeSpent();

} // namespace orv::script
