/*
 * Rescales every fixture of a body by rx on x and ry on y. Each fixture's material, filter, sensor
 * flag and user data are copied into a record, and its shape is rebuilt at the new scale through
 * the physics guard. A shape that cannot be rebuilt is reported and keeps its old size. The
 * records go in one shared vector to reworkShapes, which receives the swap as one change. The swap
 * creates every new fixture first, then destroys an old one only when its replacement was created.
 */
#include "world/SceneObjectFixtureScale.h"

#include <cmath>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "world/CPhysicsManager.h"
#include "world/PhysicsGuard.h"
#include "base/Refusal.h"

using irr::f32;
using irr::u32;

namespace orv {

namespace {

// Each record holds its own shapes, and def.shape points into them. That is why records live
// behind unique_ptr: a record moved by vector growth would leave def.shape pointing at the old
// place.
struct SScaledFixture
{
	b2Fixture* old = nullptr;
	b2FixtureDef def;
	// Only the one of the shape's type is used.
	b2CircleShape circle;
	b2PolygonShape polygon;
	b2EdgeShape edge;
	std::unique_ptr<b2ChainShape> chain;
};

// Scales each axis apart; a negative factor mirrors that axis.
b2Vec2 scaled(const b2Vec2& v, f32 rx, f32 ry)
{
	return b2Vec2(v.x * rx, v.y * ry);
}

// Box2D's chain builders assert on neighbours closer than the linear slop.
bool chainIsBuildable(const std::vector<b2Vec2>& vertices)
{
	// Checks every vertex after the first against the bound and against its predecessor, then
	// checks the first vertex; an empty list is not buildable.
	for (size_t i = 1; i < vertices.size(); ++i)
		if (!isWithin(vertices[i], physicsBound(EL_PHYSICS_SHAPE_COORDINATE)) ||
			b2DistanceSquared(vertices[i - 1], vertices[i]) <= b2_linearSlop * b2_linearSlop)
			return false;
	return !vertices.empty() && isWithin(vertices[0], physicsBound(EL_PHYSICS_SHAPE_COORDINATE));
}

std::unique_ptr<b2ChainShape> scaleChain(const b2ChainShape& chain, f32 rx, f32 ry)
{
	std::vector<b2Vec2> vertices;
	for (int32 i = 0; i < chain.m_count; ++i)
		vertices.push_back(scaled(chain.m_vertices[i], rx, ry));
	// A loop repeats its first vertex at the end.
	const bool loop = chain.m_count >= 4 && chain.m_vertices[0] == chain.m_vertices[chain.m_count - 1];
	if (loop)
		vertices.pop_back();
	// Once the repeat is dropped, the closing pair from the last vertex back to the first must
	// also be farther apart than the slop.
	if (!chainIsBuildable(vertices) ||
		(loop && b2DistanceSquared(vertices.front(), vertices.back()) <= b2_linearSlop * b2_linearSlop))
		return nullptr;
	const b2Vec2 prev = scaled(chain.m_prevVertex, rx, ry);
	const b2Vec2 next = scaled(chain.m_nextVertex, rx, ry);
	if (!isWithin(prev, physicsBound(EL_PHYSICS_SHAPE_COORDINATE)) ||
		!isWithin(next, physicsBound(EL_PHYSICS_SHAPE_COORDINATE)))
		return nullptr;
	std::unique_ptr<b2ChainShape> out(new b2ChainShape());
	const int32 count = static_cast<int32>(vertices.size());
	// A loop needs 3 vertices and a chain 2; fewer give null.
	if (loop && count >= 3)
		out->CreateLoop(vertices.data(), count);
	else if (!loop && count >= 2)
		out->CreateChain(vertices.data(), count, prev, next);
	else
		return nullptr;
	return out;
}

// The scaled shape into the record; false when it cannot be made.
bool scaleShape(SScaledFixture& record, const b2Shape& shape, f32 rx, f32 ry)
{
	switch (shape.GetType())
	{
	case b2Shape::e_circle:
	{
		const b2CircleShape& circle = static_cast<const b2CircleShape&>(shape);
		// A mirrored circle is still a circle.
		if (fitCircle(record.circle, circle.m_radius * std::fabs(rx), scaled(circle.m_p, rx, ry)) != ESF_EXACT)
			return false;
		record.def.shape = &record.circle;
		return true;
	}
	case b2Shape::e_edge:
	{
		const b2EdgeShape& edge = static_cast<const b2EdgeShape&>(shape);
		const b2Vec2 before = scaled(edge.m_vertex0, rx, ry);
		const b2Vec2 after = scaled(edge.m_vertex3, rx, ry);
		// Both ghost vertices are always passed, scaled from m_vertex0 and m_vertex3.
		if (fitEdge(record.edge, scaled(edge.m_vertex1, rx, ry), scaled(edge.m_vertex2, rx, ry), &before, &after) !=
			ESF_EXACT)
			return false;
		// The one-sided flag is copied after the fit, which builds a two-sided edge.
		record.edge.m_oneSided = edge.m_oneSided;
		record.def.shape = &record.edge;
		return true;
	}
	case b2Shape::e_polygon:
	{
		// Hulled afresh: scaling the old normals would be wrong for a
		// non-uniform or mirroring scale.
		const b2PolygonShape& polygon = static_cast<const b2PolygonShape&>(shape);
		b2Vec2 points[b2_maxPolygonVertices];
		for (int32 i = 0; i < polygon.m_count; ++i)
			points[i] = scaled(polygon.m_vertices[i], rx, ry);
		// Anything but ESF_EXACT keeps the old shape, so a scale that flattens a polygon never
		// turns it into the fallback box.
		if (fitPolygon(record.polygon, points, static_cast<u32>(polygon.m_count)) != ESF_EXACT)
			return false;
		record.def.shape = &record.polygon;
		return true;
	}
	case b2Shape::e_chain:
		// def.shape is set even when it is null; a false return discards the record.
		record.chain = scaleChain(static_cast<const b2ChainShape&>(shape), rx, ry);
		record.def.shape = record.chain.get();
		return record.chain != nullptr;
	default:
		return false;
	}
}

} // namespace

bool scaleFixtures(b2Body* body, f32 rx, f32 ry)
{
	CPhysicsManager* physics = CPhysicsManager::getExistingInstance();
	// A missing or dead body, a missing manager, or a factor that is zero or not finite changes
	// nothing and returns true.
	if (!body || !physics || !physics->isLiveBody(body) || !std::isfinite(rx) || !std::isfinite(ry) || rx == 0.0f ||
		ry == 0.0f)
		return true;

	auto records = std::make_shared<std::vector<std::unique_ptr<SScaledFixture>>>();
	// Counts every fixture, refused ones included; reworkShapes gets both this count and the
	// number of new shapes.
	std::size_t bodyShapes = 0;
	for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
	{
		++bodyShapes;
		std::unique_ptr<SScaledFixture> record(new SScaledFixture());
		record->old = fixture;
		record->def.userData = fixture->GetUserData();
		record->def.friction = fixture->GetFriction();
		record->def.restitution = fixture->GetRestitution();
		record->def.density = fixture->GetDensity();
		record->def.isSensor = fixture->IsSensor();
		record->def.filter = fixture->GetFilterData();
		if (!scaleShape(*record, *fixture->GetShape(), rx, ry))
		{
			reportRefusalOnce("script", "script: scaled shape",
				"A collision shape cannot take the new scale; it keeps its old size.");
			continue;
		}
		records->push_back(std::move(record));
	}
	// No shape could be rescaled, so there is nothing to swap.
	if (records->empty())
		return true;

	// While the world is locked this waits as one change, with the shapes it
	// holds. A shape that cannot be made keeps its old one.
	const std::size_t shapes = records->size();
	return physics->reworkShapes(
		[physics, body, records] {
			// Old fixtures are destroyed only after every creation, and only those whose new
			// fixture was made, so a failed create leaves the old shape in place.
			std::vector<b2Fixture*> replaced;
			for (const std::unique_ptr<SScaledFixture>& record : *records)
				if (physics->createFixture(body, record->def))
					replaced.push_back(record->old);
			for (b2Fixture* old : replaced)
				physics->destroyFixture(body, old);
		},
		shapes, bodyShapes);
}

} // namespace orv
