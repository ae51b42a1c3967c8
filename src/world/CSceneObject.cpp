#include "world/CSceneObject.h"

#include <cmath>
#include <cstddef>
#include <string>

#include <box2d/box2d.h>
#include <ISceneNode.h>

#include "script/CScriptModule.h"
#include "script/SScriptBinding.h"
#include "world/AngleUnits.h"
#include "world/CObjectClass.h"
#include "world/CPhysicsManager.h"
#include "world/EngineAttributes.h"
#include "world/SceneObjectFixtureScale.h"
#include "world/WorldMemory.h"

using irr::f32;
using irr::s32;
using irr::u32;
using irr::core::ustring16;
using irr::core::vector2df;
using irr::core::vector3df;

namespace orv {

namespace {

// Writes the float and marks the id when the value differs. A NaN attribute
// always differs, so it is replaced.
void updateFloat(CSceneObject& object, s32 id, f32 value)
{
	SAttribute* attribute = object.getEngineAttribute(id);
	if (!attribute || attribute->getFloat() == value)
		return;
	attribute->setFloat(value);
	object.markEngineAttributeChanged(id);
}

bool isUsableScale(f32 value)
{
	return std::isfinite(value) && value != 0.0f;
}

} // namespace

void CSceneObject::SBindingDeleter::operator()(script::SScriptBinding* binding) const
{
	delete binding;
}

CSceneObject::CSceneObject(u32 id, CObjectClass* objectClass) : Class(objectClass), Id(id)
{
	// The fields the frame's walks read of every object come before the
	// engine attributes, in the record's first two cache lines. The nine
	// attributes the frame reads then span five to seven lines, where they
	// took eight to ten.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
	static_assert(offsetof(CSceneObject, EngineAttributes) <= 2 * 64, "the fields every frame reads lie together");
	static_assert(sizeof(SAttribute) == 32, "the attributes the frame reads lie close");
#pragma GCC diagnostic pop
	if (Class)
	{
		ClassAttributes.copyFrom(Class->getAttributes());
		script::CScriptManager* scripts = Class->getModule() ? Class->getModule()->getScriptManager() : nullptr;
		Module = new script::CScriptModule(
			ustring16(("scene_object_" + std::to_string(Id)).c_str()), scripts, script::ESMK_OBJECT);
		Module->setOwnerClass(Class->getName().toUTF8_std());
		Binding.reset(new script::SScriptBinding());
		Binding->setModule(Module);
	}

	b2BodyDef def;
	def.userData.pointer = reinterpret_cast<uintptr_t>(this);
	CPhysicsManager* physics = CPhysicsManager::getInstance();
	BodyWorld = physics->getWorldSerial();
	physics->createBody(Body, def);
	Physics.body = Body;
}

CSceneObject::~CSceneObject()
{
	if (WorldMemory)
		WorldMemory->give(WorldBytes);
	if (Module)
	{
		Module->drop();
		Module = nullptr;
	}
	// The world may be gone already at the end of the program; the body went with it.
	if (CPhysicsManager* physics = CPhysicsManager::getExistingInstance())
		physics->destroyBody(Body);
	Body = nullptr;
	Physics.body = nullptr;
	Binding.reset();
}

void CSceneObject::adoptWorldMemory(std::shared_ptr<CBound> bound, std::size_t bytes)
{
	WorldMemory = std::move(bound);
	WorldBytes += bytes;
}

void CSceneObject::giveWorldMemory(std::size_t bytes)
{
	if (bytes > WorldBytes)
		bytes = WorldBytes;
	WorldBytes -= bytes;
	if (WorldMemory)
		WorldMemory->give(bytes);
}

SAttribute* CSceneObject::prepareAttribute(const ustring16& name, const ustring16& text)
{
	SAttribute* existing = ClassAttributes.findByName(name);
	const std::size_t before = existing ? attributeHeldBytes(*existing) : 0;
	const std::size_t after = attributeHeldBytes(name, text);
	if (after > before && !takeWorldMemory(after - before, [&] {
			return "the attribute " + name.toUTF8_std() + " of object (" + std::to_string(Id) + ")";
		}))
		return nullptr;
	SAttribute* attribute = existing ? existing : ClassAttributes.getOrAdd(name, -1);
	if (!attribute)
	{
		giveWorldMemory(after);
		return nullptr;
	}
	if (after < before)
		giveWorldMemory(before - after);
	return attribute;
}

void CSceneObject::leaveWorld()
{
	if (CPhysicsManager* physics = CPhysicsManager::getExistingInstance())
		physics->destroyBody(Body);
	Body = nullptr;
	Physics.body = nullptr;
	Physics.owner = false;
	OnAttributeChange = nullptr;
	OnSync = nullptr;
	OnNodeSync = nullptr;
}

script::SScriptBinding* CSceneObject::getBindingWithCallbacks() const
{
	const irr::u64 revision = script::CScriptModule::getCallbacksRevision();
	if (OwnCallbacksRevision != revision)
	{
		OwnCallbacks = Module && Module->hasCallbacks();
		OwnCallbacksRevision = revision;
	}
	return OwnCallbacks ? Binding.get() : nullptr;
}

void CSceneObject::rememberSceneNode(irr::scene::ISceneNode* node, irr::u64 mapRevision)
{
	RememberedNode = node;
	RememberedNodeType = node ? node->getType() : irr::scene::ESNT_UNKNOWN;
	RememberedNodeRevision = mapRevision;
}

b2Body* CSceneObject::getBody() const
{
	// The world may have gone before the object (the end of the program). The
	// manager fills the slot when it makes the body and empties it when it
	// destroys it, so a slot of the present world holds a live body or none.
	const CPhysicsManager* physics = CPhysicsManager::getExistingInstance();
	return physics && physics->getWorldSerial() == BodyWorld ? Body : nullptr;
}

vector3df CSceneObject::getPosition() const
{
	return vector3df(getEngineAttribute(EP_X)->getFloat(), getEngineAttribute(EP_Y)->getFloat(),
		getEngineAttribute(EP_Z)->getFloat());
}

void CSceneObject::setPosition(const vector3df& position)
{
	if (!Physics.owner)
		return;
	updateFloat(*this, EP_X, position.X);
	updateFloat(*this, EP_Y, position.Y);
	updateFloat(*this, EP_Z, position.Z);
}

f32 CSceneObject::getRotation() const
{
	SSceneObjectPhysics own;
	own.body = getBody();
	return own.getRotation();
}

void CSceneObject::setRotation(f32 degrees)
{
	SSceneObjectPhysics own;
	own.body = getBody();
	own.setRotation(degrees);
}

vector2df CSceneObject::getScale() const
{
	return vector2df(getEngineAttribute(EP_SCALE_X)->getFloat(), getEngineAttribute(EP_SCALE_Y)->getFloat());
}

void CSceneObject::setScale(const vector2df& scale)
{
	// A zero or broken scale would flatten the shapes beyond recovery and
	// every later ratio would divide by it.
	if (!isUsableScale(scale.X) || !isUsableScale(scale.Y))
		return;
	const vector2df old = getScale();
	const bool changedX = scale.X != old.X;
	const bool changedY = scale.Y != old.Y;
	// Shapes too costly to remake now leave the object as it was.
	if ((!changedX && !changedY) || !scaleFixtures(getBody(), scale.X / old.X, scale.Y / old.Y))
		return;
	if (changedX)
	{
		getEngineAttribute(EP_SCALE_X)->setFloat(scale.X);
		markEngineAttributeChanged(EP_SCALE_X);
	}
	if (changedY)
	{
		getEngineAttribute(EP_SCALE_Y)->setFloat(scale.Y);
		markEngineAttributeChanged(EP_SCALE_Y);
	}
}

void CSceneObject::syncFromBody(CSceneObject* object)
{
	if (!object)
		return;
	// A body that waited for the world, or a record a script overwrote,
	// becomes the object's own again.
	b2Body* body = object->getBody();
	object->Physics.body = body;
	if (object->Physics.owner && body)
	{
		CPhysicsManager* physics = CPhysicsManager::getInstance();
		const f32 ppu = static_cast<f32>(physics->getPixelsPerUnit());
		if (object->isEngineAttributeChanged(EP_X) || object->isEngineAttributeChanged(EP_Y))
		{
			// While the world is locked this waits; the angle is read when it
			// runs, so a turn queued before it is kept.
			const vector3df p = object->getPosition();
			const b2Vec2 position(p.X / ppu, p.Y / ppu);
			physics->runWhenUnlocked([physics, body, position] {
				if (physics->isLiveBody(body))
					physics->setTransform(body, position, body->GetAngle());
			});
		}
		// What follows reads the body as it is now, moved or still waiting.
		const b2Vec2 velocity = body->GetLinearVelocity();
		updateFloat(*object, EP_VELOCITY_X, velocity.x);
		updateFloat(*object, EP_VELOCITY_Y, velocity.y);
		const b2Vec2 force = physics->getAccumulatedForce(body);
		updateFloat(*object, EP_FORCE_X, force.x);
		updateFloat(*object, EP_FORCE_Y, force.y);
		updateFloat(*object, EP_TORQUE, physics->getAccumulatedTorque(body));
		updateFloat(*object, EP_ROTATION, -(body->GetAngle() * DEGREES_PER_RADIAN));
	}
	if (object->OnSync)
		object->OnSync(object);
}

void CSceneObject::syncPositionFromBody(CSceneObject* object)
{
	if (!object)
		return;
	if (const b2Body* body = object->getBody())
	{
		const f32 ppu = static_cast<f32>(CPhysicsManager::getInstance()->getPixelsPerUnit());
		const b2Vec2 position = body->GetPosition();
		if (position.x != object->LastBodyPosition.X)
		{
			object->getEngineAttribute(EP_X)->setFloat(position.x * ppu);
			object->markEngineAttributeChanged(EP_X);
		}
		if (position.y != object->LastBodyPosition.Y)
		{
			object->getEngineAttribute(EP_Y)->setFloat(position.y * ppu);
			object->markEngineAttributeChanged(EP_Y);
		}
		object->LastBodyPosition.set(position.x, position.y);
	}
	if (object->OnNodeSync)
		object->OnNodeSync(object);
}

} // namespace orv
