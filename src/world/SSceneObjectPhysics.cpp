/*
 * Carries out the scene object's physics record. Each operation first asks for the live body and,
 * when there is none, does nothing or gives zero; otherwise it hands its change to the physics
 * manager. A script's shape passes the physics guard's fit first. addScriptShape then checks the
 * object's and the world's shape bounds and creates the fixture, and while the world is locked it
 * puts the whole add off until the world is unlocked. A level's shape arrives already fitted
 * through addFittedShape, which gives the refusing bound back to its caller instead of reporting
 * it.
 */
#include "world/SSceneObjectPhysics.h"

#include <box2d/box2d.h>

#include <memory>
#include <string>

#include "base/Refusal.h"
#include "world/AngleUnits.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"
#include "world/PhysicsGuard.h"
#include "world/ShapeBounds.h"
#include "world/ShapePairs.h"

using irr::f32;
using irr::core::vector2df;

namespace orv {

namespace {

// Copies the two components as they are, with no pixel scaling, so it only suits values that are
// already in physics units.
b2Vec2 toB2(const vector2df& v)
{
	return b2Vec2(v.X, v.Y);
}

// A script may ask for the same bad shape every frame: one line a kind.
void refuseShape(const char* kind, const char* line)
{
	reportRefusalOnce("script", kind, line);
}

// Only ESR_OBJECT_FULL and ESR_WORLD_FULL are reported; any other room says nothing. The object is
// named by its id when the manager knows the body's object. Example: ESR_OBJECT_FULL with a limit
// of 16 on object 7 reports "Collision box refused: object (7) has 16 collision shapes, the most
// one object takes."
void refuseRoom(const SShapeRoom& room, const char* shapeName, const b2Body& body)
{
	const CSceneObject* object = CPhysicsManager::getBodyObject(&body);
	const std::string owner = object ? "object (" + std::to_string(object->getId()) + ")" : "its object";
	const std::string refused = std::string(shapeName) + " refused: ";
	switch (room.room)
	{
	case ESR_OBJECT_FULL:
		return reportRefusalOnce("script", "script: shapes per object",
			refused + owner + " has " + std::to_string(room.limit) + " collision shapes, the most one object takes.");
	case ESR_WORLD_FULL:
		return reportRefusalOnce("script", "script: shapes",
			refused + "the world holds " + std::to_string(room.limit) + " collision shapes, the most it takes.");
	default:
		return;
	}
}

// A script's shape within the bounds of one object and of the world, which
// are asked when it is made: while the world steps it waits, and so does the
// count it must fit. What lies in one place is looked at as the body joins
// the world (CPhysicsManager::admitWaitingBodies).
template <typename TShape>
void addScriptShape(
	b2Body* body, const TShape& shape, const char* shapeName, f32 density, f32 friction, f32 restitution)
{
	CPhysicsManager* physics = CPhysicsManager::getInstance();
	if (physics->isLocked())
	{
		// The caller's shape is a local of the add_collision call and is gone by the time the
		// deferred call runs, so a copy travels with it.
		const std::shared_ptr<TShape> later = std::make_shared<TShape>(shape);
		physics->runWhenUnlocked([physics, body, later, shapeName, density, friction, restitution] {
			// The body may be destroyed before the world unlocks. The deferred call rechecks it
			// and then runs the whole add again, so the room is counted at that later time.
			if (physics->isLiveBody(body))
				addScriptShape(body, *later, shapeName, density, friction, restitution);
		});
		return;
	}
	// Counts against the bound of one ordinary object (ESO_OBJECT) and against the world's current
	// total of shapes.
	const SShapeRoom room = findShapeRoom(
		*body, shape, ESO_OBJECT, physics->getShapeBounds(), physics->countWorldShapes());
	// Scripts get no result back, so a refusal is reported here and nothing is added.
	if (room.room != ESR_FITS)
		return refuseRoom(room, shapeName, *body);
	b2FixtureDef def;
	def.shape = &shape;
	def.density = density;
	def.friction = friction;
	def.restitution = restitution;
	physics->createFixture(body, def);
}

} // namespace

// Null comes back both when the manager is gone and when it no longer knows the body. A copied
// record whose body was destroyed through another copy therefore reads as absent.
b2Body* SSceneObjectPhysics::getLiveBody() const
{
	const CPhysicsManager* physics = CPhysicsManager::getExistingInstance();
	return physics && physics->isLiveBody(body) ? body : nullptr;
}

SShapeRoom SSceneObjectPhysics::addFittedShape(
	const b2Shape& shape, f32 density, f32 friction, f32 restitution, EShapeOwner owner)
{
	// No live body gives a default SShapeRoom and adds nothing.
	b2Body* live = getLiveBody();
	if (!live)
		return {};
	CPhysicsManager* physics = CPhysicsManager::getInstance();
	// Levels load between steps; one asked for inside a step waits for its end.
	if (!physics->isLocked())
	{
		// The room is checked only while the world is unlocked. Inside a step the shape goes on to
		// createFixture without this check.
		const SShapeRoom room = findShapeRoom(
			*live, shape, owner, physics->getShapeBounds(), physics->countWorldShapes());
		if (room.room != ESR_FITS)
			return room;
	}
	b2FixtureDef def;
	def.shape = &shape;
	def.density = density;
	def.friction = friction;
	def.restitution = restitution;
	// Only tile map fixtures are marked side by side (world/ShapePairs.h); other owners leave the
	// def as it is.
	if (owner == ESO_TILE_MAP)
		markSideBySide(def);
	physics->createFixture(live, def);
	return {};
}

EBodyType SSceneObjectPhysics::getType() const
{
	const b2Body* live = getLiveBody();
	// A missing body reads as EBT_STATIC, the zero value.
	if (!live)
		return EBT_STATIC;
	switch (live->GetType())
	{
	case b2_kinematicBody:
		return EBT_KINETIC;
	case b2_dynamicBody:
		return EBT_DYNAMIC;
	default:
		return EBT_STATIC;
	}
}

void SSceneObjectPhysics::setType(EBodyType type)
{
	b2Body* live = getLiveBody();
	if (!live)
		return;
	// bodyTypeFromNumber turns any number other than 1 or 2 into b2_staticBody, so an out-of-range
	// EBodyType from a script makes the body static.
	CPhysicsManager::getInstance()->setType(live, bodyTypeFromNumber(type));
}

f32 SSceneObjectPhysics::getRotation() const
{
	const b2Body* live = getLiveBody();
	// Box2D keeps radians. Example: an angle of pi/2 reads as 90 degrees.
	return live ? live->GetAngle() * DEGREES_PER_RADIAN : 0.0f;
}

void SSceneObjectPhysics::setRotation(f32 degrees)
{
	b2Body* live = getLiveBody();
	if (!live)
		return;
	// While the world is locked this waits; the position is read when it runs,
	// so a move queued before it is kept.
	CPhysicsManager* physics = CPhysicsManager::getInstance();
	// The angle is converted now, while the position is read only when the deferred call runs.
	const f32 angle = degrees * RADIANS_PER_DEGREE;
	physics->runWhenUnlocked([physics, live, angle] {
		if (physics->isLiveBody(live))
			physics->setTransform(live, live->GetPosition(), angle);
	});
}

void SSceneObjectPhysics::addCollisionCircle(
	f32 radius, const vector2df& center, f32 density, f32 friction, f32 restitution)
{
	b2Body* live = getLiveBody();
	if (!live)
		return;
	b2CircleShape circle;
	// Only ESF_REFUSED stops the circle; the refusal is reported once for this kind.
	if (fitCircle(circle, radius, toB2(center)) == ESF_REFUSED)
		return refuseShape(
			"script: collision circle values", "Collision circle refused: its radius or centre is out of range.");
	addScriptShape(live, circle, "Collision circle", density, friction, restitution);
}

void SSceneObjectPhysics::addCollisionBox(
	const vector2df& dimension, const vector2df& center, f32 angle, f32 density, f32 friction, f32 restitution)
{
	b2Body* live = getLiveBody();
	if (!live)
		return;
	b2PolygonShape box;
	// dimension holds half-extents: a dimension of (1, 2) makes a box 2 wide and 4 high, turned by
	// angle radians, not degrees.
	if (fitBox(box, dimension.X, dimension.Y, toB2(center), angle) == ESF_REFUSED)
		return refuseShape(
			"script: collision box values", "Collision box refused: its size, centre or angle is out of range.");
	addScriptShape(live, box, "Collision box", density, friction, restitution);
}

void SSceneObjectPhysics::addCollisionPolygon(
	const std::vector<vector2df>& points, f32 density, f32 friction, f32 restitution)
{
	b2Body* live = getLiveBody();
	// An empty list returns before fitPolygon, so it adds nothing and reports nothing.
	if (!live || points.empty())
		return;
	std::vector<b2Vec2> vertices;
	vertices.reserve(points.size());
	for (const vector2df& p : points)
		vertices.push_back(toB2(p));
	b2PolygonShape polygon;
	const EShapeFit fit = fitPolygon(polygon, vertices.data(), static_cast<irr::u32>(vertices.size()));
	if (fit == ESF_REFUSED)
		return refuseShape("script: collision polygon values", "Collision polygon refused: a point is out of range.");
	// The fallback box is still added after the notice; only a refusal returns early.
	if (fit == ESF_FALLBACK_BOX)
		refuseShape("script: collision polygon area",
			"Collision polygon has no area; a box of half-extents 1 stands in for it.");
	addScriptShape(live, polygon, "Collision polygon", density, friction, restitution);
}

void SSceneObjectPhysics::addCollisionEdge(const vector2df& vertex1, const vector2df& vertex2, bool hasGhostBefore,
	bool hasGhostAfter, const vector2df& ghostBefore, const vector2df& ghostAfter, f32 density, f32 friction,
	f32 restitution)
{
	b2Body* live = getLiveBody();
	if (!live)
		return;
	const b2Vec2 before = toB2(ghostBefore);
	const b2Vec2 after = toB2(ghostAfter);
	b2EdgeShape edge;
	// Both ghost values are converted whatever their flags; the null pointers alone tell fitEdge
	// that a ghost vertex is absent.
	if (fitEdge(edge, toB2(vertex1), toB2(vertex2), hasGhostBefore ? &before : nullptr,
			hasGhostAfter ? &after : nullptr) == ESF_REFUSED)
		return refuseShape("script: collision edge values",
			"Collision edge refused: a vertex is out of range or the edge has no length.");
	addScriptShape(live, edge, "Collision edge", density, friction, restitution);
}

void SSceneObjectPhysics::applyImpulse(const vector2df& impulse, const vector2df& pointPixels)
{
	b2Body* live = getLiveBody();
	if (!live)
		return;
	CPhysicsManager* physics = CPhysicsManager::getInstance();
	// Only the point is divided by pixels per unit; the impulse is passed on as it is. Example: at
	// 64 pixels per unit, a point at (128, 32) pixels acts at (2, 0.5).
	const f32 ppu = static_cast<f32>(physics->getPixelsPerUnit());
	physics->applyLinearImpulse(live, toB2(impulse), b2Vec2(pointPixels.X / ppu, pointPixels.Y / ppu));
}

void SSceneObjectPhysics::applyForce(const vector2df& force, const vector2df& pointPixels)
{
	b2Body* live = getLiveBody();
	if (!live)
		return;
	CPhysicsManager* physics = CPhysicsManager::getInstance();
	const f32 ppu = static_cast<f32>(physics->getPixelsPerUnit());
	// The point is converted from pixels exactly as in applyImpulse.
	physics->applyForce(live, toB2(force), b2Vec2(pointPixels.X / ppu, pointPixels.Y / ppu));
}

f32 SSceneObjectPhysics::getLinearDampening() const
{
	const b2Body* live = getLiveBody();
	// A missing body reads as 0, as do the other dampening getters.
	return live ? live->GetLinearDamping() : 0.0f;
}

void SSceneObjectPhysics::setLinearDampening(f32 dampening)
{
	if (b2Body* live = getLiveBody())
		CPhysicsManager::getInstance()->setLinearDamping(live, dampening);
}

f32 SSceneObjectPhysics::getAngularDampening() const
{
	const b2Body* live = getLiveBody();
	return live ? live->GetAngularDamping() : 0.0f;
}

void SSceneObjectPhysics::setAngularDampening(f32 dampening)
{
	if (b2Body* live = getLiveBody())
		CPhysicsManager::getInstance()->setAngularDamping(live, dampening);
}

bool SSceneObjectPhysics::getFixedRotation() const
{
	const b2Body* live = getLiveBody();
	// A missing body reads as not fixed.
	return live && live->IsFixedRotation();
}

void SSceneObjectPhysics::setFixedRotation(bool fixed)
{
	if (b2Body* live = getLiveBody())
		CPhysicsManager::getInstance()->setFixedRotation(live, fixed);
}

vector2df SSceneObjectPhysics::getVelocity() const
{
	const b2Body* live = getLiveBody();
	if (!live)
		return vector2df(0.0f, 0.0f);
	const b2Vec2 v = live->GetLinearVelocity();
	return vector2df(v.x, v.y);
}

void SSceneObjectPhysics::setVelocity(const vector2df& velocity)
{
	if (b2Body* live = getLiveBody())
		CPhysicsManager::getInstance()->setLinearVelocity(live, toB2(velocity));
}

} // namespace orv
