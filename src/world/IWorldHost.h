#pragma once
// The world as the parts that build it from outside see it: the level loader
// and the server's packet handlers. The engine answers in the program; a part
// made without a world (the receive path's doubles, a benchmark) gets a host
// that answers null and changes nothing, which each method does unless
// overridden.

#include <irrTypes.h>

#include <string>

#include "base/ustring16.h"

namespace orv {

class CAttributeList;
class CObjectClass;
class CObjectManager;
class CPhysicsManager;
class CSceneObject;
namespace script {
class CScriptManager;
class CScriptModule;
} // namespace script

class IWorldHost
{
public:
	virtual ~IWorldHost() = default;

	//! The registry of classes and objects; null without a world.
	virtual CObjectManager* getObjects() { return nullptr; }
	//! The physics world the objects' bodies live in; null without one.
	virtual CPhysicsManager* getPhysics() { return nullptr; }

	//! Classes and objects get their modules from it; null without scripts.
	virtual script::CScriptManager* getScriptManager() { return nullptr; }
	//! The module of the client's own script code, which the server sends.
	virtual script::CScriptModule* getClientModule() { return nullptr; }
	//! The attributes the server defines for the whole game.
	virtual CAttributeList* getServerAttributes() { return nullptr; }

	//! Makes an object of the class under the id, registers it and puts it into the scene; an id
	//! that has an object already gives that one back. Null when none could be made.
	virtual CSceneObject* createSceneObject(irr::u32 id, irr::u8 type, CObjectClass& objectClass) { return nullptr; }
	//! Takes the object out of the scene and the registry; false when no object has the id.
	virtual bool removeSceneObject(irr::u32 id) { return false; }
	//! A level's object, read to its end: it joins the scene, runs Created on its own script and
	//! takes its place from its body.
	virtual void objectLoaded(CSceneObject* object) {}

	//! Whether a level load may read its next object (or node between
	//! objects) now; a load told no waits for a later frame.
	virtual bool mayReadObject() { return true; }
	//! Gives a level's object its own code (`section` of `fileName`, empty
	//! for code written in the level). The engine may leave the build for
	//! later frames once the frame's budget is spent; here it builds at once.
	virtual void loadObjectScript(CSceneObject& object, const irr::core::ustring16& code,
		const irr::core::ustring16& section, const std::string& fileName);

	//! Runs Created on the object's own script; the engine may keep it for a
	//! later frame when scripts spent this one's time.
	virtual void runCreated(CSceneObject* object);

	virtual CSceneObject* getPlayerObject() { return nullptr; }
	virtual void setPlayerObject(CSceneObject* object) {}
};

} // namespace orv
