#include "world/MoveBound.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>

#include "base/Refusal.h"

namespace orv {

namespace {

// A fixture hands out the tight box of each child's proxy, the first member
// of the proxy, which holds its id in the broad phase.
static_assert(std::is_standard_layout<b2FixtureProxy>::value && offsetof(b2FixtureProxy, aabb) == 0,
	"a fixture's child box is the start of its proxy");

const b2FixtureProxy& proxyOf(const b2Fixture& fixture, int32 child)
{
	return *reinterpret_cast<const b2FixtureProxy*>(&fixture.GetAABB(child));
}

// Where Box2D's step takes the body when nothing touches it: velocities as
// its island solver integrates and clamps them (b2Island::Solve).
b2Transform placeAfterStep(const b2Body& body, const b2Vec2& gravity, float h)
{
	b2Vec2 velocity = body.GetLinearVelocity();
	float spin = body.GetAngularVelocity();
	if (body.GetType() == b2_dynamicBody)
	{
		velocity += h * body.GetGravityScale() * gravity;
		velocity *= 1.0f / (1.0f + h * body.GetLinearDamping());
		spin *= 1.0f / (1.0f + h * body.GetAngularDamping());
	}
	b2Vec2 translation = h * velocity;
	if (b2Dot(translation, translation) > b2_maxTranslationSquared)
		translation *= b2_maxTranslation / translation.Length();
	const float rotation = std::max(-b2_maxRotation, std::min(b2_maxRotation, h * spin));
	b2Transform place;
	place.q.Set(body.GetAngle() + rotation);
	place.p = body.GetWorldCenter() + translation - b2Mul(place.q, body.GetLocalCenter());
	return place;
}

// What lies in the world's broad phase under a moved shape's new box: each
// shape but itself, those moved before it in the count at their new boxes.
// A shape that moves after it is counted where it is now; one moved before
// it, whose new box overlaps where it is now, counted the pair then. Its
// own body's moved ones count once a pair.
struct SWorldQuery
{
	bool QueryCallback(int32 id)
	{
		if (id == Self)
			return true;
		if (static_cast<std::size_t>(id) < MovedBefore.size() && MovedBefore[static_cast<std::size_t>(id)] &&
			b2TestOverlap(BroadPhase.GetFatAABB(id), Now))
			return true;
		if (id > Self && OwnMoved.size() > 1 && std::binary_search(OwnMoved.begin(), OwnMoved.end(), id))
			return true;
		return ++Found <= Room;
	}
	const b2BroadPhase& BroadPhase;
	int32 Self;
	b2AABB Now;
	const std::vector<char>& MovedBefore;
	const std::vector<int32>& OwnMoved;
	std::size_t Room;
	std::size_t Found;
};

} // namespace

CMoveBound::CMoveBound(std::size_t stepPairs) : Limit(stepPairs)
{
}

bool CMoveBound::hasRoomFor(std::size_t pairs) const
{
	return Spent <= Limit && pairs <= Limit - Spent;
}

void CMoveBound::findMovedShapes(const b2Body& body, const b2Vec2& gravity, float stepSeconds)
{
	Moved.clear();
	const b2BroadPhase& broadPhase = body.GetWorld()->GetContactManager().m_broadPhase;
	const b2Transform now = body.GetTransform();
	const b2Transform then = placeAfterStep(body, gravity, stepSeconds);
	const b2Vec2 margin(b2_aabbExtension, b2_aabbExtension);
	for (const b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext())
	{
		const b2Shape& shape = *fixture->GetShape();
		for (int32 child = 0; child < shape.GetChildCount(); ++child)
		{
			// As b2Fixture::Synchronize sweeps the box and
			// b2DynamicTree::MoveProxy decides whether it leaves its fat box.
			b2AABB from, to, swept;
			shape.ComputeAABB(&from, now, child);
			shape.ComputeAABB(&to, then, child);
			swept.Combine(from, to);
			b2AABB fat;
			fat.lowerBound = swept.lowerBound - margin;
			fat.upperBound = swept.upperBound + margin;
			const b2Vec2 displacement = to.GetCenter() - from.GetCenter();
			const b2Vec2 ahead = b2_aabbMultiplier * displacement;
			(ahead.x < 0.0f ? fat.lowerBound.x : fat.upperBound.x) += ahead.x;
			(ahead.y < 0.0f ? fat.lowerBound.y : fat.upperBound.y) += ahead.y;
			const int32 id = proxyOf(*fixture, child).proxyId;
			const b2AABB& held = broadPhase.GetFatAABB(id);
			if (held.Contains(swept))
			{
				b2AABB huge;
				huge.lowerBound = fat.lowerBound - 4.0f * margin;
				huge.upperBound = fat.upperBound + 4.0f * margin;
				if (huge.Contains(held))
					continue;
			}
			Moved.push_back({id, swept, displacement, fat});
		}
	}
}

std::size_t CMoveBound::countPairs(const b2BroadPhase& broadPhase, std::size_t room)
{
	OwnMoved.clear();
	for (const SMovedShape& shape : Moved)
		OwnMoved.push_back(shape.proxyId);
	std::sort(OwnMoved.begin(), OwnMoved.end());
	std::size_t pairs = 0;
	for (const SMovedShape& shape : Moved)
	{
		SWorldQuery world{
			broadPhase, shape.proxyId, broadPhase.GetFatAABB(shape.proxyId), MovedBefore, OwnMoved, room - pairs, 0};
		broadPhase.Query(&world, shape.box);
		pairs += world.Found;
		if (pairs > room)
			return pairs;
	}
	return pairs;
}

bool CMoveBound::moveOrHold(b2Body& body, b2BroadPhase& broadPhase, const b2Vec2& gravity, float stepSeconds)
{
	findMovedShapes(body, gravity, stepSeconds);
	if (Moved.empty())
		return true;
	const std::size_t room = Limit - std::min(Limit, Counted);
	const std::size_t pairs = countPairs(broadPhase, room);
	if (pairs <= room)
	{
		// The step's own move of these shapes then finds them in their new
		// boxes already, and the step's search pairs them once.
		Counted += pairs;
		for (const SMovedShape& shape : Moved)
		{
			const std::size_t id = static_cast<std::size_t>(shape.proxyId);
			if (id >= MovedBefore.size())
				MovedBefore.resize(id + 1, 0);
			MovedBefore[id] = 1;
			MovedIds.push_back(shape.proxyId);
			broadPhase.MoveProxy(shape.proxyId, shape.swept, shape.displacement);
		}
		return true;
	}
	// Asleep, the body is left out of the step's islands unless a touching
	// contact wakes it; Box2D zeroes its velocity meanwhile.
	Held.push_back({&body, body.GetLinearVelocity(), body.GetAngularVelocity()});
	body.SetAwake(false);
	return false;
}

void CMoveBound::holdBeforeStep(b2World& world, float stepSeconds)
{
	Counted = Spent;
	// Box2D's own; moved as its step would move it, from outside a step as
	// b2Body::SetTransform does.
	b2BroadPhase& broadPhase = const_cast<b2BroadPhase&>(world.GetContactManager().m_broadPhase);
	const b2Vec2 gravity = world.GetGravity();
	// From the body held first the last time, round the list: in a world
	// that passes the bound every step each body moves in its turn, not
	// the same ones always.
	std::size_t firstHeld = 0;
	bool held = false;
	for (int round = 0; round < 2; ++round)
	{
		std::size_t at = 0;
		for (b2Body* body = world.GetBodyList(); body; body = body->GetNext(), ++at)
		{
			if ((round == 0) != (at >= FirstTurn))
				continue;
			if (body->GetType() == b2_staticBody || !body->IsAwake() || !body->IsEnabled())
				continue;
			if (!moveOrHold(*body, broadPhase, gravity, stepSeconds) && !held)
			{
				held = true;
				firstHeld = at;
			}
		}
	}
	FirstTurn = firstHeld;
	HeldCount = Held.size();
	for (const int32 id : MovedIds)
		MovedBefore[static_cast<std::size_t>(id)] = 0;
	MovedIds.clear();
	if (HeldCount != 0)
		sayHeld();
}

void CMoveBound::releaseAfterStep()
{
	for (const SHeld& held : Held)
	{
		held.body->SetAwake(true);
		held.body->SetLinearVelocity(held.velocity);
		held.body->SetAngularVelocity(held.spin);
	}
	Held.clear();
	Spent = 0;
}

void CMoveBound::sayHeld() const
{
	reportRefusalOnce("core", "world: step pairs",
		"Objects whose moves would have one physics step pair more than " + std::to_string(Limit) +
			" collision shapes stay where they are for that step, keeping their velocity, and move on once a step "
			"has room; an object placed where it would do so stays where it was.");
}

} // namespace orv
