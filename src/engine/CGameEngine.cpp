#include "engine/CGameEngine.h"

#include <new>
#include <string>
#include <vector>

#include <IFileSystem.h>
#include <ILogger.h>
#include <ISceneManager.h>

#include "audio/IAudioManager.h"
#include "base/Log.h"
#include "base/Refusal.h"
#include "engine/CFileBuffer.h"
#include "engine/CGameEventReceiver.h"
#include "platform/ProgramDirectory.h"
#include "scene/CObjectNodeParent.h"
#include "text/CGUIFreetypeFont.h"
#include "world/CPhysicsManager.h"

namespace orv {

namespace {
CGameEngine* engineInstance = nullptr;
SEngineLaunch engineLaunch;

irr::ILogger* engineLogger()
{
	irr::IrrlichtDevice* device = engineInstance ? engineInstance->getDevice() : nullptr;
	return device ? device->getLogger() : nullptr;
}

// The layers below reach the process's engine only through these.
void publish(CGameEngine* engine)
{
	setSceneHost(engine);
	setLoggerSource(engine ? engineLogger : nullptr, engine ? engine->getLimits() : SClientLimits());
}
} // namespace

CGameEngine* CGameEngine::getInstance()
{
	if (!engineInstance)
	{
		engineInstance = new (std::nothrow) CGameEngine();
		publish(engineInstance);
	}
	return engineInstance;
}

CGameEngine* CGameEngine::peekInstance()
{
	return engineInstance;
}

void CGameEngine::destroyInstance()
{
	// The pointer goes first: what the destructor calls must not reach a
	// half-destroyed engine through it.
	CGameEngine* engine = engineInstance;
	engineInstance = nullptr;
	publish(nullptr);
	delete engine;
}

void CGameEngine::setLaunch(const SEngineLaunch& launch)
{
	engineLaunch = launch;
}

const SEngineLaunch& CGameEngine::getLaunch()
{
	return engineLaunch;
}

CGameEngine::CGameEngine()
	: Limits(getLaunch().limits)
	, Online(0)
	, PlayerObject(nullptr)
	, PlayReceiver(nullptr)
	, GameRunning(0)
	, Device(nullptr)
	, VideoDriver(nullptr)
	, LastFrameRate(-1)
	, LastFrameTime(0)
{
	ReceiveBuffer.reserve(8);
	DecodedBytes.reserve(8);
	clearKeyStates();
	if (!engineLaunch.programDirectory.empty())
		ProgramDirectory = engineLaunch.programDirectory;
	else
		ProgramDirectory = irr::core::ustring16(platform::getProgramDirectory()).toWCHAR_s();
}

CGameEngine::~CGameEngine()
{
	writeSettings();

	// The audio thread ends here, before anything it could reach goes.
	if (AudioManager)
	{
		AudioManager->releaseAllSources();
		AudioManager->shutdown();
		audio::destroyAudioManager(AudioManager);
		AudioManager = nullptr;
		Listener = nullptr;
	}

	// The skin keeps its own reference until the GUI goes with the device.
	if (Font)
	{
		Font->drop();
		Font = nullptr;
	}

	destroyNetwork();

	destroyReceivers();
	dropWaitingCreated();

	// Their teardown calls into the script engine, which goes with the host.
	destroyScripts();

	if (Device)
	{
		Device->getSceneManager()->clear();
		// The objects' nodes go with their parent, while the device they draw with is there.
		if (ObjectNodes)
			ObjectNodes->drop();
		ObjectNodes = nullptr;
		destroyWorldCaches();
		Device->drop();
		Device = nullptr;
		VideoDriver = nullptr;
	}

	irr::stringtable::CStringTable::clearTables(StringTables);
}

void CGameEngine::setGameRunning(bool running)
{
	if (running && !GameRunning)
	{
		resetFrameTime();
		if (CPhysicsManager* physics = CPhysicsManager::getExistingInstance())
			physics->setAccumulator(0.0f);
		// A new game says again what its content or server had refused.
		forgetRefusals();
	}
	GameRunning = running ? 1 : 0;
}

void CGameEngine::writeSettings()
{
	if (!Device || !SettingsRead)
		return;
	// Written in the client's own form, a file within the bound can come out
	// past it ("a=" lines double): the next start would not read it.
	const std::size_t most = Limits.size(EL_SETTINGS_FILE_BYTES);
	const std::vector<irr::u8> bytes = Settings.compose();
	if (bytes.size() > most)
	{
		reportRefusal("core",
			"settings.ini is not written: the settings would take " + std::to_string(bytes.size()) +
				" bytes, more than the " + std::to_string(most) + " a start reads. The file keeps what it said.");
		return;
	}
	if (bytes.empty())
		return;
	CFileBuffer file(bytes.data(), static_cast<irr::u32>(bytes.size()));
	file.setFileName("settings.ini");
	if (!file.save(Device->getFileSystem()))
		Device->getLogger()->log("core", "Could not write settings.ini.", irr::ELL_ERROR);
}

} // namespace orv
