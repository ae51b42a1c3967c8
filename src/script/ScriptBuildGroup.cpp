/*
 * Nested groups on one thread share a thread-local depth and state: the outermost constructor
 * installs the given state or a fresh one, and the last destructor drops it. The static calls read
 * or add to that state and do nothing without a group.
 */
#include "script/ScriptBuildGroup.h"

#include <chrono>

namespace orv::script {

namespace {

struct SOpenGroup
{
	unsigned Depth = 0;
	std::shared_ptr<SBuildGroupState> State;
};

thread_local SOpenGroup group;

} // namespace

CScriptBuildGroup::CScriptBuildGroup() : CScriptBuildGroup(nullptr)
{
}

CScriptBuildGroup::CScriptBuildGroup(std::shared_ptr<SBuildGroupState> state)
{
	// Only the outermost group takes a state, so a state handed to an inner one is ignored.
	if (group.Depth++ > 0)
		return;
	group.State = state ? std::move(state) : std::make_shared<SBuildGroupState>();
}

CScriptBuildGroup::~CScriptBuildGroup()
{
	if (--group.Depth == 0)
		group.State.reset();
}

std::shared_ptr<SBuildGroupState> CScriptBuildGroup::open()
{
	return group.State;
}

bool CScriptBuildGroup::spent(const SClientLimits& limits)
{
	return group.State &&
		group.State->Spent >=
		std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(limits[EL_SCRIPT_LOAD_BUILD_MS]));
}

bool CScriptBuildGroup::firstRefusal()
{
	// Without a group, every refusal counts as the first and is logged.
	if (!group.State)
		return true;
	const bool first = !group.State->Refused;
	group.State->Refused = true;
	return first;
}

void CScriptBuildGroup::add(ScriptClock::duration time)
{
	if (group.State)
		group.State->Spent += time;
}

} // namespace orv::script
