/*
 * Counts fixtures, either on one body or in one box, and each count stops at a given limit. It
 * also reads the shape bounds from the client limits. findShapeRoom combines both counts to say
 * whether one more shape fits. The body's own bound is checked before the world's, so a full body
 * reports ESR_OBJECT_FULL even when the world is full as well.
 */
#include "world/ShapeBounds.h"

#include <box2d/box2d.h>

#include "base/Bound.h"

namespace orv {

namespace {

class CCountingQuery : public b2QueryCallback
{
public:
	CCountingQuery(const b2Body* self, std::size_t limit) : Self(self), Limit(limit) {}

	bool ReportFixture(b2Fixture* fixture) override
	{
		if (fixture->GetBody() != Self)
			++Count;
		// Returning false ends the query, so Count never exceeds Limit. Fixtures of Self are
		// reported but never move the count toward the stop.
		return Count < Limit;
	}

	std::size_t Count = 0;

private:
	const b2Body* Self;
	std::size_t Limit;
};

} // namespace

std::size_t countShapes(const b2Body& body, std::size_t limit)
{
	std::size_t shapes = 0;
	// The walk stops at limit, so a body with many fixtures costs at most limit steps, which is
	// all findShapeRoom needs to compare against its bound.
	for (const b2Fixture* fixture = body.GetFixtureList(); fixture && shapes < limit; fixture = fixture->GetNext())
		++shapes;
	return shapes;
}

std::size_t countShapesAt(const b2World& world, const b2AABB& box, const b2Body* self, std::size_t limit)
{
	// Without this check, a limit of zero would still count the first other fixture before the
	// callback stops the query, and would return 1.
	if (limit == 0)
		return 0;
	CCountingQuery query(self, limit);
	world.QueryAABB(&query, box);
	return query.Count;
}

SShapeBounds::SShapeBounds(const SClientLimits& limits)
	: perObject(limits.size(EL_SHAPES_PER_OBJECT))
	, perLevelObject(limits.size(EL_LEVEL_OBJECT_SHAPES))
	, world(limits.size(EL_WORLD_SHAPES))
	, stacked(limits.size(EL_STACKED_SHAPES))
	, pairs(limits.size(EL_WORLD_SHAPE_PAIRS))
	, stepLooks(limits.size(EL_STEP_SHAPE_LOOKS))
{
}

std::size_t SShapeBounds::perBody(EShapeOwner owner) const
{
	switch (owner)
	{
	case ESO_OBJECT:
		return perObject;
	case ESO_LEVEL_OBJECT:
		return perLevelObject;
	// ESO_TILE_MAP, and any value not listed, takes the world's bound.
	default:
		return world;
	}
}

SShapeRoom findShapeRoom(
	const b2Body& body, const b2Shape& shape, EShapeOwner owner, const SShapeBounds& bounds, std::size_t worldShapes)
{
	// A tile map may hold as many shapes as the world, whose count holds
	// them: counting its shapes again at each one a level adds would cost
	// the square of their number.
	const std::size_t perBody = bounds.perBody(owner);
	if (owner != ESO_TILE_MAP && countShapes(body, perBody) >= perBody)
		return {ESR_OBJECT_FULL, perBody};
	// A shape adds one count per child to the world, so a chain adds one for each of its edges.
	if (!fitsWithin(worldShapes, static_cast<std::size_t>(shape.GetChildCount()), bounds.world))
		return {ESR_WORLD_FULL, bounds.world};
	return {};
}

} // namespace orv
