#pragma once
// A level's collision shapes join their object within the bounds on shapes
// (world/ShapeBounds.h); a level past one says so once a game. Its objects
// take their places only as the world syncs them, so a pile of shapes is the
// world's to find as they join it.

#include <string>

#include <irrTypes.h>

#include "world/ShapeBounds.h"

class b2Shape;

namespace orv {

class CSceneObject;

//! Adds the shape, fitted by the physics guard already, to the object's body
//! as a fixture of that material, or the bound that refused it, which the
//! first time a game is said on "level" after `where` ("Level x.xml, object
//! (5)"). A level object's shapes have their own bound (EL_LEVEL_OBJECT_SHAPES);
//! a tile map's lie side by side, within the world's. What lies in one place
//! is looked at as the object joins the world at the next step, after it
//! took its place.
SShapeRoom addLevelShape(CSceneObject& object, const b2Shape& shape, irr::f32 density, irr::f32 friction,
	irr::f32 restitution, const std::string& where, EShapeOwner owner = ESO_LEVEL_OBJECT);

} // namespace orv
