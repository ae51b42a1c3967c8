#pragma once
// A level's collision shapes join their object within the bounds on shapes
// (world/ShapeBounds.h); a level past one says so once a game. Its objects
// take their places only as the world syncs them, so a pile of shapes of
// several objects is the world's to find as it steps.

#include <string>

#include <irrTypes.h>

#include "world/ShapeBounds.h"

class b2Shape;

namespace orv {

class CSceneObject;

//! Adds the shape, fitted by the physics guard already, to the object's body
//! as a fixture of that material, or the bound that refused it, which the
//! first time a game is said on "level" after `where` ("Level x.xml, object
//! (5)"). The shapes a level writes for an object may all lie on one spot,
//! and each of them is paired with every other as the world steps: an object
//! takes MAX_STACKED_SHAPES of them (16,384 on one spot made a step of 18 s,
//! or ended the client). A tile map's are side by side, within the world's.
EShapeRoom addLevelShape(CSceneObject& object, const b2Shape& shape, irr::f32 density, irr::f32 friction,
	irr::f32 restitution, const std::string& where, std::size_t perObject = MAX_STACKED_SHAPES);

} // namespace orv
