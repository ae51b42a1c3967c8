#pragma once
// Texts and tiles the API copies between the world and scripts grow with
// content (an attribute of 16 M characters, a map of 32 MiB of tiles): each
// copy is charged here to the running script's time, so that a loop of them
// is aborted as it runs out, not a look's worth of copies later.

#include "base/ustring16.h"
#include "script/ScriptBudget.h"

namespace orv::script {

//! Charges a text a script hands the world, which copies it.
inline void chargeText(const irr::core::ustring16& text)
{
	chargeScriptWork(irr::u64(text.size_raw()) * sizeof(irr::core::uchar16_t));
}

//! The world's text, copied for a script and charged.
inline irr::core::ustring16 chargedCopy(const irr::core::ustring16& text)
{
	irr::core::ustring16 copy(text);
	chargeText(copy);
	return copy;
}

} // namespace orv::script
