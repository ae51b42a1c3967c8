#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <box2d/box2d.h>
#include <irrTypes.h>
#include <vector2d.h>
#include <vector3d.h>

#include "base/Bound.h"
#include "base/ClientLimits.h"
#include "world/CPhysicsContactListener.h"
#include "world/ContactBound.h"
#include "world/MoveBound.h"
#include "world/ShapeBounds.h"
#include "world/ShapePairs.h"

namespace irr {
namespace video {
class IVideoDriver;
}
} // namespace irr

namespace orv {

class CSceneObject;

//! Begin and end of a contact: the object of fixture A, then that of fixture B.
typedef void (*PhysicsContactCallback)(CSceneObject* object, CSceneObject* other);
//! Pre-solve of a contact: false disables it for this step. The normal points
//! from fixture A to fixture B; the points are world points in physics units.
typedef bool (*PhysicsSolveCallback)(
	CSceneObject* object, CSceneObject* other, const b2Vec2* normal, const b2Vec2* selfPoint, const b2Vec2* otherPoint);

//! The client's one Box2D world: fixed steps, pixels per unit, contact events
//! turned into three plain callbacks, and the only door through which bodies
//! and fixtures change.
/** Box2D asserts when its world changes while it is locked (inside a step,
    where the contact callbacks run scripts) and when a change is made from
    inside another change's own callbacks (a script's OnEndContact run by
    SetType or DestroyFixture). Every such change made through this manager in
    those moments is queued and made, in order, once the world is free again:
    after the step, or when the outer change returns. Values are checked by the
    physics guard first; a refused value is logged on "script" and skipped.

    A body's user data is its scene object (the object pointer itself); a
    contact one of whose bodies has none is not reported. */
class CPhysicsManager : public CPhysicsContactListener
{
public:
	//! Fixed step, seconds.
	static const irr::f32 STEP_SECONDS;
	//! The singleton, made on first use with the ledger's limits.
	static CPhysicsManager* getInstance();
	//! Makes the singleton with the limits (the engine's), ending one made before.
	static CPhysicsManager* createInstance(const SClientLimits& limits);
	//! The singleton or null; for destructors that run during teardown.
	static CPhysicsManager* getExistingInstance();
	//! Deletes the world, then the manager. Queued changes are dropped first.
	static void destroyInstance();

	//! A world within the limits: its shapes, contacts, steps and the changes
	//! that wait for it.
	explicit CPhysicsManager(const SClientLimits& limits = SClientLimits());
	~CPhysicsManager() override;
	CPhysicsManager(const CPhysicsManager&) = delete;
	CPhysicsManager& operator=(const CPhysicsManager&) = delete;

	void setContactCallbacks(
		PhysicsContactCallback onBegin, PhysicsContactCallback onEnd, PhysicsSolveCallback onSolve);

	//! Adds the seconds to the accumulator and steps while more than one step
	//! is waiting, at most EL_PHYSICS_STEPS_PER_UPDATE times. Before each step
	//! the bodies made since the last one join the world (admitWaitingBodies),
	//! and bodies whose moves would have it pair past EL_STEP_PAIRS are held
	//! where they are for it (world/MoveBound.h).
	//! After each step the bodies' accumulated forces are zero and queued
	//! changes are made. What is left waits for the next call, at most as
	//! much as one call steps.
	void update(irr::f32 seconds);
	irr::f32 getAccumulator() const { return Accumulator; }
	void setAccumulator(irr::f32 seconds) { Accumulator = seconds; }

	irr::core::vector2df getGravity() const;
	//! Physics units per second squared; a value that is not finite is refused.
	void setGravity(const irr::core::vector2df& gravity);
	irr::u8 getPixelsPerUnit() const { return PixelsPerUnit; }
	//! 0 is refused: every conversion divides by it.
	void setPixelsPerUnit(irr::u8 pixelsPerUnit);

	b2World* getWorld() const { return World; }
	//! The bounds on shapes every path that adds one asks (ShapeBounds.h).
	const SShapeBounds& getShapeBounds() const { return Shapes; }
	//! Collision shapes in the world, those of bodies waiting to join it included.
	std::size_t countWorldShapes() const;
	//! The world's sum of its shapes' pairs (world/ShapePairs.h).
	std::size_t getWorldShapePairs() const { return WorldShapePairs; }
	//! What the last step was counted to pair before it, and the bodies it held.
	const CMoveBound& getMoveBound() const { return MoveBound; }
	//! Whether the body was made since the last step and waits to join the world.
	bool isBodyWaiting(const b2Body* body) const;
	/** A body made waits outside Box2D's broad phase, where its shapes cost
	    nothing, until the next step or query: it takes its place first
	    (objects start at the origin). Then, in the order they were made,
	    each waiting body's shapes join the world, each where it lies, and a
	    shape is left out with one line a game when it would lie on more than
	    EL_STACKED_SHAPES shapes (its body's own included) or take the
	    world's pairs past EL_WORLD_SHAPE_PAIRS. Leaving one out costs
	    nothing then; once in the broad phase, each shape taken away would
	    walk all the shapes made or moved since the step (65,536 taken from
	    a pile made in one frame took 3.5 s). Once the world has looked at
	    EL_STEP_SHAPE_LOOKS shapes since the last step, the bodies left wait
	    for the next. Nothing while the world is locked. */
	void admitWaitingBodies();
	//! Tells this manager's world from those of managers before it.
	irr::u64 getWorldSerial() const { return WorldSerial; }
	//! True while a change would have to wait (inside a step or inside the
	//! callbacks of another change).
	bool isLocked() const;
	//! Runs the operation now when the world is free, else once it is; queued
	//! operations run in the order they were asked for. Whoever queues an
	//! operation that refers to an object keeps that object alive for it.
	void runWhenUnlocked(std::function<void()> operation);
	//! Runs a remaking of `shapes` of a body of `bodyShapes` (each made anew,
	//! then the old one taken away) now or once the world is free. False,
	//! with one line, when its work would pass EL_SHAPE_RESCALE_WORK, or
	//! EL_PHYSICS_QUEUED_WORK with what waits already.
	bool reworkShapes(std::function<void()> remake, std::size_t shapes, std::size_t bodyShapes);

	//! Makes a body and stores it in the slot, now or once the world is free
	//! (the slot is null meanwhile); it waits to join the world
	//! (admitWaitingBodies). The slot must be the owner's field, and the
	//! owner must call destroyBody on it before the field goes away.
	void createBody(b2Body*& slot, const b2BodyDef& def);
	//! True while the slot waits for a body that createBody queued.
	bool isBodyPending(b2Body* const* slot) const;
	//! Clears the body's user data, so no contact of it reaches a script any
	//! more, forgets a creation still queued for the slot, nulls the slot and
	//! destroys the body now or once the world is free.
	void destroyBody(b2Body*& slot);
	//! Whether the pointer names a body of this world that is not being destroyed.
	bool isLiveBody(const b2Body* body) const;

	//! Null when refused, or when queued (the fixture is made later). On a
	//! body in the world the shape must fit where it is made, as a waiting
	//! body's must when it joins (admitWaitingBodies); the line says so.
	b2Fixture* createFixture(b2Body* body, const b2FixtureDef& def);
	void destroyFixture(b2Body* body, b2Fixture* fixture);
	void setType(b2Body* body, b2BodyType type);
	//! Position in physics units, angle in radians. A body in the world whose
	//! shapes would lie on too many there, or take the world's pairs or the
	//! next step's past their bounds, stays where it is, with one line a game.
	void setTransform(b2Body* body, const b2Vec2& position, irr::f32 angle);
	//! Sets the flag and recomputes the mass data, also when the flag stays.
	void setFixedRotation(b2Body* body, bool fixed);

	//! Wakes a dynamic body and accumulates force and torque for its next step.
	void applyForce(b2Body* body, const b2Vec2& force, const b2Vec2& point);
	void applyLinearImpulse(b2Body* body, const b2Vec2& impulse, const b2Vec2& point);
	void setLinearVelocity(b2Body* body, const b2Vec2& velocity);
	void setLinearDamping(b2Body* body, irr::f32 damping);
	void setAngularDamping(b2Body* body, irr::f32 damping);
	//! What applyForce gathered on the body since the last step; Box2D keeps it
	//! but does not hand it out.
	b2Vec2 getAccumulatedForce(const b2Body* body) const;
	irr::f32 getAccumulatedTorque(const b2Body* body) const;

	//! Reports every fixture whose bounding box overlaps the box, in Box2D's
	//! order, the waiting bodies having joined the world first; false
	//! (nothing reported) when a corner is not finite or the box is turned
	//! inside out.
	bool queryBox(b2QueryCallback& callback, const b2Vec2& lower, const b2Vec2& upper);

	static CSceneObject* getBodyObject(const b2Body* body);
	static void setBodyObject(b2Body* body, CSceneObject* object);

	//! The debug view: the fixtures of every scene object, in ascending id,
	//! whose image was drawn this frame and that has a body. Nothing without
	//! a driver.
	void debugDraw(irr::video::IVideoDriver* driver) const;
	//! Draws the fixtures of one body at a position in pixels: polygons in red,
	//! edges and chains in white, circles not at all.
	void debugDrawBody(
		irr::video::IVideoDriver* driver, const b2Body* body, const irr::core::vector3df& position) const;

	void BeginContact(b2Contact* contact) override;
	void EndContact(b2Contact* contact) override;
	void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

private:
	struct SBodyForce
	{
		b2Vec2 force{0.0f, 0.0f};
		irr::f32 torque = 0.0f;
	};

	// Runs a change to the world with the guard depth raised, then whatever it
	// queued.
	template <typename F> void change(F&& f);
	//! Keeps the change for when the world is free, within
	//! EL_PHYSICS_QUEUED_CHANGES changes and EL_PHYSICS_QUEUED_WORK of work;
	//! false, with one line, when refused.
	bool queue(std::function<void()> operation, std::size_t work = 1);
	//! What a change of the body costs: one and its shapes, counted up to
	//! the work that may wait.
	std::size_t changeWork(const b2Body& body) const;
	void runQueued();
	void refuse(const char* what) const;
	//! Counts a change of the body's type, or of its place to `place`,
	//! before the next step; false (said once) past EL_PHYSICS_REPEATED_PAIRINGS.
	bool admitBodyChange(const b2Body* body, const b2Transform* place = nullptr);
	//! The body's shapes and those they overlap, where it is or at `place`,
	//! as the step would pair them.
	std::size_t pairingsOf(const b2Body& body, const b2Transform* place) const;
	void applyType(b2Body* body, b2BodyType type);
	void applyTransform(b2Body* body, const b2Vec2& position, irr::f32 angle);
	void admitBody(b2Body* body);
	enum EPlaceFit
	{
		EPF_FITS,
		//! A child would lie on more than EL_STACKED_SHAPES.
		EPF_PILED,
		//! The pairs would pass the room given.
		EPF_NO_ROOM,
		//! The step's looks at shapes are spent.
		EPF_NO_LOOKS
	};
	//! What the shape's children make at the place, counted into `pairs`, of
	//! which `room` fit; `inPlace` shapes lie there already. A joining body's
	//! own shapes are those in Kept, a body's in the world the world's; none
	//! when `countOwn` is false.
	EPlaceFit countPairs(const b2Body& body, const b2Shape& shape, const b2Transform& place, bool sideBySide,
		bool countOwn, std::size_t inPlace, std::size_t room, SShapePairs& pairs);
	//! Whether it fits; said once a game for each bound when not.
	bool fitsIn(EPlaceFit fit) const;
	//! The pairs the world takes before it passes EL_WORLD_SHAPE_PAIRS.
	std::size_t pairsRoom() const;
	//! Takes the joining body's fixtures away, newest first.
	void leaveOut(b2Body* body, const std::vector<b2Fixture*>& fixtures);
	//! A fixture leaves: its pairs, or its place among the waiting shapes, go with it.
	void forgetFixture(const b2Body& body, const b2Fixture& fixture);
	//! Whether the admitted body may move there; when it may, its fixtures'
	//! counts of other shapes are those of the new place.
	bool admitMove(b2Body* body, const b2Transform& place);

	PhysicsContactCallback OnBegin = nullptr;
	PhysicsContactCallback OnEnd = nullptr;
	PhysicsSolveCallback OnSolve = nullptr;
	const SShapeBounds Shapes;
	const irr::u32 StepsPerUpdate;
	const std::size_t QueuedChanges;
	const std::size_t RescaleWork;
	CContactBound ContactBound;
	CMoveBound MoveBound;
	b2World* World = nullptr;
	irr::u64 WorldSerial;
	irr::f32 Accumulator = 0.0f;
	irr::u8 PixelsPerUnit = 16;

	irr::u32 ChangeDepth = 0;
	bool RunningQueue = false;
	std::vector<std::function<void()>> Queue;
	// What the queued changes cost, and the shapes they make before the ones
	// they take away (each taking away walks those).
	CBound QueuedWork;
	std::size_t QueuedShapes = 0;
	std::unordered_set<const b2Body*> LiveBodies;
	std::map<b2Body**, irr::u32> PendingSlots; // slot -> generation of its queued creation
	irr::u32 NextGeneration = 0;
	std::unordered_map<const b2Body*, SBodyForce> Forces;
	// Bodies waiting to join the world, in the order they were made (a body
	// made again at a freed address is found once), and their shapes'
	// children.
	std::unordered_set<const b2Body*> WaitingBodies;
	std::vector<b2Body*> WaitingOrder;
	std::size_t WaitingShapes = 0;
	std::size_t WorldShapePairs = 0;
	// Shapes looked at for what joined or moved since the last step.
	std::size_t Looks = 0;
	// A joining body's shapes that joined before the one counted, and the
	// scratch of joining and moving.
	b2DynamicTree Kept;
	std::vector<int32> KeptIds;
	std::vector<b2Fixture*> Joining;
	std::vector<b2Fixture*> LeftOut;
	std::vector<std::size_t> MovedOthers;
	// Bodies whose type or place changed since the last step, and what
	// their further changes will have the step pair.
	std::unordered_set<const b2Body*> ChangedBodies;
	CBound RepeatedPairings;
	// Once one is refused, so are the rest until the step: looking at what
	// each would pair costs about as much as the pairing.
	bool RepeatsRefused = false;
};

} // namespace orv
