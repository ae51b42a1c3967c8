/*
 * Packs each fixture's pair counts and its side-by-side flag into the pointer word of its Box2D
 * user data. It also computes the box and fat box of one child of a shape, and counts what a
 * broad-phase query reports. setPairsOf rewrites the counts but keeps the flag, so a flag set by
 * markSideBySide on the definition survives every later count.
 */
#include "world/ShapePairs.h"

#include <cstdint>

namespace orv {

namespace {

// The user data holds the flag in its lowest bit, the own count in the 31
// above it and the others' in the upper half.
static_assert(sizeof(uintptr_t) >= 8, "a fixture's counts share its user data");
const uintptr_t SIDE_BY_SIDE = 1;
const uintptr_t HALF = 0xFFFFFFFFu;

} // namespace

SShapePairs pairsOf(const b2Fixture& fixture)
{
	const uintptr_t data = const_cast<b2Fixture&>(fixture).GetUserData().pointer;
	SShapePairs pairs;
	// For example, data 0x0000000300000009 gives own = (9 & HALF) >> 1 = 4 and others = 3; the
	// shift drops the flag bit.
	pairs.own = static_cast<std::size_t>((data & HALF) >> 1);
	pairs.others = static_cast<std::size_t>(data >> 32);
	return pairs;
}

void setPairsOf(b2Fixture& fixture, const SShapePairs& pairs)
{
	uintptr_t& data = fixture.GetUserData().pointer;
	// Counts wider than their field are clamped rather than wrapped, so a huge own count cannot
	// spill into the others' half or the flag bit.
	const uintptr_t own = static_cast<uintptr_t>(pairs.own < (HALF >> 1) ? pairs.own : HALF >> 1);
	const uintptr_t others = static_cast<uintptr_t>(pairs.others < HALF ? pairs.others : HALF);
	data = (data & SIDE_BY_SIDE) | (own << 1) | (others << 32);
}

void markSideBySide(b2FixtureDef& def)
{
	def.userData.pointer |= SIDE_BY_SIDE;
}

bool isSideBySide(const b2Fixture& fixture)
{
	return (const_cast<b2Fixture&>(fixture).GetUserData().pointer & SIDE_BY_SIDE) != 0;
}

bool isSideBySide(const b2FixtureDef& def)
{
	return (def.userData.pointer & SIDE_BY_SIDE) != 0;
}

b2AABB boxOf(const b2Shape& shape, const b2Transform& place, int32 child)
{
	b2AABB box;
	shape.ComputeAABB(&box, place, child);
	return box;
}

b2AABB fatBoxOf(const b2Shape& shape, const b2Transform& place, int32 child)
{
	b2AABB box = boxOf(shape, place, child);
	// b2_aabbExtension is the margin Box2D's dynamic tree adds on each side of a proxy's box.
	const b2Vec2 margin(b2_aabbExtension, b2_aabbExtension);
	box.lowerBound -= margin;
	box.upperBound += margin;
	return box;
}

CShapeCounter::CShapeCounter(
	const b2Body* body, bool sideBySide, bool countOwn, std::size_t placeLimit, std::size_t pairsLimit)
	: Body(body)
	, SideBySide(sideBySide)
	, CountOwn(countOwn)
	, PlaceLimit(placeLimit)
	, PairsLimit(pairsLimit)
{
}

bool CShapeCounter::ReportFixture(b2Fixture* fixture)
{
	return count(*fixture);
}

bool CShapeCounter::count(const b2Fixture& fixture)
{
	++Looked;
	// An own fixture skipped because countOwn is false counts as looked but not as in place. An
	// own side-by-side fixture met by a side-by-side shape counts in place but adds no pair.
	if (fixture.GetBody() != Body)
		++Pairs.others;
	else if (!CountOwn)
		return true;
	else if (!(SideBySide && isSideBySide(fixture)))
		++Pairs.own;
	++InPlace;
	// Returning false ends the query as soon as either limit is reached.
	return InPlace < PlaceLimit && Pairs.total() < PairsLimit;
}

} // namespace orv
