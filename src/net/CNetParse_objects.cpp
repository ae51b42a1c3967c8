// How the server populates and drives the world: objects made and deleted, their class and engine
// attributes, their own script code, the player's object and the collision shapes of their bodies.

#include "base/Refusal.h"
#include "net/CNetParse.h"

#include "net/intake/CServerHoldings.h"
#include "net/IConnectionHost.h"
#include "net/intake/ServerBounds.h"
#include "net/intake/ReceiveWork.h"
#include "script/CScriptModule.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"
#include "world/IWorldHost.h"
#include "world/PhysicsGuard.h"
#include "world/ShapeBounds.h"

#include <box2d/box2d.h>

#include <string>
#include <vector>

namespace orv {

namespace {

enum EShapeKind : irr::u8
{
	ESK_CIRCLE = 0,
	ESK_BOX = 1,
	ESK_POLYGON = 2
};

//! Points of a polygon up to the end of the packet. Box2D hulls no more than its polygon limit, so
//! reading stops there; a coordinate cut short ends the list, and a lone x still makes (x, 0).
std::vector<b2Vec2> readPoints(net::packet& packet)
{
	std::vector<b2Vec2> points;
	while (points.size() < static_cast<size_t>(b2_maxPolygonVertices) && packet.getBytesLeft() >= 4)
	{
		const irr::f32 x = packet.readFloat();
		if (packet.getBytesLeft() < 4)
		{
			points.emplace_back(x, 0.0f);
			break;
		}
		const irr::f32 y = packet.readFloat();
		points.emplace_back(x, y);
	}
	return points;
}

//! A shape a packet describes, fitted for Box2D.
struct SReadShape
{
	b2CircleShape circle;
	b2PolygonShape polygon;
	const b2Shape* shape = nullptr;
	EShapeFit fit = ESF_REFUSED;
};

//! Reads the shape of that kind; false for a kind there is none of, or a polygon without points.
bool readShape(irr::u8 kind, net::packet& packet, SReadShape& read)
{
	switch (kind)
	{
	case ESK_CIRCLE:
		read.fit = fitCircle(read.circle, packet.readFloat(), b2Vec2(0.0f, 0.0f));
		read.shape = &read.circle;
		return true;
	case ESK_BOX:
	{
		const irr::f32 halfWidth = packet.readFloat();
		const irr::f32 halfHeight = packet.readFloat();
		read.fit = fitBox(read.polygon, halfWidth, halfHeight, b2Vec2(0.0f, 0.0f), 0.0f);
		read.shape = &read.polygon;
		return true;
	}
	case ESK_POLYGON:
	{
		const std::vector<b2Vec2> points = readPoints(packet);
		if (points.empty())
			return false;
		read.fit = fitPolygon(read.polygon, points.data(), static_cast<irr::u32>(points.size()));
		read.shape = &read.polygon;
		return true;
	}
	default:
		return false;
	}
}

} // namespace

bool CNetParse::onAddObject(net::packet& packet)
{
	const irr::u32 id = packet.readU32();
	const irr::u8 type = packet.readU8();
	// No class has a longer name, and the line below would carry all of it.
	if (!admitName(packet, "class name"))
		return true;
	const irr::core::ustring16 className = readRest(packet);
	if (type >= ESOT_COUNT)
		return true;

	makeObject(id, type, className);
	log("object",
		"Adding type " + std::to_string(type) + " object (" + std::to_string(id) +
			") of class: " + className.toUTF8_std());
	return true;
}

void CNetParse::makeObject(irr::u32 id, irr::u8 type, const irr::core::ustring16& className)
{
	CObjectManager* objects = World.getObjects();
	// A second object under a taken id would put the one object into the scene twice.
	if (!objects || id == 0 || objects->getSceneObject(id))
		return;
	// The world's own reading of a class name: none means its default class; an unknown one makes
	// nothing.
	CObjectClass* objectClass = objects->findClassOfObject(className);
	if (!objectClass)
		return;
	const std::string subject = "object (" + std::to_string(id) + ")";
	if (!bounds().admit(EL_SERVER_OBJECTS, objects->getSceneObjects().size(), 1, subject))
		return;
	CServerHoldings& holdings = Connection.getHoldings();
	const std::size_t attributeBytes = holdings.classAttributeBytes(*objectClass);
	if (!holdings.admit(EL_SERVER_OBJECT_ATTRIBUTE_BYTES, *objects, attributeBytes,
			subject + " of class " + objectClass->getName().toUTF8_std()))
		return;
	if (const CSceneObject* made = World.createSceneObject(id, type, *objectClass))
	{
		holdings.objectMade(*made, attributeBytes);
		holdings.addWork(net::copyWork(attributeBytes));
	}
}

bool CNetParse::onDeleteObject(net::packet& packet)
{
	const irr::u32 id = packet.readU32();
	// The engine's pointer to the player holds no reference: it must not outlive the object.
	CSceneObject* player = World.getPlayerObject();
	if (player && player->getId() == id)
		World.setPlayerObject(nullptr);
	const bool removed = World.removeSceneObject(id);
	Connection.getHoldings().objectDeleted(id);
	log("object", "Deleting object (" + std::to_string(id) + ")" + (removed ? "" : " - Failure, invalid ID."));
	return true;
}

bool CNetParse::onChangeObjectAttribute(net::packet& packet)
{
	CSceneObject* object = readObject(packet);
	if (!object)
		return true;
	CAttributeList& attributes = object->getClassAttributes();
	std::size_t values = 0;
	std::size_t nameBytes = 0;
	for (; packet.getBytesLeft() >= 2; ++values)
	{
		if (!admitAnotherValue(values, "a change", object->getId()))
			break;
		const irr::u16 id = packet.readU16();
		SAttribute* attribute = attributes.findById(id);
		if (!attribute)
			break;
		if (!admitValue(*attribute, packet,
				"object (" + std::to_string(object->getId()) + ") attribute " + attribute->name.toUTF8_std()))
			break;
		const std::size_t before = CServerHoldings::textBytes(*attribute);
		attribute->readValue(packet);
		Connection.getHoldings().objectTextChanged(*object, before, CServerHoldings::textBytes(*attribute));
		log("attributes",
			"Changing object (" + std::to_string(object->getId()) + ") attribute " + attribute->name.toUTF8_std() +
				" (" + std::to_string(id) + "): type (" + std::to_string(static_cast<irr::u32>(attribute->type)) + ")");
		nameBytes += attribute->name.size_raw();
	}
	Connection.getHoldings().addWork(net::loggedValuesWork(values, nameBytes));
	return true;
}

bool CNetParse::onSyncObject(net::packet& packet)
{
	CSceneObject* object = readObject(packet);
	if (!object)
		return true;
	const AttributeChangeCallback onChange = object->getAttributeChangeCallback();
	for (std::size_t values = 0; packet.getBytesLeft(); ++values)
	{
		if (!admitAnotherValue(values, "a sync", object->getId()))
			break;
		const irr::u8 id = packet.readU8();
		SAttribute* attribute = object->getEngineAttribute(id);
		if (!attribute)
			break;
		if (!admitValue(*attribute, packet,
				"object (" + std::to_string(object->getId()) + ") engine attribute " + attribute->name.toUTF8_std()))
			break;
		const std::size_t before = CServerHoldings::textBytes(*attribute);
		attribute->readValue(packet);
		Connection.getHoldings().objectTextChanged(*object, before, CServerHoldings::textBytes(*attribute));
		if (onChange)
			onChange(id, packet);
	}
	CSceneObject::syncFromBody(object);
	return true;
}

bool CNetParse::onObjectScript(net::packet& packet)
{
	CSceneObject* object = readObject(packet);
	if (!object)
		return true;
	const std::size_t bytes = restTextBytes(packet);
	if (bytes == 0 || !object->getModule())
		return true;
	CServerHoldings& holdings = Connection.getHoldings();
	const std::string subject = "script code of " + std::to_string(bytes) + " bytes for object (" +
		std::to_string(object->getId()) + ")";
	const std::size_t held = holdings.objectCode(*object);
	CObjectManager* objects = World.getObjects();
	if ((held == 0 && objects && !holdings.admit(EL_SERVER_OBJECT_SCRIPTS, *objects, 1, subject)) ||
		!admitCode(bytes, held, subject))
		return true;
	const irr::core::ustring16 code = readRest(packet);
	if (code.empty())
		return true;
	// Created may remove the object it runs on.
	object->grab();
	loadServerCode(*object->getModule(), code, bytes);
	holdings.objectCodeLoaded(*object, bytes);
	World.runCreated(object);
	object->drop();
	return true;
}

bool CNetParse::onSetPlayer(net::packet& packet)
{
	if (CSceneObject* object = readObject(packet))
		World.setPlayerObject(object);
	return true;
}

bool CNetParse::onPhysicsShape(net::packet& packet)
{
	CSceneObject* object = readObject(packet);
	if (!object)
		return true;
	const irr::u8 kind = packet.readU8();
	SReadShape read;
	if (!readShape(kind, packet, read))
		return true;
	if (read.fit == ESF_REFUSED)
	{
		reportRefusalOnce("object", "net: shape sizes",
			"Refused collision shape of kind " + std::to_string(kind) + " for object (" +
				std::to_string(object->getId()) + "): a size or point is out of range.");
		return true;
	}
	b2Body* body = object->Physics.getLiveBody();
	CPhysicsManager* physics = World.getPhysics();
	if (!body || !physics)
		return true;
	const std::string subject = "collision shape of kind " + std::to_string(kind) + " for object (" +
		std::to_string(object->getId()) + ")";
	if (!admitShape(*physics, *body, *read.shape, subject))
		return true;
	// Box2D's fixture defaults: density 0, friction 0.2, no restitution, not a sensor, category 1.
	b2FixtureDef def;
	def.shape = read.shape;
	physics->createFixture(body, def);
	return true;
}

bool CNetParse::admitShape(
	const CPhysicsManager& physics, const b2Body& body, const b2Shape& shape, const std::string& subject)
{
	const b2World& world = *body.GetWorld();
	b2AABB box;
	shape.ComputeAABB(&box, body.GetTransform(), 0);
	const net::CServerBounds& bounds = this->bounds();
	const std::size_t stacked = bounds[EL_STACKED_SHAPES];
	const std::size_t perObject = bounds[EL_SHAPES_PER_OBJECT];
	return bounds.admit(EL_SHAPES_PER_OBJECT, countShapes(body, perObject + 1), 1, subject) &&
		bounds.admit(EL_WORLD_SHAPES, physics.countWorldShapes(), 1, subject) &&
		bounds.admit(EL_STACKED_SHAPES, countShapesAt(world, box, &body, stacked + 1), 0, subject);
}

} // namespace orv
