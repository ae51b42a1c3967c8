#pragma once
// A script's change of a body's place, turn, scale or kind moves, admits
// again or remakes every shape of the body: the setters below charge it to
// the running script by the body's shapes, so that a loop turning a body of
// a thousand shapes ends as it runs out of time.

#include "script/ScriptBudget.h"
#include "world/CSceneObject.h"
#include "world/SSceneObjectPhysics.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

namespace orv::script {

inline void chargeBodyChange(const SSceneObjectPhysics& physics)
{
	const b2Body* body = physics.getLiveBody();
	if (!body)
		return;
	irr::u64 shapes = 0;
	for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
		++shapes;
	chargeBodyShapeWork(shapes);
}

//! A setter of the physics record, charged.
template <class T, void (SSceneObjectPhysics::*Set)(T)> void chargedPhysicsSet(T value, SSceneObjectPhysics* physics)
{
	(physics->*Set)(value);
	chargeBodyChange(*physics);
}

//! A setter of a scene object that moves its body, charged.
template <class T, void (CSceneObject::*Set)(T)> void chargedObjectSet(T value, CSceneObject* object)
{
	(object->*Set)(value);
	chargeBodyChange(object->Physics);
}

} // namespace orv::script
