#pragma once

#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector2d.h>

#include <EDriverTypes.h>
#include <IrrlichtDevice.h>
#include <irrString.h>
#include <irrTypes.h>

#include "base/Bound.h"
#include "base/ClientLimits.h"
#include "base/FrameBudget.h"
#include "base/packet.h"
#include "engine/CEngineNetHost.h"
#include "engine/CIniFile.h"
#include "frontend/IFrontendHost.h"
#include "net/CFileTransfers.h"
#include "net/CPacketCipher.h"
#include "net/CParserSlot.h"
#include "net/intake/CServerHoldings.h"
#include "net/intake/ReceiveDebt.h"
#include "net/intake/ReceiveWork.h"
#include "net/CSendQueue.h"
#include "scene/ContentMisses.h"
#include "scene/ISceneHost.h"
#include "scene/PictureUploads.h"
#include "scene/SceneBounds.h"
#include "script/SScriptEvent.h"
#include "script/api/IGameHost.h"
#include "text/CStringTable.h"
#include "world/CAttributeList.h"
#include "world/CConsumerRegistry.h"

namespace irr {
namespace gui {
class CGUIFreetypeFont;
}
} // namespace irr

namespace orv {

class CSceneObject;
class CAnimation;
class CImage;
class CGameEventReceiver;
class CLoginEventReceiver;
class CObjectNodeParent;
class IConsumer;
namespace net {
class CSocket;
}
namespace audio {
class IAudioManager;
class IAudioSource;
class IListener;
} // namespace audio
namespace script {
class CScriptManager;
class CScriptModule;
struct SScriptBinding;
struct SBuildGroupState;
} // namespace script
struct SWindowChoice;

//! How the next engine starts. The program never changes it; tests use it to
//! run the real engine in a folder of their own, without a window.
struct SEngineLaunch
{
	//! Taken as the program directory instead of the executable's folder when
	//! not empty; normalised like the real one.
	irr::core::stringw programDirectory;
	//! The real device gets the null driver: nothing is drawn, no display needed.
	bool nullDevice = false;
	//! The limits the engine and every part it makes hold to: the ledger's,
	//! unless a test wants one reached quickly.
	SClientLimits limits;
	//! The clock the game's time follows, in milliseconds; empty for the
	//! system's monotonic clock. Tests that set the device's timer themselves
	//! give one that stands still.
	std::function<irr::u32()> clock;
};

//! The application object: the device, the settings, the network state, the
//! caches, the script host and the input state, one per process. It is the
//! host the scene and the script API reach while it is the process's engine.
class CGameEngine final : public ISceneHost, public script::IGameHost, public IFrontendHost
{
public:
	//! Irrlicht key codes 0 to 254 have a state; 255 (KEY_NONE) and up have none.
	static const irr::u32 KEY_STATE_COUNT = 255;

	//! The engine, constructed on first call; null when that allocation failed.
	static CGameEngine* getInstance();
	//! The engine when it exists; never constructs one.
	static CGameEngine* peekInstance();
	//! Destroys the engine (its destructor writes the settings); the pointer becomes null.
	static void destroyInstance();

	//! Read by the next construction and init.
	static void setLaunch(const SEngineLaunch& launch);
	static const SEngineLaunch& getLaunch();

	CGameEngine();
	~CGameEngine() override;
	CGameEngine(const CGameEngine&) = delete;
	CGameEngine& operator=(const CGameEngine&) = delete;

	//! Opens the window and builds everything the frame loop needs. False
	//! only when a device cannot be created.
	bool init();
	//! One frame's work; false when the program is to end.
	bool update();
	//! Draws one frame.
	void render();

	irr::IrrlichtDevice* getDevice() const override { return Device; }
	//! The limits it was made with (SEngineLaunch::limits).
	const SClientLimits& getLimits() const override { return Limits; }
	//! The bounds of what the scene's content holds, made from the limits.
	SSceneBounds& getSceneBounds() override { return SceneBounds; }
	//! The bound of all sounds the engine keeps, each file with its blocks.
	const CBound& getSoundMemory() const { return SoundMemory; }
	irr::video::IVideoDriver* getVideoDriver() const { return VideoDriver; }
	CIniFile& getSettings() { return Settings; }
	//! [Physics] debug_draw is exactly "on"; read afresh on every call.
	bool isDebugDrawOn() const;
	//! The executable's folder, ending in '/': the working directory and the
	//! root of downloaded files.
	const irr::core::stringw& getProgramDirectory() const override { return ProgramDirectory; }

	bool isOnline() const override { return Online != 0; }
	void setOnline(bool online) { Online = online ? 1 : 0; }
	bool isGameRunning() const { return GameRunning != 0; }
	//! A game that starts (the "2D" switch, offline play) takes the frame
	//! time now, so its first frame does not simulate the time before it.
	void setGameRunning(bool running);

	CSceneObject* getPlayerObject() const override { return PlayerObject; }
	void setPlayerObject(CSceneObject* object) override { PlayerObject = object; }
	SceneNodeMap& getSceneNodes() override
	{
		++SceneNodesRevision;
		return SceneNodes;
	}
	irr::scene::ISceneNode* findSceneNode(CSceneObject* object) override;
	irr::scene::ISceneNode* findSceneNode(CSceneObject* object, irr::scene::ESCENE_NODE_TYPE type) override;
	//! The parent of every node addSceneObject makes; null before init.
	CObjectNodeParent* getObjectNodeParent() const { return ObjectNodes; }

	CGameEventReceiver* getPlayReceiver() const { return PlayReceiver; }
	CLoginEventReceiver* getLoginReceiver() const { return LoginReceiver; }
	//! The switch to the game phase: the login screen goes with every GUI element.
	void leaveLoginScreen();

	//! The TrueType font the GUI skin draws with; null when it did not load
	//! (the skin then keeps Irrlicht's built-in font).
	irr::gui::CGUIFreetypeFont* getFont() const { return Font; }
	//! Every loaded translation table by language; the current one is
	//! irr::stringtable::CStringTable::getActiveTable.
	const irr::stringtable::StringTableMap& getStringTables() const override { return StringTables; }

	irr::u32 getLastFrameTime() const override { return LastFrameTime; }
	void setLastFrameTime(irr::u32 timeMs) override { LastFrameTime = timeMs; }
	//! Moves the game's time (the device's timer, which the engine stops and
	//! drives) on by the launch clock's time since the last move, at most
	//! EL_FRAME_ELAPSED_MS: a clock that jumps, or a frame that stalls, moves
	//! the game by one long frame and no more.
	void advanceFrameClock();
	//! The launch clock's reading, milliseconds (SEngineLaunch::clock).
	irr::u32 readLaunchClock() const;
	//! What loads, Created calls, script runs and received work of the frame
	//! share (EL_FRAME_WORK_MS), on the launch clock.
	CFrameBudget& getFrameBudget() { return FrameBudget; }
	bool startPictureUnit() override { return FrameBudget.startUnit(EFW_PICTURES); }
	//! Whether a level load asked for now may run now; false when the
	//! frame's budget is spent, or a load asked for earlier has not ended,
	//! and the load is to wait for a later frame.
	bool mayLoadLevelNow() override;
	//! A unit of a level load: its next object, while the frame's budget has room.
	bool mayReadObject() { return FrameBudget.startUnit(EFW_LEVEL_LOAD); }
	//! A load that stopped for a later frame waits to go on.
	bool isLevelLoadWaiting() const;
	//! The load waits for the head of a later frame, in order; false when
	//! EL_WAITING_LEVELS wait already and it is dropped.
	bool loadLevelLater(std::function<void()> load) override;
	size_t getWaitingLoadCount() const { return WaitingLoads.size(); }
	//! A level object's code: built now while the frame's budget has room
	//! and no earlier build waits, otherwise left for later frames, in
	//! order, within EL_WAITING_BUILD_BYTES; the object does not run, and
	//! its Created waits, until its code is built.
	void loadObjectScript(CSceneObject& object, const irr::core::ustring16& code, const irr::core::ustring16& section,
		const std::string& fileName);
	size_t getWaitingBuildCount() const { return WaitingBuilds.size(); }

	net::CPacketCipher& getIncomingCipher() { return IncomingCipher; }
	net::packet& getReceiveBuffer() { return ReceiveBuffer; }
	net::packet& getDecodedBytes() { return DecodedBytes; }

	// The connection (CGameEngine_net.cpp).
	net::CSocket* getSocket() const { return Socket; }
	net::CSendQueue& getSendQueue() { return SendQueue; }
	//! The current packet parser and its replacement.
	CParserSlot& getParsers() { return Parsers; }
	CFileTransfers& getFileTransfers() { return FileTransfers; }
	CServerHoldings& getHoldings() { return Holdings; }
	//! The world as levels and the server's packets build it.
	IWorldHost& getWorld() override { return NetHost; }
	//! What each frame's network step may take on of the received stream (the limits' EL_RECEIVE_*).
	const net::SReceiveBudget& getReceiveBudget() const { return ReceiveBudget; }
	//! What the last network step took on.
	const net::SReceiveWork& getLastReceiveWork() const { return LastReceiveWork; }
	//! Work earlier steps took past their budget, which the next ones repay.
	irr::u32 getOwedReceiveWork() const { return ReceiveDebt.getOwed(); }
	//! Frames the packet for the send queue; dropped while offline or when empty.
	void sendPacket(net::packet packet);
	//! Starts a clean connection's login exchange on a socket that just connected.
	void sendLogin(const irr::core::stringw& userName, const irr::core::stringw& password) override;
	//! Connects the socket to the server; 0 when it connected.
	int connect(const irr::core::stringc& host, const irr::core::stringc& port) override;
	bool isConnected() const override;

	// Consumer notifications, through the engine's registry.
	CConsumerRegistry& getConsumers() override { return Consumers; }
	void registerConsumer(irr::s32 kind, IConsumer* consumer) { Consumers.registerConsumer(kind, consumer); }
	void unregisterConsumer(IConsumer* consumer) { Consumers.unregisterConsumer(consumer); }
	void notifyConsumers(irr::s32 kind, net::packet& data) { Consumers.notifyConsumers(kind, data); }

	// World services (CGameEngine_world.cpp).
	//! A copy of the program directory.
	irr::core::stringw getWorkingDirectory() const { return ProgramDirectory; }
	//! The animation of that .gani file, read on first request; null when it
	//! cannot be read, and null again on every later request.
	CAnimation* getAnimation(const irr::core::ustring16& name) override;
	//! The cached image of that name, whatever its type; otherwise a new one of
	//! the type (1 static, 2 tiled) with its textures built; null for another type.
	CImage* getImage(irr::u32 type, const irr::core::ustring16& name) override;
	//! The cached image of that name, else a new static one.
	CImage* findImage(const irr::core::ustring16& name) override;
	CImage* findImageNow(const irr::core::ustring16& name) override;
	CImage* getCachedImage(const irr::core::ustring16& name) override;
	bool isPictureWaiting(const CImage* image) const override { return PictureUploads.isWaiting(image); }
	//! The frame's turn of the pictures that wait for their textures: each
	//! decoding and upload a unit of the frame's budget, within
	//! EL_PICTURE_PIXELS_A_FRAME; update() takes it among the frame's work.
	void uploadWaitingPictures();
	//! The pictures that wait for their textures.
	const CPictureUploads& getPictureUploads() const { return PictureUploads; }
	//! The sound of that file, made on first request; null (and cached) while
	//! the client has no audio, or when the sound does not fit the bound of
	//! all sounds (getSoundMemory).
	audio::IAudioSource* getSound(const irr::core::ustring16& fileName);
	//! Gives an object of the object manager its scene node and sets it up to
	//! follow its body; an object already in the scene is left as it is.
	CSceneObject* addSceneObject(CSceneObject* object);
	//! The object manager's object of that id (made when absent), in the scene;
	//! null when none could be made.
	CSceneObject* createSceneObject(irr::u32 id, irr::u32 type, const irr::core::ustring16& className) override;
	//! Takes the object out of the scene and out of the object manager; false
	//! for id 0 or an unknown id.
	bool removeSceneObject(irr::u32 id);
	//! Hands OnEvent at once to the own scripts of the objects whose shapes
	//! touch the circle (pixels); the number of deliveries, one per touching
	//! fixture. A null sender travels as id 0.
	irr::u32 sendEvent(CSceneObject* sender, const irr::core::ustring16& event, const irr::core::ustring16& data,
		const irr::core::vector2df& origin, irr::f32 range) override;

	// The script host (CGameEngine_scripts.cpp); null before init.
	script::CScriptManager* getScriptManager() const override { return ScriptManager; }
	//! The audio manager made at start-up; null only when none could be made.
	audio::IAudioManager* getAudioManager() const { return AudioManager; }
	//! The "client" module, borrowed from the script manager.
	script::CScriptModule* getClientModule() const { return ClientModule; }
	script::SScriptBinding* getClientBinding() const override { return ClientBinding; }

	// The front end (CGameEngine_frontend.cpp).
	//! The [Language] language setting.
	void setLanguageSetting(const irr::core::ustring16& language) override;
	//! Forgets whatever an earlier game left: its objects, classes, server
	//! attributes, player, queued events, the client script, the GUI
	//! elements its scripts made and the animations, images and sounds it
	//! read.
	void resetSession() override;
	//! The play-time receiver takes the events, offline, the game running.
	void startOfflineGame() override;
	//! The game's time goes on from now without the time since the last
	//! frame: a load or a start is not simulated.
	void resetFrameTime() override;

	//! Attributes the server defines for the whole game; scripts read them when they look.
	CAttributeList& getServerAttributes() { return ServerAttributes; }

	// Created calls (CGameEngine_created.cpp).
	//! Runs Created on the object's own binding (null: the client's) with a
	//! run budget of its own, so that other scripts' time cannot cut it
	//! short; when it cannot start now (the frame's script time is spent, or
	//! Created calls nest too deep) it waits for the following frames, in
	//! order, and is never dropped for other scripts' time.
	void runCreated(CSceneObject* object) override;
	//! The frame runs the Created calls that wait, in order, while it has
	//! script time.
	void runWaitingCreated();
	//! The builds, the rest of a load that stopped, and then the level loads
	//! that wait, in order, while the frame's budget has room.
	void runWaitingLoads();
	//! A session or the program ends: the waiting calls and loads go unrun.
	void dropWaitingCreated();
	size_t getWaitingCreatedCount() const { return WaitingCreated.size(); }

	ScriptEventQueue& getEventQueue() { return EventQueue; }
	//! Appends a copy at the back of the event queue.
	void queueEvent(const SScriptEvent& event) { EventQueue.push_back(event); }

	//! Whether the key is held; false for codes without a state.
	bool isKeyDown(irr::u32 keyCode) const override { return keyCode < KEY_STATE_COUNT && KeyStates[keyCode] != 0; }
	//! Codes without a state are ignored.
	void setKeyState(irr::u32 keyCode, bool down)
	{
		if (keyCode < KEY_STATE_COUNT)
			KeyStates[keyCode] = down ? 1 : 0;
	}
	//! No key is held. A key let go while the game does not receive input
	//! (on the login screen) would otherwise read as held in the next game.
	void clearKeyStates() { std::memset(KeyStates, 0, sizeof(KeyStates)); }

private:
	// A waiting picture's textures were made, or failed: a failed file is a miss.
	void pictureMade(CImage* image, bool made);
	//! Takes every object's node out of the scene at once, as leaving a game
	//! does before the objects go.
	void removeObjectNodes();
	//! The world's managers and the level loader, made from the limits.
	void initWorld();
	bool createFileSystemDevice();
	// Start-up step 12: the GUI skin's font from the [Font] settings.
	void initSkin();
	void initFont();
	// Start-up step 16: the audio manager and its listener, kept only with a device.
	void initSound();
	// Start-up step 18: the tables of "translations", the current one by [Language].
	void initStringTables();
	// Start-up steps 13 to 15: parser, socket, ciphers.
	void initNetwork();
	// Closes and frees the socket (teardown).
	void destroyNetwork();
	// The network step of update; false when the connection is lost and the frame ends here.
	bool updateNetwork();
	// Start-up step 19: the login screen, its receiver installed.
	void initLoginScreen();
	// A lost game: the login screen with its message, the login phase, the game stopped.
	void returnToLoginScreen();
	// Teardown: no receiver is called any more, and the login screen's goes.
	void destroyReceivers();
	void readSettings();
	bool createWindowDevice(const SWindowChoice& choice);
	void writeSettings();
	// Render step 5: the listener at the player's node, a little off it.
	void placeListener();
	// Picoseconds the frame's clock leaves its drawing: the longest frame,
	// less what it keeps to show it, counted from the start of its update;
	// no bound for a frame drawn without one.
	irr::u64 drawingRoom() const;
	// Start-up steps 22 to 26: the script host, the engine's own script
	// types, the "client" module and binding, the callback table.
	void initScripts();
	// Destructor steps 9 and 10: the cached animations and images.
	void destroyWorldCaches();
	// A new game: what the caches of animations, images and sounds hold goes,
	// and with it what they took from the bounds of all content.
	void emptyContentCaches();
	// The "client" binding, then the script host (teardown).
	void destroyScripts();
	void runCreatedNow(CSceneObject* object, script::SScriptBinding* binding);

	const SClientLimits Limits;
	// Made from the limits; what the caches and nodes below hold gives back
	// to them before they go.
	SSceneBounds SceneBounds{Limits};
	CBound SoundMemory{Limits[EL_SOUND_MEMORY_BYTES], "core", "content: sounds"};
	CIniFile Settings;
	// False when a settings.ini was there but not read: it is not written over at exit.
	bool SettingsRead = true;
	irr::u8 Online;
	CSceneObject* PlayerObject;
	SceneNodeMap SceneNodes;
	// Holds one reference from init until the scene goes.
	CObjectNodeParent* ObjectNodes = nullptr;
	// Moves on with every change of SceneNodes; objects remember their node
	// under it.
	irr::u64 SceneNodesRevision = 1;
	CGameEventReceiver* PlayReceiver;
	CLoginEventReceiver* LoginReceiver = nullptr;
	irr::u8 GameRunning;
	irr::IrrlichtDevice* Device;
	irr::video::IVideoDriver* VideoDriver;
	// -1 is no rate at all, so the first frame writes the caption.
	irr::s32 LastFrameRate;
	irr::u32 LastFrameTime;
	// The launch clock's reading that the game's time last moved to.
	irr::u32 LastClockReading = 0;
	irr::core::stringw ProgramDirectory;
	net::CPacketCipher IncomingCipher;
	net::packet ReceiveBuffer;
	net::packet DecodedBytes;
	CEngineNetHost NetHost{*this};
	net::CSocket* Socket = nullptr;
	net::CSendQueue SendQueue{Limits};
	CParserSlot Parsers;
	CFileTransfers FileTransfers{Limits};
	CServerHoldings Holdings{Limits};
	const net::SReceiveBudget ReceiveBudget{Limits};
	net::CReceiveDebt ReceiveDebt;
	net::SReceiveWork LastReceiveWork;
	std::map<irr::core::ustring16, CAnimation*> Animations;
	std::map<irr::core::ustring16, CImage*> Images;
	// Pictures of Images whose textures wait for a frame's turn.
	CPictureUploads PictureUploads{Limits};
	// Null only when no manager could be made at all; the listener is the
	// manager's.
	audio::IAudioManager* AudioManager = nullptr;
	audio::IListener* Listener = nullptr;
	// A sound and what it took from the bound of all sounds.
	struct SKeptSound
	{
		audio::IAudioSource* source = nullptr;
		std::size_t bytes = 0;
	};
	std::map<irr::core::ustring16, SKeptSound> Sounds;
	// The names of each cache that failed, bounded.
	CContentMisses AnimationMisses{"animations", Limits};
	CContentMisses ImageMisses{"pictures", Limits};
	CContentMisses SoundMisses{"sounds", Limits};
	CConsumerRegistry Consumers;
	script::CScriptManager* ScriptManager = nullptr;
	script::CScriptModule* ClientModule = nullptr;
	script::SScriptBinding* ClientBinding = nullptr;
	CAttributeList ServerAttributes;
	irr::stringtable::StringTableMap StringTables;
	irr::gui::CGUIFreetypeFont* Font = nullptr;
	ScriptEventQueue EventQueue;
	// Each holds its object (null: the client).
	std::deque<CSceneObject*> WaitingCreated;
	CFrameBudget FrameBudget{Limits[EL_FRAME_WORK_MS], [this] { return readLaunchClock(); }};
	// An update began the frame that is drawn next.
	bool FrameUpdated = false;
	// Level loads that found the frame's budget spent, in the order asked for.
	std::deque<std::function<void()>> WaitingLoads;
	// Builds of level objects' code that found the frame's budget spent.
	struct SWaitingBuild
	{
		CSceneObject* Object; // held
		irr::core::ustring16 Code;
		irr::core::ustring16 Section;
		std::string FileName;
		irr::u64 Bytes;
		// The load's build budget, which it keeps across frames.
		std::shared_ptr<script::SBuildGroupState> Group;
	};
	std::deque<SWaitingBuild> WaitingBuilds;
	irr::u64 WaitingBuildBytes = 0;
	//! Runs the first waiting build as one unit.
	void runWaitingBuild();
	irr::u8 KeyStates[KEY_STATE_COUNT];
};

} // namespace orv
