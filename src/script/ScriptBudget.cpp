#include "script/ScriptBudget.h"

#include "platform/ThreadCpuClock.h"
#include "script/bindings/ScriptLimits.h"
#include "script/bindings/ScriptMemory.h"
#include "script/bindings/ScriptWork.h"

#include <angelscript.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orv::script {

using namespace AngelScript;

const char* const SCRIPT_TIME_EXCEPTION = "Out of script time";

bool isScriptTimeException(const char* text)
{
	return text && std::strcmp(text, SCRIPT_TIME_EXCEPTION) == 0;
}

namespace {

// The slots of a context's and the engine's user data that hold the clock
// and the budget.
const asPWORD CLOCK_DATA = 0x4F525643;
const asPWORD BUDGET_DATA = 0x4F525642;
// Budgets nest a few deep; room for them from the start keeps a run's
// start free of allocation.
const size_t SCOPES_RESERVED = 16;

void endClock(asIScriptContext* context)
{
	delete getScriptClock(context);
}

void endBudget(asIScriptEngine* engine)
{
	delete getScriptBudget(engine);
}

// Ends the context's run: the scope's budget ran out, found by this run or
// one nested in it. Inside a native that charged its work the run ends by an
// exception that no script catches, which unwinds what the native's caller
// holds as an abort would.
void endRun(asIScriptContext* context, SScriptRunClock& clock, const SScriptRunScope& scope, bool inNative)
{
	clock.RanOut = true;
	clock.Ending = scope.Ending;
	clock.Section = scope.Section;
	clock.Row = scope.Row;
	clock.Column = scope.Column;
	// A native may charge many times after the end (each block it
	// allocates): the exception is raised once.
	if (inNative)
	{
		if (context->GetState() != asEXECUTION_EXCEPTION)
			context->SetException(SCRIPT_TIME_EXCEPTION, false);
	}
	else
		context->Abort();
}

// The scope's budget ran out where the context is: all its runs end.
void spendScope(asIScriptContext* context, SScriptRunScope& scope, EScriptRunEnding ending)
{
	scope.RanOut = true;
	scope.Ending = ending;
	const char* section = nullptr;
	scope.Row = context->GetLineNumber(0, &scope.Column, &section);
	scope.Section = section ? section : "";
}

// How checkRunTime was reached: from the line callback, or from a charge,
// inside a native or elsewhere (an allocation of the engine's own between
// two lines, a native returning an object by value). There the run goes on
// to its next line, which sees its scope spent: the engine is in the midst
// of its own work, or would destroy the native's value twice, once as the
// exception unwinds the call and once with the variable it initialises.
enum ERunCheck
{
	ERC_LINE,
	ERC_NATIVE,
	ERC_DEFERRED
};

ERunCheck chargedFrom(asIScriptContext* context)
{
	const asIScriptFunction* native = context->GetSystemFunction();
	if (!native)
		return ERC_DEFERRED;
	asDWORD flags = 0;
	const int typeId = native->GetReturnTypeId(&flags);
	if ((typeId & asTYPEID_MASK_OBJECT) == 0 || (typeId & asTYPEID_OBJHANDLE) || flags != asTM_NONE)
		return ERC_NATIVE;
	const asITypeInfo* type = context->GetEngine()->GetTypeInfoById(typeId);
	return type && (type->GetFlags() & asOBJ_VALUE) && !(type->GetFlags() & asOBJ_POD) ? ERC_DEFERRED : ERC_NATIVE;
}

// Ends the run if a budget it shares is spent; with `look`, reads the clock
// to find out, else only sees what other runs found.
void checkRunTime(asIScriptContext* context, SScriptRunClock* clock, bool look, ERunCheck from = ERC_LINE)
{
	SScriptBudget& budget = *clock->Budget;
	SScriptRunScope& scope = budget.Scopes[clock->Scope];
	// A run nested in this one, or one before it in the frame, may have
	// spent the time this one shares.
	if (!scope.RanOut && !scope.Own && budget.frameSpent())
		spendScope(context, scope, ESRE_FRAME_TIME);
	if (scope.RanOut)
	{
		if (from != ERC_DEFERRED)
			endRun(context, *clock, scope, from == ERC_NATIVE);
		return;
	}
	if (!look)
		return;
	budget.LinesUntilLook = budget.LinesBetweenLooks;
	budget.BytesUntilLook = budget.BytesBetweenLooks;

	const ScriptClock::time_point now = budget.look();
	if (budget.InFrame && now >= budget.FrameDeadline)
		budget.FrameSpent = true;
	EScriptRunEnding ending = ESRE_NONE;
	if (budget.Closing && now >= budget.CloseDeadline)
		ending = ESRE_CLOSE_TIME;
	else if (!scope.Own && budget.FrameSpent)
		ending = ESRE_FRAME_TIME;
	else if (now >= scope.Deadline)
		ending = scope.Kind;
	if (ending == ESRE_NONE)
		return;
	spendScope(context, scope, ending);
	if (from != ERC_DEFERRED)
		endRun(context, *clock, scope, from == ERC_NATIVE);
}

void onScriptLine(asIScriptContext* context, SScriptRunClock* clock)
{
	SScriptBudget& budget = *clock->Budget;
	// Asked for by code that was set aside: it goes with that code.
	if (budget.Runs.size() > budget.EndRunsFrom)
	{
		context->Abort();
		return;
	}
	// What scripts hold is looked at on every line the callback sees (loops
	// and calls): a loop that allocates would otherwise take another 255
	// rounds. A line callback may not raise an exception, so the run is
	// aborted with the bound's text, which its report takes as one.
	const char* refusal = scriptMemorySpent()        ? SCRIPT_MEMORY_EXCEPTION
		: collectedScriptObjectsSpent(budget.Engine) ? SCRIPT_OBJECTS_EXCEPTION
													 : nullptr;
	if (refusal)
	{
		noteScriptMemoryRefusal();
		const char* section = lastScriptMemoryRefusal(clock->Row, clock->Column);
		clock->Section = section ? section : "";
		clock->Refusal = refusal;
		context->Abort();
		return;
	}
	// Counted down only to 1, so that a run ending unlooked leaves the next
	// line a look, not a count that wraps round.
	const bool look = budget.LinesUntilLook <= 1;
	if (!look)
		--budget.LinesUntilLook;
	checkRunTime(context, clock, look);
}

} // namespace

ScriptClock::time_point ScriptClock::now()
{
	return time_point(platform::threadCpuTime());
}

namespace {

std::chrono::milliseconds millisecondsOf(irr::u64 ms)
{
	return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(ms));
}

} // namespace

SScriptBudget::SScriptBudget(const SClientLimits& limits)
	: RunMs(millisecondsOf(limits[EL_SCRIPT_RUN_MS]))
	, FrameMs(millisecondsOf(limits[EL_SCRIPT_FRAME_MS]))
	, CloseMs(millisecondsOf(limits[EL_SCRIPT_CLOSE_MS]))
	, LinesBetweenLooks(limits[EL_SCRIPT_LINES_BETWEEN_LOOKS])
	, MaxNestedOwnRuns(limits[EL_SCRIPT_NESTED_OWN_RUNS])
	, BytesBetweenLooks(limits[EL_SCRIPT_BYTES_BETWEEN_LOOKS])
	, LinesUntilLook(LinesBetweenLooks)
	, BytesUntilLook(BytesBetweenLooks)
	, BytesABodyShape(limits[EL_SCRIPT_BYTES_A_BODY_SHAPE])
{
	Scopes.reserve(SCOPES_RESERVED);
	Runs.reserve(SCOPES_RESERVED);
}

ScriptClock::time_point SScriptBudget::now()
{
	if (OpenSpans == 0)
		return ScriptClock::time_point(Counted);
	++ClockReads;
	LastRead = ScriptClock::time_point(Counted + (ScriptClock::now() - SpanStart));
	return LastRead;
}

void SScriptBudget::openSpan()
{
	if (OpenSpans++ > 0)
		return;
	++ClockReads;
	SpanStart = ScriptClock::now();
	LastRead = ScriptClock::time_point(Counted);
}

void SScriptBudget::closeSpan()
{
	if (OpenSpans == 0 || --OpenSpans > 0)
		return;
	++ClockReads;
	Counted += ScriptClock::now() - SpanStart;
	// The clock is read here anyway: later runs of the frame need not look.
	if (InFrame && ScriptClock::time_point(Counted) >= FrameDeadline)
		FrameSpent = true;
}

void SScriptBudget::limitFrame(std::chrono::milliseconds room)
{
	// From the clock's last reading, not a new one: the span that the frame's
	// runs open has just read it, and a read costs as much as a short callback.
	if (!InFrame || room >= FrameMs)
		return;
	const ScriptClock::time_point deadline = (OpenSpans > 0 ? LastRead : ScriptClock::time_point(Counted)) + room;
	if (deadline < FrameDeadline)
		FrameDeadline = deadline;
}

ScriptClock::time_point SScriptBudget::look()
{
	if (OpenSpans == 0 && !Runs.empty())
	{
		openSpan();
		RunSpan = true;
	}
	const ScriptClock::time_point at = now();
	// A scope's time begins no later than that of the scopes inside it.
	for (SScriptRunScope& scope : Scopes)
		if (!scope.Started)
		{
			scope.Started = true;
			scope.Deadline = (scope.Begun ? scope.BegunAt : at) + RunMs;
		}
	return at;
}

void SScriptBudget::pushScope(EScriptRunEnding kind, bool own)
{
	Scopes.emplace_back();
	SScriptRunScope& scope = Scopes.back();
	scope.Kind = kind;
	scope.Own = own;
	// A build's time is its initialisers', not the compiler's before them.
	scope.Begun = OpenSpans > 0 && kind != ESRE_BUILD_TIME;
	scope.BegunAt = LastRead;
}

CScriptEngineWork::CScriptEngineWork(asIScriptEngine* engine) : Before(setThreadMemoryAccount(nullptr))
{
	SScriptBudget* budget = engine ? getScriptBudget(engine) : nullptr;
	if (!budget || budget->Runs.empty())
		return;
	Budget = budget;
	Budget->look();
}

CScriptEngineWork::CScriptEngineWork()
	: CScriptEngineWork(asGetActiveContext() ? asGetActiveContext()->GetEngine() : nullptr)
{
}

CScriptEngineWork::~CScriptEngineWork()
{
	setThreadMemoryAccount(Before);
	// The work may have taken long: the run looks now, not at its next
	// line, which a row of calls without a loop would not reach.
	if (Budget)
	{
		Budget->LinesUntilLook = 1;
		chargeUnsizedScriptWork();
	}
}

namespace {

// The run the active context is in, when it is the innermost going on.
SScriptRunClock* chargedRun(asIScriptContext*& context)
{
	context = asGetActiveContext();
	SScriptRunClock* clock = context ? getScriptClock(context) : nullptr;
	if (!clock || !clock->Budget)
		return nullptr;
	const SScriptBudget& budget = *clock->Budget;
	if (budget.Runs.empty() || budget.Runs.back() != clock || clock->Scope >= budget.Scopes.size() ||
		budget.Runs.size() > budget.EndRunsFrom)
		return nullptr;
	return clock;
}

} // namespace

namespace {

// Charges the run going on, if any, what `bytes` makes of its budget.
template <class Bytes> void chargeRun(Bytes bytes)
{
	asIScriptContext* context = nullptr;
	SScriptRunClock* clock = chargedRun(context);
	if (!clock)
		return;
	SScriptBudget& budget = *clock->Budget;
	budget.BytesUntilLook -= std::min(bytes(budget), budget.BytesUntilLook);
	checkRunTime(context, clock, budget.BytesUntilLook == 0, chargedFrom(context));
}

} // namespace

void chargeScriptWork(irr::u64 bytes)
{
	chargeRun([bytes](const SScriptBudget&) { return bytes; });
}

void chargeBodyShapeWork(irr::u64 shapes)
{
	chargeRun([shapes](const SScriptBudget& budget) {
		return shapes > UINT64_MAX / std::max<irr::u64>(budget.BytesABodyShape, 1) ? UINT64_MAX
																				   : shapes * budget.BytesABodyShape;
	});
}

void chargeUnsizedScriptWork()
{
	chargeScriptWork(UINT64_MAX);
}

bool scriptRunTimeSpent()
{
	asIScriptContext* context = nullptr;
	const SScriptRunClock* clock = chargedRun(context);
	return clock && clock->Budget->Scopes[clock->Scope].RanOut;
}

namespace {

// The innermost run going on on this thread, for the charge of its
// allocations; null outside runs.
thread_local SScriptRunClock* runningClock = nullptr;

// Every block a run makes is charged to its time, since what one line can
// copy is bounded only by what all scripts may hold (`s = s + s` of 64 MiB,
// `array<T> b = a;` of millions): a run ends at most one such copy past its
// time, not a look's worth of them. Most blocks are small, and only count
// down to the next look. Engine work a run asks for is the run's time
// anyway, and its allocations are not the script's.
// A block may be made anywhere: in the engine between two lines, holding
// its locks (no call into the engine may take them again), or in a native
// that constructs or returns an object, which the engine would not destroy,
// or destroy twice, were the run ended there. A look here only finds the
// time spent; the run ends at its next line, or at the next native that
// charges its work or skips it (scriptRunTimeSpent).
void chargeAllocation(std::size_t bytes)
{
	SScriptRunClock* clock = runningClock;
	if (!clock || getThreadMemoryAccount() != &scriptStringAccount())
		return;
	SScriptBudget& budget = *clock->Budget;
	if (bytes < budget.BytesUntilLook)
	{
		budget.BytesUntilLook -= bytes;
		return;
	}
	budget.BytesUntilLook = 0;
	if (budget.Runs.empty() || budget.Runs.back() != clock || clock->Scope >= budget.Scopes.size() ||
		budget.Runs.size() > budget.EndRunsFrom)
		return;
	checkRunTime(clock->Context, clock, true, ERC_DEFERRED);
}

} // namespace

void SScriptRunClock::start()
{
	SScriptBudget& budget = *Budget;
	BeganScope = budget.Scopes.empty();
	if (BeganScope)
		budget.pushScope(ESRE_RUN_TIME, false);
	Scope = budget.Scopes.size() - 1;
	SScriptRunScope& scope = budget.Scopes.back();
	Outermost = !scope.Owned;
	scope.Owned = true;
	budget.Runs.push_back(this);
	RanOut = false;
	NestedRanOut = false;
	Refusal = nullptr;
	Ending = ESRE_NONE;
	Row = 0;
	Column = 0;
	AccountBefore = setThreadMemoryAccount(&scriptStringAccount());
	ClockBefore = runningClock;
	runningClock = this;
}

bool SScriptRunClock::takeNestedEnding()
{
	return NestedRanOut;
}

void SScriptRunClock::stop()
{
	setThreadMemoryAccount(AccountBefore);
	AccountBefore = nullptr;
	runningClock = ClockBefore;
	ClockBefore = nullptr;
	SScriptBudget& budget = *Budget;
	if (!budget.Runs.empty())
		budget.Runs.pop_back();
	if (Scope < budget.Scopes.size())
	{
		// A run nested in this one spent the time they share; this one
		// finished before its next line saw it.
		// (The line callback as the run leaves may have seen it already.)
		const SScriptRunScope& scope = budget.Scopes[Scope];
		NestedRanOut = Outermost && scope.RanOut;
		if (NestedRanOut && !RanOut)
		{
			RanOut = true;
			Ending = scope.Ending;
			Section = scope.Section;
			Row = scope.Row;
			Column = scope.Column;
		}
	}
	if (BeganScope && !budget.Scopes.empty())
		budget.Scopes.pop_back();
	BeganScope = false;
	if (budget.Runs.empty() && budget.RunSpan)
	{
		budget.RunSpan = false;
		budget.closeSpan();
	}
}

void setUpScriptBudget(asIScriptEngine* engine)
{
	const SClientLimits& limits = getScriptLimits(engine);
	engine->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, static_cast<asPWORD>(limits[EL_SCRIPT_CALL_DEPTH]));
	// The line callback then runs where a run can go on for long, at loops
	// and calls, not at every statement of every short callback.
	engine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, true);
	engine->SetContextUserDataCleanupCallback(endClock, CLOCK_DATA);
	engine->SetEngineUserDataCleanupCallback(endBudget, BUDGET_DATA);
	setAllocationWitness(chargeAllocation);
	setScriptWorkCharge(chargeScriptWork, scriptRunTimeSpent);
	SScriptBudget* budget = new SScriptBudget(limits);
	budget->Engine = engine;
	delete static_cast<SScriptBudget*>(engine->SetUserData(budget, BUDGET_DATA));
}

SScriptBudget* getScriptBudget(asIScriptEngine* engine)
{
	return static_cast<SScriptBudget*>(engine->GetUserData(BUDGET_DATA));
}

void beginScriptFrame(SScriptBudget& budget)
{
	++budget.Frame;
	budget.InFrame = true;
	budget.FrameSpent = false;
	budget.FrameDeadline = budget.now() + budget.FrameMs;
}

void limitScriptFrame(SScriptBudget& budget, irr::u64 ms)
{
	if (!budget.InFrame)
		return;
	budget.limitFrame(std::chrono::milliseconds(ms));
}

void endScriptFrame(SScriptBudget& budget)
{
	budget.InFrame = false;
	budget.FrameSpent = false;
}

void beginScriptBuild(SScriptBudget& budget)
{
	budget.pushScope(ESRE_BUILD_TIME, true);
}

void endScriptBuild(SScriptBudget& budget)
{
	if (!budget.Scopes.empty())
		budget.Scopes.pop_back();
}

void beginOwnScriptRun(SScriptBudget& budget)
{
	budget.pushScope(ESRE_RUN_TIME, true);
	++budget.OwnRuns;
}

void endOwnScriptRun(SScriptBudget& budget)
{
	if (!budget.Scopes.empty())
		budget.Scopes.pop_back();
	if (budget.OwnRuns > 0)
		--budget.OwnRuns;
}

bool mayStartOwnScriptRun(SScriptBudget& budget)
{
	if (budget.OwnRuns >= budget.MaxNestedOwnRuns || budget.Runs.size() > budget.EndRunsFrom)
		return false;
	if (budget.Closing)
		return !budget.closeSpent();
	const SScriptRunScope* scope = budget.innermostScope();
	if (scope && scope->RanOut)
		return false;
	if (!budget.InFrame && !(scope && scope->Started))
		return true;
	const ScriptClock::time_point now = budget.now();
	if (budget.InFrame && now >= budget.FrameDeadline)
		budget.FrameSpent = true;
	if (budget.frameSpent())
		return false;
	return !(scope && scope->Started && now >= scope->Deadline);
}

void beginScriptClose(SScriptBudget& budget)
{
	if (budget.Closing)
		return;
	budget.Closing = true;
	// A span that never closes: every destructor and release of the close
	// is counted, however short.
	budget.openSpan();
	budget.CloseDeadline = budget.now() + budget.CloseMs;
}

void watchScriptTime(asIScriptContext* context)
{
	SScriptRunClock* clock = new SScriptRunClock();
	clock->Budget = getScriptBudget(context->GetEngine());
	clock->Context = context;
	delete static_cast<SScriptRunClock*>(context->SetUserData(clock, CLOCK_DATA));
	context->SetLineCallback(asFUNCTION(onScriptLine), clock, asCALL_CDECL);
}

SScriptRunClock* getScriptClock(asIScriptContext* context)
{
	return static_cast<SScriptRunClock*>(context->GetUserData(CLOCK_DATA));
}

} // namespace orv::script
