#pragma once

#include "net/IConnectionHost.h"
#include "world/IWorldHost.h"

namespace orv {

class CGameEngine;

//! The engine as the parts that build the world from outside see it: the packet handlers its
//! connection and its world, the level loader its world.
class CEngineNetHost : public IConnectionHost, public IWorldHost
{
public:
	explicit CEngineNetHost(CGameEngine& engine) : Engine(engine) {}

	// The connection.
	irr::IrrlichtDevice* getDevice() override;
	irr::core::stringc getDownloadRoot() override;
	CFileTransfers& getFileTransfers() override;
	CServerHoldings& getHoldings() override;
	void closeConnection() override;
	void leaveLoginScreen() override;
	void installPlayReceiver() override;
	void setOnline(bool online) override;
	void setGameRunning(bool running) override;
	void replaceParser(CNetParse* next) override;

	// The world.
	CObjectManager* getObjects() override;
	CPhysicsManager* getPhysics() override;
	script::CScriptManager* getScriptManager() override;
	script::CScriptModule* getClientModule() override;
	CAttributeList* getServerAttributes() override;
	CSceneObject* createSceneObject(irr::u32 id, irr::u8 type, CObjectClass& objectClass) override;
	bool removeSceneObject(irr::u32 id) override;
	void objectLoaded(CSceneObject* object) override;
	bool mayReadObject() override;
	void loadObjectScript(CSceneObject& object, const irr::core::ustring16& code, const irr::core::ustring16& section,
		const std::string& fileName) override;
	void runCreated(CSceneObject* object) override;
	CSceneObject* getPlayerObject() override;
	void setPlayerObject(CSceneObject* object) override;

private:
	CGameEngine& Engine;
};

} // namespace orv
