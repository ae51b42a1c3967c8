#pragma once
// The bounds on the physics world's contacts (EL_WORLD_CONTACTS,
// EL_OBJECT_CONTACTS, EL_TOUCHING_CONTACTS). Box2D makes a contact for
// every two shapes of different bodies whose boxes overlap, keeps it while
// they do and looks at every one each step; one that touches is solved as
// well (a wall of 128 x 64 boxes, 32,000 touching contacts, took 140 ms a
// step). And for every pair it finds, before it asks this filter, it walks
// the whole contact list of one of the two bodies: two objects of 128 boxes
// on one spot hold 16,384 contacts each and walked 268 million times in one
// step of a second. So the world holds a bounded number, and so does each
// body. Past either, shapes that meet do not collide until contacts end and
// they meet again. And what touches is solved, a bounded number a step.

#include <cstddef>
#include <unordered_map>

#include <box2d/box2d.h>

#include "base/ClientLimits.h"

namespace orv {

class CContactBound : public b2ContactFilter
{
public:
	explicit CContactBound(const SClientLimits& limits);

	//! Box2D's own filter while the world holds fewer contacts than its
	//! bound and each of the two bodies fewer than an object's; refused,
	//! with one line a game for each bound, past them.
	bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
	//! A step begins: the bodies' contacts are counted afresh as it asks.
	void beginStep();
	//! Whether the step solves the touching contact: EL_TOUCHING_CONTACTS a
	//! step, and one line a game past them.
	bool admitTouching(const b2Contact& contact);

private:
	//! The body's contacts as the step found them, and those made since.
	std::size_t& contactsOf(b2Body* body);

	const std::size_t WorldLimit;
	const std::size_t ObjectLimit;
	const std::size_t TouchingLimit;
	// Counting a body's list at every pair would walk it once more each
	// time; within a step contacts are only made, and the few Box2D ends
	// before the step's second search count on until the next one.
	std::unordered_map<const b2Body*, std::size_t> Contacts;
	// The touching contacts the step was asked about, and whether each is solved.
	std::unordered_map<const b2Contact*, bool> Touching;
	std::size_t Solved = 0;
};

} // namespace orv
