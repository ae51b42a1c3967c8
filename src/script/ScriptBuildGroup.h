#pragma once
// The builds one load of a level or of class definitions asks for, which
// share EL_SCRIPT_LOAD_BUILD_MS, including those the load leaves for later
// frames.

#include <memory>

#include "base/ClientLimits.h"
#include "script/ScriptBudget.h"

namespace orv::script {

//! What the builds of one group spent, and whether one was refused.
struct SBuildGroupState
{
	ScriptClock::duration Spent{0};
	bool Refused = false;
};

//! While one lives on the thread that builds, every build shares the
//! group's budget; groups made inside it join the outermost.
class CScriptBuildGroup
{
public:
	CScriptBuildGroup();
	//! Opens the group of `state` again, for a build its load left waiting;
	//! inside another group it joins that one instead.
	explicit CScriptBuildGroup(std::shared_ptr<SBuildGroupState> state);
	~CScriptBuildGroup();
	CScriptBuildGroup(const CScriptBuildGroup&) = delete;
	CScriptBuildGroup& operator=(const CScriptBuildGroup&) = delete;

	//! The open group's state, for a build that waits; null without a group.
	static std::shared_ptr<SBuildGroupState> open();
	//! The open group's time of `limits` is gone: a build asked for now is refused.
	static bool spent(const SClientLimits& limits);
	//! True for the first refusal of the open group only: it is the one
	//! logged, however many builds the group would have made.
	static bool firstRefusal();
	//! What a build of the open group took; nothing without a group.
	static void add(ScriptClock::duration time);
};

} // namespace orv::script
