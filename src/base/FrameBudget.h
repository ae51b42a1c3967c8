#pragma once
// One budget for the work of a frame that can wait for a later one: level
// loads, Created calls, the script runs of the frame, pictures' decoding and
// uploading and received work all draw on the frame's work
// (EL_FRAME_WORK_MS), read on one clock. Each kind asks before it starts a
// unit; once the budget is spent none starts, so a frame is the budget and
// the one unit that crossed it. The kinds take the
// head of the frame in turns, so that each starts at least one unit every
// few frames whatever the others have waiting.

#include <irrTypes.h>

#include <functional>

namespace orv {

//! The kinds of work that share a frame's budget.
enum EFrameWork
{
	//! Blocks and packets of the server; they come first in every frame.
	EFW_RECEIVED,
	//! A level load asked for while the budget was spent, run in a later frame.
	EFW_LEVEL_LOAD,
	//! A Created call, each with its own script time.
	EFW_CREATED,
	//! The frame's script runs (queued events and Update calls), as one span.
	EFW_SCRIPTS,
	//! A picture's decoding, or the upload of its decoded pixels, each a unit.
	EFW_PICTURES,
	EFW_COUNT
};

class CFrameBudget
{
public:
	//! Milliseconds of a clock that only moves forward.
	typedef std::function<irr::u32()> Clock;

	CFrameBudget(irr::u64 totalMs, Clock clock) : TotalMs(totalMs), ReadClock(std::move(clock)) {}

	//! A frame begins: its budget is whole again and the next kind has the head.
	void beginFrame();
	//! The frame is over: work asked for outside one (the close, the login screen) is not held back.
	void endFrame() { InFrame = false; }

	//! Whether a unit of the kind may start now; counts it when it may.
	//! Outside a frame every unit may.
	bool startUnit(EFrameWork kind);
	//! Milliseconds left of the frame's budget; 0 once spent, all of it outside a frame.
	irr::u64 roomMs() const;
	bool spent() const { return InFrame && roomMs() == 0; }

	//! The kind of the four that wait in the engine's frame (loads, Created
	//! calls, script runs, pictures) that goes first this frame.
	EFrameWork head() const { return Head; }
	//! Units of the kind started in this frame (the last one, once it ended).
	irr::u32 unitsOf(EFrameWork kind) const { return Units[kind]; }
	irr::u64 getTotalMs() const { return TotalMs; }
	//! Milliseconds since the last frame began, on the budget's clock.
	irr::u32 sinceBeginMs() const { return ReadClock() - Start; }

private:
	irr::u64 TotalMs;
	Clock ReadClock;
	bool InFrame = false;
	irr::u32 Start = 0;
	EFrameWork Head = EFW_PICTURES;
	irr::u32 Units[EFW_COUNT] = {};
};

} // namespace orv
