/*
 * Reads Box2D's broad phase directly to count proxies, pairs of overlapping fat boxes, and the
 * contact-list entries AddPair would walk for those pairs. takeFatBoxes snapshots the fat boxes by
 * proxy id so that countPairsFoundSince can later count the pairs found since then. Call
 * takeFatBoxes before the change being measured and countPairsFoundSince after it, both on the
 * same world.
 */
#include "world/StepCensus.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

namespace orv {

namespace {

struct SProxyIds
{
	bool QueryCallback(int32 proxyId)
	{
		Ids.push_back(proxyId);
		return true;
	}
	std::vector<int32> Ids;
};

const b2Body* bodyOf(const b2BroadPhase& broadPhase, int32 proxyId)
{
	// Box2D stores a b2FixtureProxy as each broad-phase proxy's user data.
	return static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(proxyId))->fixture->GetBody();
}

} // namespace

SStepCensus takeStepCensus(const b2World& world)
{
	SStepCensus census;
	const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
	census.contacts = static_cast<std::size_t>(world.GetContactCount());

	std::unordered_map<const b2Body*, std::size_t> contactsOf;
	for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext())
	{
		std::size_t contacts = 0;
		// Every body's contact-list length is stored before any pair is visited, because walks
		// sums these lengths over the second body of each pair.
		for (const b2ContactEdge* edge = const_cast<b2Body*>(body)->GetContactList(); edge; edge = edge->next)
			++contacts;
		contactsOf[body] = contacts;
		census.mostContactsOfABody = std::max(census.mostContactsOfABody, contacts);
	}

	// Every proxy, then what each one's fat box meets; a pair is counted from
	// its smaller id, and AddPair walks the list of the larger one's body.
	SProxyIds all;
	b2AABB everywhere;
	everywhere.lowerBound.Set(-b2_maxFloat, -b2_maxFloat);
	everywhere.upperBound.Set(b2_maxFloat, b2_maxFloat);
	// The box spans every float, so the query reports each proxy once.
	broadPhase.Query(&all, everywhere);
	census.shapes = all.Ids.size();
	SProxyIds met;
	for (const int32 id : all.Ids)
	{
		met.Ids.clear();
		broadPhase.Query(&met, broadPhase.GetFatAABB(id));
		const b2Body* body = bodyOf(broadPhase, id);
		for (const int32 other : met.Ids)
		{
			// The query returns id itself and reaches each pair from both sides; keeping only
			// larger other ids counts a pair once. For example, overlapping proxies 2 and 5 are
			// counted while id is 2 and skipped while id is 5.
			if (other <= id)
				continue;
			const b2Body* otherBody = bodyOf(broadPhase, other);
			if (otherBody == body)
				++census.ownPairs;
			else
			{
				++census.otherPairs;
				census.walks += contactsOf[otherBody];
			}
		}
	}
	return census;
}

namespace {

std::vector<int32> allProxies(const b2BroadPhase& broadPhase)
{
	SProxyIds all;
	b2AABB everywhere;
	everywhere.lowerBound.Set(-b2_maxFloat, -b2_maxFloat);
	everywhere.upperBound.Set(b2_maxFloat, b2_maxFloat);
	broadPhase.Query(&all, everywhere);
	return all.Ids;
}

bool sameBox(const b2AABB& a, const b2AABB& b)
{
	return a.lowerBound.x == b.lowerBound.x && a.lowerBound.y == b.lowerBound.y && a.upperBound.x == b.upperBound.x &&
		a.upperBound.y == b.upperBound.y;
}

} // namespace

std::vector<b2AABB> takeFatBoxes(const b2World& world)
{
	const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
	const std::vector<int32> ids = allProxies(broadPhase);
	b2AABB none;
	// A lower bound above the upper bound matches no real fat box, so a proxy made later in an
	// empty slot reads as moved.
	none.lowerBound.Set(1.0f, 1.0f);
	none.upperBound.Set(-1.0f, -1.0f);
	std::vector<b2AABB> boxes;
	for (const int32 id : ids)
	{
		// Proxy ids can leave gaps, so the vector grows to the largest id seen and fills unused
		// slots with the empty box.
		if (static_cast<std::size_t>(id) >= boxes.size())
			boxes.resize(static_cast<std::size_t>(id) + 1, none);
		boxes[static_cast<std::size_t>(id)] = broadPhase.GetFatAABB(id);
	}
	return boxes;
}

std::size_t countPairsFoundSince(const b2World& world, const std::vector<b2AABB>& before)
{
	const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
	const auto moved = [&](int32 id) {
		const std::size_t at = static_cast<std::size_t>(id);
		return at >= before.size() || !sameBox(before[at], broadPhase.GetFatAABB(id));
	};
	std::size_t pairs = 0;
	SProxyIds met;
	for (const int32 id : allProxies(broadPhase))
	{
		if (!moved(id))
			continue;
		met.Ids.clear();
		broadPhase.Query(&met, broadPhase.GetFatAABB(id));
		for (const int32 other : met.Ids)
			if (other != id && !(other > id && moved(other)))
				++pairs;
	}
	return pairs;
}

} // namespace orv
