/*
 * Bounds the contacts the physics world makes. As the world's contact filter, it refuses a new
 * pair once the world or either body holds its limit, and it caps how many touching contacts one
 * step solves. Per-body counts are cached in Contacts and per-contact answers in Touching.
 * beginStep empties both and resets Solved, so it must run before each step or old counts carry
 * over. Refused shapes pass through each other, and each kind of refusal is reported once.
 */
#include "world/ContactBound.h"

#include <string>

#include "base/Bound.h"
#include "base/Refusal.h"

namespace orv {

namespace {

// Box2D makes no contact of two edges or chains.
bool makesContact(const b2Fixture& a, const b2Fixture& b)
{
	const auto isLine = [](const b2Fixture& f) {
		return f.GetType() == b2Shape::e_edge || f.GetType() == b2Shape::e_chain;
	};
	return !(isLine(a) && isLine(b));
}

} // namespace

CContactBound::CContactBound(const SClientLimits& limits)
	: WorldLimit(limits.size(EL_WORLD_CONTACTS))
	, ObjectLimit(limits.size(EL_OBJECT_CONTACTS))
	, TouchingLimit(limits.size(EL_TOUCHING_CONTACTS))
{
}

bool CContactBound::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
	const std::size_t contacts = static_cast<std::size_t>(fixtureA->GetBody()->GetWorld()->GetContactCount());
	if (!fitsWithin(contacts, 1, WorldLimit))
	{
		reportRefusalOnce("core", "world: contacts",
			"Collision shapes that meet pass through each other while the world holds " + std::to_string(WorldLimit) +
				" contacts.");
		return false;
	}
	if (!b2ContactFilter::ShouldCollide(fixtureA, fixtureB))
		return false;
	// Two edges or chains make no contact, so such a pair is let through without counting against
	// either body.
	if (!makesContact(*fixtureA, *fixtureB))
		return true;
	std::size_t& a = contactsOf(fixtureA->GetBody());
	std::size_t& b = contactsOf(fixtureB->GetBody());
	if (a >= ObjectLimit || b >= ObjectLimit)
	{
		reportRefusalOnce("core", "world: contacts of an object",
			"Collision shapes of an object that holds " + std::to_string(ObjectLimit) +
				" contacts pass through further shapes until it holds fewer.");
		return false;
	}
	// Both bodies gain the new contact now, and the counts stay until beginStep clears them.
	++a;
	++b;
	return true;
}

void CContactBound::beginStep()
{
	if (!Contacts.empty())
		Contacts.clear();
	if (!Touching.empty())
		Touching.clear();
	Solved = 0;
}

bool CContactBound::admitTouching(const b2Contact& contact)
{
	// The step's sub-steps of continuous collision ask again for the
	// contacts they solve anew; each is counted once, as first answered.
	const auto asked = Touching.emplace(&contact, Solved < TouchingLimit);
	// A repeated ask gets its first answer back and leaves Solved unchanged.
	if (!asked.second)
		return asked.first->second;
	if (asked.first->second)
	{
		++Solved;
		return true;
	}
	reportRefusalOnce("core", "world: touching contacts",
		"Collision shapes that touch pass through each other in a step that solves " + std::to_string(TouchingLimit) +
			" touching contacts already.");
	return false;
}

std::size_t& CContactBound::contactsOf(b2Body* body)
{
	const auto found = Contacts.find(body);
	if (found != Contacts.end())
		return found->second;
	std::size_t contacts = 0;
	// The first ask in a step seeds the count from the body's contact list and stops at
	// ObjectLimit. For example, with a limit of 3, a body with 5 contacts seeds 3, which the test
	// then refuses.
	for (const b2ContactEdge* edge = body->GetContactList(); edge && contacts < ObjectLimit; edge = edge->next)
		++contacts;
	return Contacts.emplace(body, contacts).first->second;
}

} // namespace orv
