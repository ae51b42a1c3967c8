/*
 * Gives the network layer its view of the engine. Every method except getObjects and getPhysics
 * uses the engine object held in Engine, while those two return the object and physics manager
 * singletons. A scene object made from network data is built by the object manager and then
 * registered with the engine. A loaded object is registered, has its Created handler run and is
 * synced from its body, in that order.
 */
#include "engine/CEngineNetHost.h"

#include "engine/CGameEngine.h"
#include "engine/CGameEventReceiver.h"
#include "net/CSocket.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"

namespace orv {

irr::IrrlichtDevice* CEngineNetHost::getDevice()
{
	return Engine.getDevice();
}

irr::core::stringc CEngineNetHost::getDownloadRoot()
{
	// The program directory is passed through ustring16 to produce UTF-8 text.
	return irr::core::ustring16(Engine.getProgramDirectory()).toUTF8_s();
}

CFileTransfers& CEngineNetHost::getFileTransfers()
{
	return Engine.getFileTransfers();
}

CServerHoldings& CEngineNetHost::getHoldings()
{
	return Engine.getHoldings();
}

void CEngineNetHost::closeConnection()
{
	// Without a socket there is nothing to close.
	if (net::CSocket* socket = Engine.getSocket())
		socket->destroy();
}

void CEngineNetHost::leaveLoginScreen()
{
	Engine.leaveLoginScreen();
}

void CEngineNetHost::installPlayReceiver()
{
	// Without a device no receiver is installed.
	if (Engine.getDevice())
		Engine.getDevice()->setEventReceiver(Engine.getPlayReceiver());
}

void CEngineNetHost::setOnline(bool online)
{
	Engine.setOnline(online);
}

void CEngineNetHost::setGameRunning(bool running)
{
	Engine.setGameRunning(running);
}

void CEngineNetHost::replaceParser(CNetParse* next)
{
	Engine.getParsers().replace(next);
}

CObjectManager* CEngineNetHost::getObjects()
{
	return CObjectManager::getInstance();
}

CPhysicsManager* CEngineNetHost::getPhysics()
{
	return CPhysicsManager::getInstance();
}

script::CScriptManager* CEngineNetHost::getScriptManager()
{
	return Engine.getScriptManager();
}

script::CScriptModule* CEngineNetHost::getClientModule()
{
	return Engine.getClientModule();
}

CAttributeList* CEngineNetHost::getServerAttributes()
{
	return &Engine.getServerAttributes();
}

CSceneObject* CEngineNetHost::createSceneObject(irr::u32 id, irr::u8 type, CObjectClass& objectClass)
{
	CObjectManager* objects = getObjects();
	// A missing object manager or a failed creation gives null; otherwise the engine's
	// addSceneObject result is returned.
	CSceneObject* object = objects ? objects->createSceneObject(id, type, objectClass) : nullptr;
	return object ? Engine.addSceneObject(object) : nullptr;
}

bool CEngineNetHost::removeSceneObject(irr::u32 id)
{
	return Engine.removeSceneObject(id);
}

void CEngineNetHost::objectLoaded(CSceneObject* object)
{
	if (!object)
		return;
	// Created may remove the object it runs on.
	object->grab();
	// Registration comes before Created runs, and the sync from the body follows. The grab above
	// holds the object until the drop, even if Created removes it.
	Engine.addSceneObject(object);
	Engine.runCreated(object);
	CSceneObject::syncFromBody(object);
	object->drop();
}

bool CEngineNetHost::mayReadObject()
{
	return Engine.mayReadObject();
}

void CEngineNetHost::loadObjectScript(CSceneObject& object, const irr::core::ustring16& code,
	const irr::core::ustring16& section, const std::string& fileName)
{
	Engine.loadObjectScript(object, code, section, fileName);
}

CSceneObject* CEngineNetHost::getPlayerObject()
{
	return Engine.getPlayerObject();
}

void CEngineNetHost::setPlayerObject(CSceneObject* object)
{
	Engine.setPlayerObject(object);
}

void CEngineNetHost::runCreated(CSceneObject* object)
{
	Engine.runCreated(object);
}

} // namespace orv
