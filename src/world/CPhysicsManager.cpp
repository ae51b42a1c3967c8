#include "world/CPhysicsManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "base/Refusal.h"
#include "world/PhysicsGuard.h"
#include "world/ShapeBounds.h"
#include "world/ShapePairs.h"

using irr::f32;
using irr::f64;
using irr::u32;

namespace orv {

const f32 CPhysicsManager::STEP_SECONDS = 1.0f / 60.0f;

namespace {

CPhysicsManager* instance = nullptr;

// A shape copy that outlives the caller's, for a fixture made later. Chains
// own their vertex array and are never queued.
std::shared_ptr<b2Shape> copyShape(const b2Shape& shape)
{
	switch (shape.GetType())
	{
	case b2Shape::e_circle:
		return std::make_shared<b2CircleShape>(static_cast<const b2CircleShape&>(shape));
	case b2Shape::e_edge:
		return std::make_shared<b2EdgeShape>(static_cast<const b2EdgeShape&>(shape));
	case b2Shape::e_polygon:
		return std::make_shared<b2PolygonShape>(static_cast<const b2PolygonShape&>(shape));
	default:
		return nullptr;
	}
}

bool hasFixture(const b2Body* body, const b2Fixture* fixture)
{
	for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
		if (f == fixture)
			return true;
	return false;
}

} // namespace

template <typename F> void CPhysicsManager::change(F&& f)
{
	++ChangeDepth;
	f();
	--ChangeDepth;
	if (!isLocked())
		runQueued();
}

CPhysicsManager* CPhysicsManager::getInstance()
{
	if (!instance)
		instance = new CPhysicsManager();
	return instance;
}

CPhysicsManager* CPhysicsManager::createInstance(const SClientLimits& limits)
{
	destroyInstance();
	instance = new CPhysicsManager(limits);
	return instance;
}

CPhysicsManager* CPhysicsManager::getExistingInstance()
{
	return instance;
}

void CPhysicsManager::destroyInstance()
{
	delete instance;
	instance = nullptr;
}

CPhysicsManager::CPhysicsManager(const SClientLimits& limits)
	: Shapes(limits)
	, StepsPerUpdate(static_cast<u32>(limits[EL_PHYSICS_STEPS_PER_UPDATE]))
	, QueuedChanges(limits.size(EL_PHYSICS_QUEUED_CHANGES))
	, RescaleWork(limits.size(EL_SHAPE_RESCALE_WORK))
	, ContactBound(limits)
	, MoveBound(limits.size(EL_STEP_PAIRS))
	, QueuedWork(limits[EL_PHYSICS_QUEUED_WORK], "script", "script: physics work waiting")
	, RepeatedPairings(limits[EL_PHYSICS_REPEATED_PAIRINGS], "script", "script: physics changes of one body")
{
	static irr::u64 lastSerial = 0;
	WorldSerial = ++lastSerial;
	World = new b2World(b2Vec2(0.0f, 0.0f));
	World->SetContactListener(this);
	World->SetContactFilter(&ContactBound);
}

CPhysicsManager::~CPhysicsManager()
{
	// Queued operations may hold the last reference to an object whose
	// destructor comes back here to destroy its body: let that happen while
	// the world still stands.
	std::vector<std::function<void()>> dropped;
	dropped.swap(Queue);
	dropped.clear();
	PendingSlots.clear();
	delete World;
	World = nullptr;
	LiveBodies.clear();
	WaitingBodies.clear();
	WaitingOrder.clear();
	Forces.clear();
}

void CPhysicsManager::setContactCallbacks(
	PhysicsContactCallback onBegin, PhysicsContactCallback onEnd, PhysicsSolveCallback onSolve)
{
	OnBegin = onBegin;
	OnEnd = onEnd;
	OnSolve = onSolve;
}

void CPhysicsManager::update(f32 seconds)
{
	if (!std::isfinite(seconds))
		return;
	Accumulator += seconds;
	u32 steps = 0;
	while (Accumulator > STEP_SECONDS && steps < StepsPerUpdate)
	{
		admitWaitingBodies();
		ContactBound.beginStep();
		MoveBound.holdBeforeStep(*World, STEP_SECONDS);
		World->Step(STEP_SECONDS, 10, 10);
		// Before the queue runs: it may destroy a held body.
		MoveBound.releaseAfterStep();
		Looks = 0;
		ChangedBodies.clear();
		RepeatedPairings.give(RepeatedPairings.getHeld());
		RepeatsRefused = false;
		// The step clears them itself unless told not to.
		if (!World->GetAutoClearForces())
			World->ClearForces();
		Forces.clear();
		// Taken before the queue runs: a queued operation may restart the
		// clock (a level loaded from a contact) and must find it as it leaves it.
		Accumulator = static_cast<f32>(static_cast<f64>(Accumulator) - 1.0 / 60.0);
		runQueued();
		++steps;
	}
	// What a long frame leaves is worked off by the next frame at most: kept
	// whole, a slow machine would owe steps for good and step the most every
	// frame from then on.
	const f32 kept = static_cast<f32>(StepsPerUpdate) * STEP_SECONDS;
	if (Accumulator > kept)
		Accumulator = kept;
}

irr::core::vector2df CPhysicsManager::getGravity() const
{
	const b2Vec2 g = World->GetGravity();
	return irr::core::vector2df(g.x, g.y);
}

void CPhysicsManager::setGravity(const irr::core::vector2df& gravity)
{
	const b2Vec2 g(gravity.X, gravity.Y);
	if (!orv::isWithin(g, physicsBound(EL_PHYSICS_MOTION)))
		return refuse("Gravity");
	World->SetGravity(g);
}

void CPhysicsManager::setPixelsPerUnit(irr::u8 pixelsPerUnit)
{
	if (pixelsPerUnit == 0)
		return refuse("PixelsPerUnit of 0");
	PixelsPerUnit = pixelsPerUnit;
}

bool CPhysicsManager::isLocked() const
{
	return ChangeDepth > 0 || World->IsLocked();
}

void CPhysicsManager::runWhenUnlocked(std::function<void()> operation)
{
	if (!operation)
		return;
	if (isLocked())
	{
		queue(std::move(operation));
		return;
	}
	change([&] { operation(); });
}

bool CPhysicsManager::queue(std::function<void()> operation, std::size_t work)
{
	// A script in a contact callback may ask for changes in a loop: what
	// waits is bounded, and the rest is refused as a whole.
	if (!fitsWithin(Queue.size(), 1, QueuedChanges))
	{
		reportRefusalOnce("script", "script: physics changes waiting",
			"A change to the physics world is refused: " + std::to_string(QueuedChanges) +
				" wait for the step to end already.");
		return false;
	}
	if (!QueuedWork.takeOrRefuse(work, [this] {
			return "A change to the physics world is refused: the changes waiting for the step to end would walk "
				   "more than " +
				std::to_string(QueuedWork.getLimit()) + " collision shapes.";
		}))
		return false;
	Queue.push_back(std::move(operation));
	return true;
}

std::size_t CPhysicsManager::changeWork(const b2Body& body) const
{
	return 1 + countShapes(body, static_cast<std::size_t>(QueuedWork.getLimit()));
}

bool CPhysicsManager::reworkShapes(std::function<void()> remake, std::size_t shapes, std::size_t bodyShapes)
{
	// Each shape made walks the body's shapes; each taken away walks them,
	// the shapes remade with it and, while the world is locked, the shapes
	// queued to be made before it.
	// Both counts are of one body's shapes, within the world's bound.
	const std::size_t shapesBefore = isLocked() ? QueuedShapes : 0;
	const std::size_t work = shapes * (2 + 2 * bodyShapes + shapes + shapesBefore);
	if (!isLocked())
	{
		if (work > RescaleWork)
		{
			reportRefusalOnce("script", "script: physics shapes remade",
				"Collision shapes keep their size: remaking them would walk more than " + std::to_string(RescaleWork) +
					" collision shapes.");
			return false;
		}
		remake();
		return true;
	}
	if (!queue(std::move(remake), work))
		return false;
	QueuedShapes += shapes;
	return true;
}

void CPhysicsManager::runQueued()
{
	// Operations queued by queued operations join the end of this run.
	if (RunningQueue)
		return;
	RunningQueue = true;
	for (size_t i = 0; i < Queue.size(); ++i)
	{
		// Each operation is a guarded call of its own and raises the depth
		// itself, so what it sets off in turn is queued behind it.
		std::function<void()> operation = std::move(Queue[i]);
		operation();
	}
	Queue.clear();
	QueuedWork.give(QueuedWork.getHeld());
	QueuedShapes = 0;
	RunningQueue = false;
}

std::size_t CPhysicsManager::countWorldShapes() const
{
	return static_cast<std::size_t>(World->GetProxyCount()) + WaitingShapes;
}

bool CPhysicsManager::isBodyWaiting(const b2Body* body) const
{
	return WaitingBodies.count(body) != 0;
}

void CPhysicsManager::admitWaitingBodies()
{
	if (WaitingOrder.empty() || isLocked())
		return;
	std::vector<b2Body*> waiting;
	waiting.swap(WaitingOrder);
	std::size_t next = 0;
	for (; next < waiting.size() && Looks < Shapes.stepLooks; ++next)
		if (isLiveBody(waiting[next]) && isBodyWaiting(waiting[next]))
			admitBody(waiting[next]);
	// Those left wait on, before any made meanwhile.
	if (next < waiting.size())
	{
		fitsIn(EPF_NO_LOOKS);
		waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(next));
		waiting.insert(waiting.end(), WaitingOrder.begin(), WaitingOrder.end());
		WaitingOrder.swap(waiting);
	}
}

namespace {

// A joining body's own shapes that joined before, from a tree of the
// manager's own: they are not in the world's yet.
struct SKeptQuery
{
	bool QueryCallback(int32 id) { return Counter.count(*static_cast<const b2Fixture*>(Tree.GetUserData(id))); }
	const b2DynamicTree& Tree;
	CShapeCounter& Counter;
};

} // namespace

CPhysicsManager::EPlaceFit CPhysicsManager::countPairs(const b2Body& body, const b2Shape& shape,
	const b2Transform& place, bool sideBySide, bool countOwn, std::size_t inPlace, std::size_t room, SShapePairs& pairs)
{
	// A joining body joins whole; the bodies after it wait.
	const bool joining = isBodyWaiting(&body);
	if (!joining && Looks >= Shapes.stepLooks)
		return EPF_NO_LOOKS;
	for (int32 child = 0; child < shape.GetChildCount(); ++child)
	{
		const b2AABB box = fatBoxOf(shape, place, child);
		// One past either bound is enough to know: a full world looks no
		// further than a shape's first neighbour.
		const std::size_t roomLeft = room - std::min(room, pairs.total());
		CShapeCounter counter(
			&body, sideBySide, countOwn, Shapes.stacked + 1 - std::min(inPlace, Shapes.stacked), roomLeft + 1);
		World->QueryAABB(&counter, box);
		if (joining && countOwn)
		{
			SKeptQuery kept{Kept, counter};
			Kept.Query(&kept, box);
		}
		Looks += counter.looked();
		if (counter.inPlace() + inPlace > Shapes.stacked)
			return EPF_PILED;
		pairs.own += counter.pairs().own;
		pairs.others += counter.pairs().others;
		if (pairs.total() > room)
			return EPF_NO_ROOM;
	}
	return EPF_FITS;
}

bool CPhysicsManager::fitsIn(EPlaceFit fit) const
{
	if (fit == EPF_PILED)
		reportRefusalOnce("core", "world: stacked shapes",
			"Collision shapes that would lie on more than " + std::to_string(Shapes.stacked) +
				" shapes in one place, their own object's included, are left out, and an object that would move "
				"its shapes there stays where it is.");
	else if (fit == EPF_NO_ROOM)
		reportRefusalOnce("core", "world: shape pairs",
			"Collision shapes that would take the world past " + std::to_string(Shapes.pairs) +
				" pairs of overlapping shapes are left out, and an object that would take it there by moving "
				"stays where it is.");
	else if (fit == EPF_NO_LOOKS)
		reportRefusalOnce("core", "world: shape looks",
			"The world has looked at " + std::to_string(Shapes.stepLooks) +
				" shapes for what joins it or moves in it before this step: new objects join at the steps "
				"after, and shapes made on objects in the world, and their moves, are refused until then.");
	return fit == EPF_FITS;
}

std::size_t CPhysicsManager::pairsRoom() const
{
	return Shapes.pairs - std::min(Shapes.pairs, WorldShapePairs);
}

void CPhysicsManager::admitBody(b2Body* body)
{
	// Oldest first, so the shapes made first stay. Box2D lists a body's
	// shapes newest first, and walks the list to take one away: those left
	// out lie near its head.
	Joining.clear();
	for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
		Joining.push_back(fixture);
	LeftOut.clear();
	for (auto joining = Joining.rbegin(); joining != Joining.rend(); ++joining)
	{
		b2Fixture* fixture = *joining;
		const b2Shape& shape = *fixture->GetShape();
		SShapePairs pairs;
		if (!fitsIn(
				countPairs(*body, shape, body->GetTransform(), isSideBySide(*fixture), true, 0, pairsRoom(), pairs)))
		{
			LeftOut.push_back(fixture);
			continue;
		}
		WorldShapePairs += pairs.total();
		MoveBound.spend(pairs.total());
		setPairsOf(*fixture, pairs);
		// The tree makes the box as fat as the broad phase does.
		for (int32 child = 0; child < shape.GetChildCount(); ++child)
			KeptIds.push_back(Kept.CreateProxy(boxOf(shape, body->GetTransform(), child), fixture));
	}
	for (const int32 id : KeptIds)
		Kept.DestroyProxy(id);
	KeptIds.clear();
	std::reverse(LeftOut.begin(), LeftOut.end());
	leaveOut(body, LeftOut);
	for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
		WaitingShapes -= static_cast<std::size_t>(fixture->GetShape()->GetChildCount());
	WaitingBodies.erase(body);
	change([&] { body->SetEnabled(true); });
}

void CPhysicsManager::leaveOut(b2Body* body, const std::vector<b2Fixture*>& fixtures)
{
	if (fixtures.empty())
		return;
	// Box2D works out a dynamic body's mass anew over all its shapes at each
	// one taken away, a static body's not at all: the body is static while
	// they go, and takes its type, motion and forces back once.
	const b2BodyType type = body->GetType();
	const b2Vec2 velocity = body->GetLinearVelocity();
	const f32 spin = body->GetAngularVelocity();
	const bool awake = body->IsAwake();
	change([&] {
		body->SetType(b2_staticBody);
		for (b2Fixture* fixture : fixtures)
		{
			forgetFixture(*body, *fixture);
			body->DestroyFixture(fixture);
		}
		if (type == b2_staticBody)
			return;
		if (!orv::isMassSafe(*body, type, body->IsFixedRotation()))
		{
			Forces.erase(body);
			return refuse("Body type");
		}
		body->SetType(type);
		body->SetLinearVelocity(velocity);
		body->SetAngularVelocity(spin);
		const auto force = Forces.find(body);
		if (force != Forces.end())
		{
			body->ApplyForceToCenter(force->second.force, false);
			body->ApplyTorque(force->second.torque, false);
		}
		if (!awake)
			body->SetAwake(false);
	});
}

void CPhysicsManager::forgetFixture(const b2Body& body, const b2Fixture& fixture)
{
	if (isBodyWaiting(&body))
		WaitingShapes -= static_cast<std::size_t>(fixture.GetShape()->GetChildCount());
	else
		WorldShapePairs -= std::min(WorldShapePairs, pairsOf(fixture).total());
}

bool CPhysicsManager::admitMove(b2Body* body, const b2Transform& place)
{
	if (isBodyWaiting(body) || !body->IsEnabled())
		return true;
	// Its own shapes move with it and overlap as they did; what it counted of
	// others' it gives back.
	std::size_t givenBack = 0;
	for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
		givenBack += pairsOf(*fixture).others;
	const std::size_t room = pairsRoom() + givenBack;
	MovedOthers.clear();
	SShapePairs there;
	// The next step pairs each of its shapes with its own as well.
	std::size_t own = 0;
	for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
	{
		const std::size_t before = there.others;
		if (!fitsIn(countPairs(
				*body, *fixture->GetShape(), place, isSideBySide(*fixture), false, pairsOf(*fixture).own, room, there)))
			return false;
		MovedOthers.push_back(there.others - before);
		own += pairsOf(*fixture).own;
	}
	if (!MoveBound.hasRoomFor(there.others + own))
	{
		MoveBound.sayHeld();
		return false;
	}
	MoveBound.spend(there.others + own);
	WorldShapePairs = WorldShapePairs - std::min(WorldShapePairs, givenBack) + there.others;
	std::size_t i = 0;
	for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
	{
		SShapePairs pairs = pairsOf(*fixture);
		pairs.others = MovedOthers[i++];
		setPairsOf(*fixture, pairs);
	}
	return true;
}

void CPhysicsManager::refuse(const char* what) const
{
	// A script may ask for the same bad value in a loop: one line a kind.
	const std::string kind = std::string("script: physics ") + what;
	reportRefusalOnce("script", kind.c_str(), std::string(what) + " refused by the physics world.");
}

void CPhysicsManager::createBody(b2Body*& slot, const b2BodyDef& def)
{
	if (!orv::isWithin(def.position, physicsBound(EL_PHYSICS_POSITION)) || !std::isfinite(def.angle) ||
		!orv::isWithin(def.linearVelocity, physicsBound(EL_PHYSICS_MOTION)) ||
		!orv::isWithin(def.angularVelocity, physicsBound(EL_PHYSICS_MOTION)) ||
		!orv::isWithin(def.linearDamping, physicsBound(EL_PHYSICS_MOTION)) ||
		!orv::isWithin(def.angularDamping, physicsBound(EL_PHYSICS_MOTION)) || !std::isfinite(def.gravityScale))
		return refuse("Body");
	slot = nullptr;
	b2BodyDef waiting = def;
	waiting.enabled = false;
	if (isLocked())
	{
		b2Body** where = &slot;
		const u32 generation = ++NextGeneration;
		PendingSlots[where] = generation;
		Queue.push_back([this, where, generation, waiting] {
			const auto pending = PendingSlots.find(where);
			if (pending == PendingSlots.end() || pending->second != generation)
				return;
			PendingSlots.erase(pending);
			++ChangeDepth;
			*where = World->CreateBody(&waiting);
			--ChangeDepth;
			LiveBodies.insert(*where);
			WaitingBodies.insert(*where);
			WaitingOrder.push_back(*where);
		});
		return;
	}
	change([&] {
		slot = World->CreateBody(&waiting);
		LiveBodies.insert(slot);
		WaitingBodies.insert(slot);
		WaitingOrder.push_back(slot);
	});
}

bool CPhysicsManager::isBodyPending(b2Body* const* slot) const
{
	return PendingSlots.count(const_cast<b2Body**>(slot)) != 0;
}

void CPhysicsManager::destroyBody(b2Body*& slot)
{
	PendingSlots.erase(&slot);
	b2Body* body = slot;
	slot = nullptr;
	if (!body || !LiveBodies.erase(body))
		return;
	body->GetUserData().pointer = 0;
	Forces.erase(body);
	ChangedBodies.erase(body);
	for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
		forgetFixture(*body, *fixture);
	WaitingBodies.erase(body);
	if (isLocked())
	{
		Queue.push_back([this, body] {
			++ChangeDepth;
			World->DestroyBody(body);
			--ChangeDepth;
		});
		return;
	}
	change([&] { World->DestroyBody(body); });
}

bool CPhysicsManager::isLiveBody(const b2Body* body) const
{
	return body && LiveBodies.count(body) != 0;
}

b2Fixture* CPhysicsManager::createFixture(b2Body* body, const b2FixtureDef& def)
{
	if (!isLiveBody(body))
		return nullptr;
	if (!orv::isFixtureDefUsable(def))
	{
		refuse("Collision shape");
		return nullptr;
	}
	if (isLocked())
	{
		std::shared_ptr<b2Shape> shape = copyShape(*def.shape);
		if (!shape)
		{
			refuse("Chain shape while the world steps");
			return nullptr;
		}
		if (queue(
				[this, body, def, shape] {
					b2FixtureDef later = def;
					later.shape = shape.get();
					createFixture(body, later);
				},
				changeWork(*body)))
			QueuedShapes += 1;
		return nullptr;
	}
	if (!orv::isMassSafe(*body, body->GetType(), body->IsFixedRotation(), &def))
	{
		refuse("Collision shape far from its body");
		return nullptr;
	}
	// A body in the world takes the shape where it stands; a waiting one
	// when it joins.
	const bool waiting = isBodyWaiting(body);
	SShapePairs pairs;
	if (!waiting &&
		!fitsIn(countPairs(*body, *def.shape, body->GetTransform(), isSideBySide(def), true, 0, pairsRoom(), pairs)))
		return nullptr;
	b2Fixture* fixture = nullptr;
	change([&] { fixture = body->CreateFixture(&def); });
	setPairsOf(*fixture, pairs);
	if (waiting)
		WaitingShapes += static_cast<std::size_t>(def.shape->GetChildCount());
	else
	{
		WorldShapePairs += pairs.total();
		MoveBound.spend(pairs.total());
	}
	return fixture;
}

void CPhysicsManager::destroyFixture(b2Body* body, b2Fixture* fixture)
{
	if (!isLiveBody(body) || !fixture)
		return;
	if (isLocked())
	{
		queue([this, body, fixture] { destroyFixture(body, fixture); }, changeWork(*body) + QueuedShapes);
		return;
	}
	if (!hasFixture(body, fixture))
		return;
	if (!orv::isMassSafe(*body, body->GetType(), body->IsFixedRotation(), nullptr, fixture))
		return refuse("Removing the collision shape");
	forgetFixture(*body, *fixture);
	change([&] { body->DestroyFixture(fixture); });
}

bool CPhysicsManager::admitBodyChange(const b2Body* body, const b2Transform* place)
{
	if (ChangedBodies.insert(body).second)
		return true;
	if (!RepeatsRefused && RepeatedPairings.take(pairingsOf(*body, place)))
		return true;
	RepeatsRefused = true;
	RepeatedPairings.refuse("A change of a body's type or place is refused: changes of bodies changed before would "
							"have the next step pair shapes more than " +
		std::to_string(RepeatedPairings.getLimit()) + " times.");
	return false;
}

std::size_t CPhysicsManager::pairingsOf(const b2Body& body, const b2Transform* place) const
{
	struct SCounter : b2QueryCallback
	{
		bool ReportFixture(b2Fixture*) override
		{
			++Found;
			return true;
		}
		std::size_t Found = 0;
	} counter;
	std::size_t pairings = 0;
	if (!body.IsEnabled())
		return pairings;
	for (const b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext())
		for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
		{
			b2AABB box = fixture->GetAABB(child);
			if (place)
				fixture->GetShape()->ComputeAABB(&box, *place, child);
			counter.Found = 0;
			World->QueryAABB(&counter, box);
			pairings += 1 + counter.Found;
		}
	return pairings;
}

void CPhysicsManager::setType(b2Body* body, b2BodyType type)
{
	if (!isLiveBody(body))
		return;
	if (isLocked())
	{
		if (admitBodyChange(body))
			queue([this, body, type] { applyType(body, type); }, changeWork(*body));
		return;
	}
	// A type that stays is no change: Box2D leaves the shapes alone.
	if (body->GetType() != type && admitBodyChange(body))
		applyType(body, type);
}

void CPhysicsManager::applyType(b2Body* body, b2BodyType type)
{
	if (!isLiveBody(body))
		return;
	if (!orv::isMassSafe(*body, type, body->IsFixedRotation()))
		return refuse("Body type");
	Forces.erase(body);
	change([&] { body->SetType(type); });
}

void CPhysicsManager::setTransform(b2Body* body, const b2Vec2& position, f32 angle)
{
	if (!isLiveBody(body))
		return;
	if (!orv::isWithin(position, physicsBound(EL_PHYSICS_POSITION)) || !std::isfinite(angle))
		return refuse("Position or rotation");
	const b2Transform place(position, b2Rot(angle));
	if (!admitBodyChange(body, &place))
		return;
	if (isLocked())
	{
		queue([this, body, position, angle] { applyTransform(body, position, angle); }, changeWork(*body));
		return;
	}
	applyTransform(body, position, angle);
}

void CPhysicsManager::applyTransform(b2Body* body, const b2Vec2& position, f32 angle)
{
	if (!isLiveBody(body) || !admitMove(body, b2Transform(position, b2Rot(angle))))
		return;
	change([&] { body->SetTransform(position, angle); });
}

void CPhysicsManager::setFixedRotation(b2Body* body, bool fixed)
{
	if (!isLiveBody(body))
		return;
	if (isLocked())
	{
		queue([this, body, fixed] { setFixedRotation(body, fixed); }, changeWork(*body));
		return;
	}
	if (!orv::isMassSafe(*body, body->GetType(), fixed))
		return refuse("Rotation flag");
	change([&] {
		body->SetFixedRotation(fixed);
		// SetFixedRotation returns early when the flag does not change.
		body->ResetMassData();
	});
}

void CPhysicsManager::applyForce(b2Body* body, const b2Vec2& force, const b2Vec2& point)
{
	if (!isLiveBody(body))
		return;
	if (!orv::isWithin(force, physicsBound(EL_PHYSICS_MOTION)) ||
		!orv::isWithin(point, physicsBound(EL_PHYSICS_MOTION)))
		return refuse("Force");
	body->ApplyForce(force, point, true);
	if (body->GetType() == b2_dynamicBody && body->IsAwake())
	{
		SBodyForce& record = Forces[body];
		record.force += force;
		record.torque += b2Cross(point - body->GetWorldCenter(), force);
	}
}

void CPhysicsManager::applyLinearImpulse(b2Body* body, const b2Vec2& impulse, const b2Vec2& point)
{
	if (!isLiveBody(body))
		return;
	if (!orv::isWithin(impulse, physicsBound(EL_PHYSICS_MOTION)) ||
		!orv::isWithin(point, physicsBound(EL_PHYSICS_MOTION)))
		return refuse("Impulse");
	body->ApplyLinearImpulse(impulse, point, true);
}

void CPhysicsManager::setLinearVelocity(b2Body* body, const b2Vec2& velocity)
{
	if (!isLiveBody(body))
		return;
	if (!orv::isWithin(velocity, physicsBound(EL_PHYSICS_MOTION)))
		return refuse("Velocity");
	body->SetLinearVelocity(velocity);
}

void CPhysicsManager::setLinearDamping(b2Body* body, f32 damping)
{
	if (!isLiveBody(body))
		return;
	if (!orv::isWithin(damping, physicsBound(EL_PHYSICS_MOTION)) || damping < 0.0f)
		return refuse("Damping");
	body->SetLinearDamping(damping);
}

void CPhysicsManager::setAngularDamping(b2Body* body, f32 damping)
{
	if (!isLiveBody(body))
		return;
	if (!orv::isWithin(damping, physicsBound(EL_PHYSICS_MOTION)) || damping < 0.0f)
		return refuse("Damping");
	body->SetAngularDamping(damping);
}

b2Vec2 CPhysicsManager::getAccumulatedForce(const b2Body* body) const
{
	// Every object's sync asks, and mostly nothing pushes: the empty map is
	// not even hashed.
	if (Forces.empty())
		return b2Vec2(0.0f, 0.0f);
	const auto found = Forces.find(body);
	return found == Forces.end() ? b2Vec2(0.0f, 0.0f) : found->second.force;
}

f32 CPhysicsManager::getAccumulatedTorque(const b2Body* body) const
{
	if (Forces.empty())
		return 0.0f;
	const auto found = Forces.find(body);
	return found == Forces.end() ? 0.0f : found->second.torque;
}

bool CPhysicsManager::queryBox(b2QueryCallback& callback, const b2Vec2& lower, const b2Vec2& upper)
{
	if (!isFiniteVector(lower) || !isFiniteVector(upper) || lower.x > upper.x || lower.y > upper.y)
		return false;
	admitWaitingBodies();
	b2AABB box;
	box.lowerBound = lower;
	box.upperBound = upper;
	World->QueryAABB(&callback, box);
	return true;
}

CSceneObject* CPhysicsManager::getBodyObject(const b2Body* body)
{
	// Box2D 2.4.1 has no const accessor of the user data.
	return body ? reinterpret_cast<CSceneObject*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

void CPhysicsManager::setBodyObject(b2Body* body, CSceneObject* object)
{
	if (body)
		body->GetUserData().pointer = reinterpret_cast<uintptr_t>(object);
}

void CPhysicsManager::BeginContact(b2Contact* contact)
{
	if (!OnBegin)
		return;
	CSceneObject* a = getBodyObject(contact->GetFixtureA()->GetBody());
	CSceneObject* b = getBodyObject(contact->GetFixtureB()->GetBody());
	if (a && b)
		OnBegin(a, b);
}

void CPhysicsManager::EndContact(b2Contact* contact)
{
	if (!OnEnd)
		return;
	CSceneObject* a = getBodyObject(contact->GetFixtureA()->GetBody());
	CSceneObject* b = getBodyObject(contact->GetFixtureB()->GetBody());
	if (a && b)
		OnEnd(a, b);
}

void CPhysicsManager::PreSolve(b2Contact* contact, const b2Manifold*)
{
	if (!ContactBound.admitTouching(*contact))
		return contact->SetEnabled(false);
	if (!OnSolve)
		return;
	const b2Fixture* fixtureA = contact->GetFixtureA();
	const b2Fixture* fixtureB = contact->GetFixtureB();
	const b2Body* bodyA = fixtureA->GetBody();
	const b2Body* bodyB = fixtureB->GetBody();
	CSceneObject* a = getBodyObject(bodyA);
	CSceneObject* b = getBodyObject(bodyB);
	if (!a || !b)
		return;

	// Points the manifold does not fill stay zero.
	b2WorldManifold manifold;
	manifold.normal.SetZero();
	for (int i = 0; i < b2_maxManifoldPoints; ++i)
	{
		manifold.points[i].SetZero();
		manifold.separations[i] = 0.0f;
	}
	manifold.Initialize(contact->GetManifold(), bodyA->GetTransform(), fixtureA->GetShape()->m_radius,
		bodyB->GetTransform(), fixtureB->GetShape()->m_radius);

	bool enabled = OnSolve(a, b, &manifold.normal, &manifold.points[0], &manifold.points[1]);
	if (enabled)
	{
		// The first script may have let either object go.
		a = getBodyObject(bodyA);
		b = getBodyObject(bodyB);
		if (a && b)
			enabled = OnSolve(b, a, &manifold.normal, &manifold.points[0], &manifold.points[1]);
	}
	contact->SetEnabled(enabled);
}

} // namespace orv
