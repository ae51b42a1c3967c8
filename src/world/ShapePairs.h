#pragma once
// The pairs of overlapping collision shapes, counted where a shape joins the
// world or its body is moved. Box2D finds such a pair again whenever one of
// its shapes moves, whoever's the two are, and for a pair of two bodies it
// walks the contacts of one of them as well (world/StepCensus.h): the
// world's sum of them, and what lies in one place, bound what a step
// searches. Each fixture keeps its own count in its user data, so the sum is
// given back when it goes: what the world holds is the counts of the shapes
// it holds, each taken when the shape last joined or moved.

#include <cstddef>

#include <box2d/box2d.h>

namespace orv {

//! The shapes a fixture's boxes overlapped when it joined the world or its
//! body last moved: of its own body (those that joined before it) and of
//! others (all of them).
struct SShapePairs
{
	std::size_t own = 0;
	std::size_t others = 0;

	std::size_t total() const { return own + others; }
};

//! What the fixture counted; zero for one that has not joined yet.
SShapePairs pairsOf(const b2Fixture& fixture);
void setPairsOf(b2Fixture& fixture, const SShapePairs& pairs);

//! The shape is one of a tile map's, which lie side by side: two of them on
//! one body overlap only as neighbours do, and Box2D pairs them only when
//! they join, so they do not count each other.
void markSideBySide(b2FixtureDef& def);
bool isSideBySide(const b2Fixture& fixture);
bool isSideBySide(const b2FixtureDef& def);

//! The box of the shape's child at that place.
b2AABB boxOf(const b2Shape& shape, const b2Transform& place, int32 child);
//! The fat box Box2D gives it when it joins the broad phase.
b2AABB fatBoxOf(const b2Shape& shape, const b2Transform& place, int32 child);

//! Counts the fixtures whose boxes a query reports, as shapes of `body` (own)
//! or of other bodies, until `placeLimit` lie in the place or the pairs
//! reach `pairsLimit`; own ones not at all when `countOwn` is false (a body
//! about to move leaves them where they are). Own pairs of two side-by-side
//! shapes are left out of the count of pairs, not of what lies in the place.
class CShapeCounter : public b2QueryCallback
{
public:
	CShapeCounter(const b2Body* body, bool sideBySide, bool countOwn, std::size_t placeLimit, std::size_t pairsLimit);

	bool ReportFixture(b2Fixture* fixture) override;
	//! The same for a fixture reported by a tree of the caller's own.
	bool count(const b2Fixture& fixture);

	//! Shapes in the place, own and others, counted so far.
	std::size_t inPlace() const { return InPlace; }
	//! The pairs they make with the shape.
	SShapePairs pairs() const { return Pairs; }
	//! Every shape reported, own ones not counted included.
	std::size_t looked() const { return Looked; }

private:
	const b2Body* Body;
	bool SideBySide;
	bool CountOwn;
	std::size_t PlaceLimit;
	std::size_t PairsLimit;
	std::size_t InPlace = 0;
	std::size_t Looked = 0;
	SShapePairs Pairs;
};

} // namespace orv
