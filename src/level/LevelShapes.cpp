/*
 * Adds an already fitted shape to an object's body and returns the room result. When the object's
 * bound or the world's bound refused the shape, it reports this through reportRefusalOnce, under a
 * separate key for each bound.
 */
#include "level/LevelShapes.h"

#include "base/Refusal.h"
#include "world/CSceneObject.h"

namespace orv {

SShapeRoom addLevelShape(CSceneObject& object, const b2Shape& shape, irr::f32 density, irr::f32 friction,
	irr::f32 restitution, const std::string& where, EShapeOwner owner)
{
	const SShapeRoom room = object.Physics.addFittedShape(shape, density, friction, restitution, owner);
	if (room.room == ESR_OBJECT_FULL)
		reportRefusalOnce("level", "level: shapes per object",
			where + ": collision shapes past the object's " + std::to_string(room.limit) + " are skipped.");
	else if (room.room != ESR_FITS)
		reportRefusalOnce("level", "level: shapes",
			where + ": collision shapes past the world's " + std::to_string(room.limit) + " are skipped.");
	return room;
}

} // namespace orv
