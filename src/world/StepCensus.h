#pragma once
// What a physics step of the world as it stands may pair and walk. Box2D's
// broad phase pairs every shape that moved with every shape its fat box
// overlaps, its own body's included, and for each pair of two bodies
// b2ContactManager::AddPair walks the whole contact list of the second body
// (the one of the larger proxy id) before it asks whether the two may
// collide. The census counts that for every pair of overlapping fat boxes,
// as if every shape had moved: what one search for new contacts can cost at
// most. Benchmarks print it and tests hold it to the ledger's bounds.

#include <cstddef>

class b2World;

namespace orv {

struct SStepCensus
{
	//! Broad-phase proxies: a shape each, a chain one for each of its edges.
	std::size_t shapes = 0;
	//! Pairs of overlapping fat boxes of two shapes of one body.
	std::size_t ownPairs = 0;
	//! Pairs of overlapping fat boxes of shapes of two bodies.
	std::size_t otherPairs = 0;
	//! Contact-list entries AddPair walks for the other pairs, when none finds its contact early.
	std::size_t walks = 0;
	std::size_t contacts = 0;
	//! The longest contact list of one body.
	std::size_t mostContactsOfABody = 0;

	std::size_t pairs() const { return ownPairs + otherPairs; }
};

//! The census of the world; its cost is that of the pairs it counts.
SStepCensus takeStepCensus(const b2World& world);

} // namespace orv
