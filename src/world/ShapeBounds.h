#pragma once
// How many collision shapes the physics world takes, whoever adds them: a
// server, a level or a script. Every shape costs the broad phase each step,
// and shapes piled in one place cost the square of their number. Objects
// start at the origin and take their places only as the world syncs them,
// so what lies in one place is looked at as a new body joins the world at
// the next step, or as a body in it moves (CPhysicsManager, ShapePairs.h).
// The bounds are rows of the ledger (base/Limits.h); each path refuses in
// its own words.

#include <cstddef>

#include "base/ClientLimits.h"

class b2Body;
class b2Shape;
class b2World;
struct b2AABB;

namespace orv {

//! Whose a new shape is: each owner has its own bound on one body's shapes.
enum EShapeOwner
{
	//! A script or the server gives it to an object.
	ESO_OBJECT = 0,
	//! A level writes it for an object.
	ESO_LEVEL_OBJECT,
	//! A tile map's blocking tiles: side by side, within the world's bound only.
	ESO_TILE_MAP
};

//! The world's bounds on shapes, of the limits the world was made with.
struct SShapeBounds
{
	explicit SShapeBounds(const SClientLimits& limits);

	//! Shapes one body of the owner may have; the world's for a tile map.
	std::size_t perBody(EShapeOwner owner) const;

	std::size_t perObject;
	std::size_t perLevelObject;
	std::size_t world;
	//! Fixtures, its own body's included, that a shape joining the world or
	//! moved may lie on.
	std::size_t stacked;
	//! The world's sum of its shapes' pairs (ShapePairs.h).
	std::size_t pairs;
	//! Shapes the world looks at for what joins or moves before one step.
	std::size_t stepLooks;
};

//! Which bound a new shape would pass.
enum EShapeRoom
{
	ESR_FITS = 0,
	ESR_OBJECT_FULL,
	ESR_WORLD_FULL
};

//! The bound a new shape would pass, and its value (0 when it fits).
struct SShapeRoom
{
	EShapeRoom room = ESR_FITS;
	std::size_t limit = 0;
};

//! The body's fixtures, counted up to `limit`.
std::size_t countShapes(const b2Body& body, std::size_t limit);

//! Fixtures of bodies other than `self` whose boxes overlap `box`, counted up to `limit`.
std::size_t countShapesAt(const b2World& world, const b2AABB& box, const b2Body* self, std::size_t limit);

//! Whether one more shape of the owner fits on the body: fewer shapes on it
//! than the owner's bound, and room in the world, which holds `worldShapes`
//! (those of bodies waiting to join it included: CPhysicsManager::countWorldShapes).
SShapeRoom findShapeRoom(
	const b2Body& body, const b2Shape& shape, EShapeOwner owner, const SShapeBounds& bounds, std::size_t worldShapes);

} // namespace orv
