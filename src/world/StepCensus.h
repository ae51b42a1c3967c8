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
#include <vector>

#include <box2d/b2_collision.h>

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

//! The fat boxes of the broad phase's proxies by id (an empty slot turned
//! inside out), to tell afterwards which moved.
std::vector<b2AABB> takeFatBoxes(const b2World& world);
//! The pairs Box2D's searches for new contacts found since the boxes were
//! taken, as b2BroadPhase::UpdatePairs finds them: every proxy made or whose
//! fat box changed since, with every other whose fat box its own overlaps, a
//! pair of two such once. A proxy moved twice (placed, then moved by the
//! step) is counted once.
std::size_t countPairsFoundSince(const b2World& world, const std::vector<b2AABB>& before);

} // namespace orv
