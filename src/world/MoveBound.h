#pragma once
// The pairs a physics step finds for what moves in it (EL_STEP_PAIRS),
// counted before the step. Box2D puts a shape back in its broad phase once
// it leaves its fat box, and pairs it there with every shape the new box
// overlaps: bodies that only their velocities bring onto one spot pair each
// with all, though no shape was made or placed there. So before each step
// every awake body that is not static has its shapes' boxes swept to where
// its velocity takes them, as Box2D will sweep them, and those that leave
// their boxes are counted against what lies where they go. A body within
// the bound has its shapes moved in the broad phase there and then, as the
// step would move them (the step finds them in their new boxes and leaves
// them), so the bodies after it count against where it goes. A body whose
// move would take the step past the bound is put to sleep for the step, so
// Box2D leaves its shapes where they are, and wakes after it with the
// velocity it had: it moves again once the step has room.

#include <cstddef>
#include <vector>

#include <box2d/box2d.h>

namespace orv {

class CMoveBound
{
public:
	explicit CMoveBound(std::size_t stepPairs);
	CMoveBound(const CMoveBound&) = delete;
	CMoveBound& operator=(const CMoveBound&) = delete;

	//! Pairs the next step finds for shapes that joined the world or were
	//! placed since the last: they count before any move.
	void spend(std::size_t pairs) { Spent += pairs; }
	//! Whether `pairs` more fit the next step with what is spent already.
	bool hasRoomFor(std::size_t pairs) const;
	std::size_t getLimit() const { return Limit; }

	//! Counts the moves of the world's bodies for its next step, round its
	//! body list from the one held first the last time, and holds those past
	//! the bound; one line a game when one is held. The world must be free.
	void holdBeforeStep(b2World& world, float stepSeconds);
	//! The line said once a game when a move or a placing is held back.
	void sayHeld() const;
	//! Gives the held bodies their motion back and starts counting afresh;
	//! before any queued change may destroy a body.
	void releaseAfterStep();

	//! What the last holdBeforeStep counted, spent pairs included.
	std::size_t getCountedPairs() const { return Counted; }
	//! The bodies it held.
	std::size_t getHeldBodies() const { return HeldCount; }

private:
	struct SMovedShape
	{
		int32 proxyId;
		// Its box over the step and how far it moves, as Box2D sweeps it,
		// and the fat box Box2D gives it then.
		b2AABB swept;
		b2Vec2 displacement;
		b2AABB box;
	};
	struct SHeld
	{
		b2Body* body;
		b2Vec2 velocity;
		float spin;
	};

	//! The body's shapes that its step leaves their boxes, into Moved.
	void findMovedShapes(const b2Body& body, const b2Vec2& gravity, float stepSeconds);
	//! Moves the body's shapes in the broad phase when their pairs fit what
	//! is left; else holds the body and returns false.
	bool moveOrHold(b2Body& body, b2BroadPhase& broadPhase, const b2Vec2& gravity, float stepSeconds);
	//! The pairs the body's moved shapes make, counted up to one past `room`.
	std::size_t countPairs(const b2BroadPhase& broadPhase, std::size_t room);

	const std::size_t Limit;
	std::size_t Spent = 0;
	std::size_t Counted = 0;
	std::size_t HeldCount = 0;
	// Where in the world's body list the next count starts.
	std::size_t FirstTurn = 0;
	// The scratch of one count: a body's moved shapes and their ids in
	// order, and the shapes moved before it, by id and in a list.
	std::vector<SMovedShape> Moved;
	std::vector<int32> OwnMoved;
	std::vector<char> MovedBefore;
	std::vector<int32> MovedIds;
	std::vector<SHeld> Held;
};

} // namespace orv
