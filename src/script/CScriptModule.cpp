#include "script/CScriptModule.h"

#include "base/Refusal.h"
#include "script/CScriptManager.h"
#include "script/ScriptBudget.h"
#include "script/ScriptBuildGroup.h"
#include "script/bindings/ScriptLimits.h"
#include "script/bindings/ScriptMemory.h"
#include "script/guard/ScriptSourceGuard.h"

#include <angelscript.h>

#include <string>

namespace orv::script {

using namespace AngelScript;

namespace {

// Shared types count once in each module that declares them.
irr::u32 scriptTypesHeld(asIScriptEngine* engine)
{
	irr::u32 held = 0;
	for (asUINT i = 0; i < engine->GetModuleCount(); ++i)
		if (const asIScriptModule* module = engine->GetModuleByIndex(i))
			held += module->GetObjectTypeCount() + module->GetEnumCount() + module->GetTypedefCount();
	return held;
}

const char* kindPrefix(EScriptModuleKind kind)
{
	switch (kind)
	{
	case ESMK_CLASS:
		return "class:";
	case ESMK_OBJECT:
		return "object:";
	default:
		return "engine:";
	}
}

// Every module object has an engine module of its own: one left over under
// the same name (an object's module still held after its object left) can
// neither discard the new one's code nor be discarded under its feet.
irr::u64 nextInstance()
{
	static irr::u64 last = 0;
	return ++last;
}

} // namespace

irr::u64 CScriptModule::CallbacksRevision = 1;

CScriptModule::CScriptModule(const irr::core::ustring16& name, CScriptManager* manager, EScriptModuleKind kind)
	: ModuleName(name.toUTF8_s())
	, ScriptManager(nullptr)
	, EngineModule(nullptr)
	, Kind(kind)
{
	EngineModuleName = kindPrefix(kind);
	EngineModuleName += ModuleName;
	EngineModuleName += ("#" + std::to_string(nextInstance())).c_str();
	if (manager)
		setManager(manager);
}

CScriptModule::~CScriptModule()
{
	discardEngineModule();
	if (ScriptManager)
		ScriptManager->forgetModule(this);
}

void CScriptModule::setManager(CScriptManager* manager)
{
	discardEngineModule();
	if (ScriptManager != manager)
	{
		if (ScriptManager)
			ScriptManager->forgetModule(this);
		if (manager)
			manager->rememberModule(this);
	}
	ScriptManager = manager;
	if (!isBound())
	{
		CallbackIds.clear();
		AnyCallback = false;
		++CallbacksRevision;
		return;
	}
	resolveCallbacks();
}

bool CScriptModule::isBound() const
{
	return ScriptManager && ScriptManager->getEngine();
}

asIScriptModule* CScriptModule::getEngineModule()
{
	if (!EngineModule && isBound())
		EngineModule = ScriptManager->getEngine()->GetModule(EngineModuleName.c_str(), asGM_ALWAYS_CREATE);
	return EngineModule;
}

void CScriptModule::load(
	const irr::core::ustring16& code, const irr::core::ustring16& sectionName, const std::string& fileName)
{
	if (!isBound())
		return;
	FileName = fileName;
	const irr::core::stringc codeUtf8 = code.toUTF8_s();
	Reported.clear();
	// New code gets a new chance.
	SetAside = false;
	FramesOutOfTime.clear();

	// A module builds from the sections added since its last build, but the
	// old functions would linger until then, and the types that code of
	// globals alone holds keep the engine from building the module again;
	// a fresh module holds the new code only.
	if (EngineModule)
		discardEngineModule();

	// The guard's reading counts as the build's time.
	const ScriptClock::time_point start = ScriptClock::now();
	irr::u32 unlistedTypes = 0;
	if (!refusedBeforeBuild(codeUtf8, unlistedTypes))
		build(codeUtf8, sectionName.toUTF8_s(), unlistedTypes, start);
	resolveCallbacks();
}

bool CScriptModule::refusedBeforeBuild(const irr::core::stringc& code, irr::u32& unlistedTypes)
{
	const SClientLimits& limits = ScriptManager->getLimits();
	if (CScriptBuildGroup::spent(limits))
	{
		if (CScriptBuildGroup::firstRefusal())
			reportRefusal("script",
				"Script of " + describe() + " refused: the scripts of this load took " +
					std::to_string(limits[EL_SCRIPT_LOAD_BUILD_MS]) +
					" ms to build, and its further code is not built");
		return true;
	}
	// Every build comes here: the compiler must not see what it cannot
	// survive, nor what would keep it busy for seconds.
	if (const std::string why = checkScriptSource(ScriptManager->getEngine(), limits, code.c_str(), code.size(),
			&ScriptManager->heldNamespaces(), &unlistedTypes);
		!why.empty())
	{
		reportRefusal("script", "Script of " + describe() + " refused: " + why);
		return true;
	}

	// Funcdefs and template types the engine keeps in lists of their own,
	// which builds and discards walk as they walk the rest.
	if (const irr::u32 held = scriptTypesHeld(ScriptManager->getEngine()) + ScriptManager->getHeldUnlistedTypes();
		held >= limits[EL_SCRIPT_HELD_TYPES])
	{
		reportRefusal("script",
			"Script of " + describe() + " refused: the code of all scripts declares " + std::to_string(held) +
				" types, " + std::to_string(limits[EL_SCRIPT_HELD_TYPES]) + " at most");
		return true;
	}

	// The close and a new session discard every module, each discard walking
	// what the others hold. This module's old code was discarded already.
	if (const asUINT modules = ScriptManager->getEngine()->GetModuleCount(); modules >= limits[EL_SCRIPT_MODULES])
	{
		reportRefusalOnce("script", "script: modules",
			"Script of " + describe() + " refused: " + std::to_string(modules) + " script modules hold code, " +
				std::to_string(limits[EL_SCRIPT_MODULES]) + " at most");
		return true;
	}

	// What all scripts hold is bounded: once it is spent, no more code comes in.
	if (scriptMemorySpent())
	{
		reportFailure("refused: " + std::string(SCRIPT_MEMORY_EXCEPTION));
		return true;
	}
	return false;
}

void CScriptModule::build(const irr::core::stringc& code, const irr::core::stringc& section, irr::u32 unlistedTypes,
	ScriptClock::time_point start)
{
	asIScriptModule* module = getEngineModule();
	if (!module)
		return;
	ScriptManager->beginBuild(this);
	// The code's string constants are the scripts' memory.
	MemoryAccount* accountBefore = setThreadMemoryAccount(&scriptStringAccount());
	// Not copied (CScriptManager): the code lives until its build is done.
	module->AddScriptSection(section.c_str(), code.c_str(), code.size(), 0);
	// Code whose globals could not be set up would run on half of them; a
	// module without an engine module holds no function.
	const int built = module->Build();
	if (built >= 0)
	{
		HeldUnlistedTypes = unlistedTypes;
		ScriptManager->holdUnlistedTypes(unlistedTypes);
	}
	if (built == asINIT_GLOBAL_VARS_FAILED)
		discardEngineModule();
	else if (scriptMemorySpent())
	{
		// The compiler's own memory cannot be refused as it goes: code that
		// took the last of it is not kept.
		reportFailure("did not build: " + std::string(SCRIPT_MEMORY_EXCEPTION));
		discardEngineModule();
	}
	setThreadMemoryAccount(accountBefore);
	ScriptManager->endBuild();
	CScriptBuildGroup::add(ScriptClock::now() - start);
}

std::string CScriptModule::describe() const
{
	const char* kind = Kind == ESMK_CLASS ? "class" : Kind == ESMK_OBJECT ? "object" : "module";
	std::string owner = std::string(kind) + " \"" + ModuleName.c_str() + "\"";
	std::string details;
	if (!OwnerClass.empty())
		details = "class \"" + OwnerClass + "\"";
	if (!FileName.empty())
		details += (details.empty() ? "" : ", ") + std::string("file \"") + FileName + "\"";
	return details.empty() ? owner : owner + " (" + details + ")";
}

bool CScriptModule::reportRunFailure(asIScriptContext* context)
{
	const auto where = [](const char* section, int row, int column) {
		return std::string(section ? section : "") + " (r " + std::to_string(row) + ", c " + std::to_string(column) +
			")";
	};
	const asEContextState state = context->GetState();
	const SScriptRunClock* clock = getScriptClock(context);
	const bool refused = state == asEXECUTION_ABORTED && clock && clock->Refusal;
	// The budget ended the run: at a line, or inside a native by the work it
	// charged.
	const bool outOfTime = state == asEXECUTION_ABORTED ||
		(state == asEXECUTION_EXCEPTION && isScriptTimeException(context->GetExceptionString()));
	if (outOfTime && !refused)
	{
		if (clock && clock->RanOut && (clock->Outermost || clock->Ending == ESRE_BUILD_TIME))
			reportOutOfTime(*clock);
		return false;
	}
	if (state == asEXECUTION_EXCEPTION || refused)
	{
		int column = 0;
		const char* section = nullptr;
		int row = 0;
		const char* message = nullptr;
		if (refused)
		{
			// The line callback ended the run at a bound.
			section = clock->Section.c_str();
			row = clock->Row;
			column = clock->Column;
			message = clock->Refusal;
		}
		else
		{
			row = context->GetExceptionLineNumber(&column, &section);
			message = context->GetExceptionString();
			// Raised from inside a native the engine called itself, the
			// exception has no line: the bound noted where.
			if (row <= 0 && isScriptMemoryException(message))
				section = lastScriptMemoryRefusal(row, column);
		}
		const bool outOfMemory = isScriptMemoryException(message);
		reportFailure("stopped at " + where(section, row, column) + " : " + (message ? message : "") +
			(outOfMemory ? "; it is set aside" : ""));
		if (outOfMemory)
		{
			SetAside = true;
			if (ScriptManager)
				ScriptManager->dropCodeLater(this);
		}
		return outOfMemory;
	}
	return false;
}

void CScriptModule::reportOutOfTime(const SScriptRunClock& clock)
{
	const SScriptBudget& budget = *clock.Budget;
	std::string why;
	switch (clock.Ending)
	{
	case ESRE_FRAME_TIME:
		why = "out of the frame's script time of " + std::to_string(budget.FrameMs.count()) + " ms";
		break;
	case ESRE_CLOSE_TIME:
		why = "out of the close's script time of " + std::to_string(budget.CloseMs.count()) + " ms";
		break;
	default:
		why = "out of time after " + std::to_string(budget.RunMs.count()) + " ms";
		break;
	}
	reportFailure("stopped at " + clock.Section + " (r " + std::to_string(clock.Row) + ", c " +
		std::to_string(clock.Column) + ") : " + why);
}

void CScriptModule::dropCode()
{
	discardEngineModule();
	resolveCallbacks();
}

void CScriptModule::noteOutOfTime(irr::u64 frame)
{
	if (frame == 0 || SetAside || (!FramesOutOfTime.empty() && FramesOutOfTime.back() == frame))
		return;
	const SClientLimits& limits = getScriptLimits(ScriptManager ? ScriptManager->getEngine() : nullptr);
	const irr::u64 frames = limits[EL_SCRIPT_SET_ASIDE_FRAMES];
	const irr::u64 window = limits[EL_SCRIPT_SET_ASIDE_WINDOW_FRAMES];
	FramesOutOfTime.push_back(frame);
	while (!FramesOutOfTime.empty() && (FramesOutOfTime.size() > frames || frame - FramesOutOfTime.front() >= window))
		FramesOutOfTime.pop_front();
	if (FramesOutOfTime.size() < frames)
		return;
	SetAside = true;
	reportFailure("set aside: its runs ran out of time in " + std::to_string(frames) + " of its last " +
		std::to_string(window) + " frames");
}

void CScriptModule::reportFailure(const std::string& what)
{
	const std::string line = "Script of " + describe() + " " + what;
	if (!ScriptManager || !Reported.insert(line).second)
		return;
	ScriptManager->log(line.c_str(), irr::ELL_ERROR);
}

void CScriptModule::resolveCallbacks()
{
	const irr::u32 count = ScriptManager ? ScriptManager->callbackCount() : 0;
	CallbackIds.assign(count, asNO_FUNCTION);
	AnyCallback = false;
	++CallbacksRevision;
	// An engine module not made yet holds no function.
	if (!EngineModule)
		return;
	for (const auto& entry : ScriptManager->getCallbacks())
	{
		if (entry.first >= count || CallbackIds[entry.first] != asNO_FUNCTION)
			continue;
		asIScriptFunction* function = EngineModule->GetFunctionByDecl(entry.second.Declaration.c_str());
		if (function)
		{
			CallbackIds[entry.first] = function->GetId();
			AnyCallback = true;
		}
	}
}

irr::s32 CScriptModule::getCallbackId(irr::u32 callbackId) const
{
	return callbackId < CallbackIds.size() ? CallbackIds[callbackId] : asNO_FUNCTION;
}

void CScriptModule::detach()
{
	discardEngineModule();
	CallbackIds.clear();
	AnyCallback = false;
	++CallbacksRevision;
	ScriptManager = nullptr;
}

void CScriptModule::discardEngineModule()
{
	if (!EngineModule)
		return;
	// Forgotten before the discard: the module's globals let go of what they
	// held, and an object freed by that drops its own module, which must not
	// discard the same engine module a second time. By the pointer: a discard
	// by name searches every module.
	asIScriptModule* module = EngineModule;
	EngineModule = nullptr;
	++CodeGeneration;
	if (ScriptManager)
		ScriptManager->releaseUnlistedTypes(HeldUnlistedTypes);
	HeldUnlistedTypes = 0;
	module->Discard();
}

} // namespace orv::script
