#include "engine/CGameEngine.h"

#include <IFileSystem.h>
#include <ILogger.h>
#include <ISceneManager.h>
#include <ITimer.h>
#include <IVideoDriver.h>
#include <irrlicht.h>

#include <string>

#include "audio/IAudioManager.h"
#include "base/Refusal.h"
#include "engine/CFileBuffer.h"
#include "engine/CGameEventReceiver.h"
#include "engine/SWindowChoice.h"
#include "frontend/CFolderArchive.h"
#include "level/CLevelLoader.h"
#include "platform/FileKind.h"
#include "platform/KeyRepeat.h"
#include "platform/ScreenSize.h"
#include "scene/CCameraManager.h"
#include "scene/CImageBatch.h"
#include "scene/CObjectNodeParent.h"
#include "text/CGUIFreetypeFont.h"
#include "text/CPricedSkin.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/ContactCallbacks.h"

namespace orv {

using irr::core::ustring16;

namespace {

irr::io::path toPath(const irr::core::stringw& text)
{
	return ustring16(text).toUTF8_s();
}

void setDefault(CIniSection* section, const char* key, const char* value)
{
	if (!section->has(key))
		section->set(key, value);
}

void setDefaultNumber(CIniSection* section, const char* key, irr::s32 value)
{
	if (!section->has(key))
		section->setNumber(key, value);
}

} // namespace

void CGameEngine::initWorld()
{
	CObjectManager::createInstance(Limits);
	CPhysicsManager::createInstance(Limits);
	// Each load is handed the engine's world.
	CLevelLoader::createInstance(Limits);
}

bool CGameEngine::init()
{
	// 0-1. The world and the level loader record, within the engine's limits.
	initWorld();

	// 2-3. A window-less device, only to reach the file system.
	if (!createFileSystemDevice())
		return false;

	// 4. Settings, completed with the defaults of a fresh install.
	readSettings();

	// 5. The file-system device has done its work.
	Device->drop();
	Device = nullptr;

	// 6-7. The real device, as the [Window] settings ask.
	// The null driver opens no window on any screen.
	const irr::core::dimension2du screen = getLaunch().nullDevice ? irr::core::dimension2du(0, 0)
																  : platform::getScreenSize();
	SWindowChoice window = chooseWindow(*Settings.getSection("Window"), screen, Limits);
	if (getLaunch().nullDevice)
		window.driver = irr::video::EDT_NULL;
	if (!createWindowDevice(window))
		return false;

	// 8. The new device has a file system of its own; only its working directory is set.
	Device->setResizable(true);
	Device->getFileSystem()->changeWorkingDirectoryTo(toPath(ProgramDirectory));

	// 9. Scene parameters.
	Device->getSceneManager()->getParameters()->setAttribute("Allow_ZWrite_On_Transparent", true);
	// Image nodes of one texture go to the driver together.
	CImageBatch::install(Device->getSceneManager(), Limits);
	CImageBatch::find(Device->getSceneManager())->setRoomClock([this] { return drawingRoom(); });

	// 10. The video driver.
	VideoDriver = Device->getVideoDriver();

	// 11. The camera, made for this device.
	CCameraManager::getInstance()->init(Device);
	// Objects' nodes come after the camera, as they would under the root,
	// under a parent that lets go of each of them at once.
	ObjectNodes = new CObjectNodeParent(Device->getSceneManager()->getRootSceneNode(), Device->getSceneManager());

	// 12. The GUI's skin and font.
	initSkin();
	initFont();

	// 13-15. Parser, socket and ciphers.
	initNetwork();

	// 16. Sound.
	initSound();

	// 17. Contacts reach the scripts of the objects involved.
	CPhysicsManager::getInstance()->setContactCallbacks(onBeginContact, onEndContact, onSolveContact);

	// 18. Translations, before the first GUI text.
	initStringTables();

	// 19. The login screen, its receiver taking the events.
	initLoginScreen();

	// 20. The play-time receiver, installed only when a game starts.
	PlayReceiver = new CGameEventReceiver();

	// 21. No key is held.
	clearKeyStates();

	// 22-26. Scripts.
	initScripts();

	// 27. The default class exists before any level or package names one.
	if (CObjectManager* objects = CObjectManager::getInstance())
		objects->getObjectClass(ScriptManager, DEFAULT_CLASS_NAME);

	// 28. Frame time starts now, and the engine moves the game's time from
	// here on (advanceFrameClock).
	Device->getTimer()->stop();
	resetFrameTime();
	return true;
}

bool CGameEngine::createFileSystemDevice()
{
	Device = irr::createDevice(
		irr::video::EDT_NULL, irr::core::dimension2du(640, 480), 16, false, false, false, nullptr);
	if (!Device)
		return false;

	irr::io::IFileSystem* fileSystem = Device->getFileSystem();
	irr::io::path directory = toPath(ProgramDirectory);
	fileSystem->flattenFilename(directory, "/");
	ProgramDirectory = ustring16(directory).toWCHAR_s();
	fileSystem->changeWorkingDirectoryTo(directory);
	// The file system takes over the reference, and drops it with the device.
	if (irr::io::IFileArchive* folder = CFolderArchive::open(fileSystem, directory))
		if (!fileSystem->addFileArchive(folder))
			folder->drop();
	return true;
}

void CGameEngine::readSettings()
{
	{
		irr::io::IFileSystem* files = Device->getFileSystem();
		const std::size_t most = Limits.size(EL_SETTINGS_FILE_BYTES);
		CFileBuffer file;
		// A pipe would hold the start until someone writes into it.
		if (!platform::isStreamFile("settings.ini") && file.load(files, "settings.ini", most))
			Settings.parse(file);
		else if (files->existFile("settings.ini"))
		{
			// The defaults alone must not take the place of what the player wrote.
			SettingsRead = false;
			reportRefusal("core",
				"settings.ini is not read: it holds more than " + std::to_string(most >> 10) +
					" KiB or cannot be read as a file. The client starts with the default settings and leaves the "
					"file as it is.");
		}
	}

	CIniSection* font = Settings.getSection("Font");
	CIniSection* language = Settings.getSection("Language");
	CIniSection* window = Settings.getSection("Window");
	setDefault(font, "default", "code2001.ttf");
	setDefaultNumber(font, "default_size", 14);
	setDefault(language, "language", "English");
	setDefault(window, "driver", "opengl");
	setDefaultNumber(window, "height", 600);
	setDefaultNumber(window, "width", 800);
}

void CGameEngine::initSound()
{
	// A manager without a device, which has said once that the game runs
	// without sound, is not kept: every sound asked of it would fail with a
	// line of its own, and its thread would go on for nothing.
	AudioManager = audio::createAudioManager(Limits);
	if (AudioManager && !audio::hasOpenDevice(AudioManager))
	{
		audio::destroyAudioManager(AudioManager);
		AudioManager = nullptr;
	}
	Listener = AudioManager ? AudioManager->getListener() : nullptr;
}

void CGameEngine::initSkin()
{
	// The GUI's fills are drawn after the scene, from what is left of the
	// frame's drawing time, as its texts and images are.
	irr::gui::IGUIEnvironment* gui = Device->getGUIEnvironment();
	irr::scene::ISceneManager* scene = Device->getSceneManager();
	gui::CPricedSkin* skin = new gui::CPricedSkin(
		gui->getSkin(), Device->getVideoDriver(), [scene](irr::u32 rectangles, irr::u64 pixels) {
			CImageBatch* batch = CImageBatch::find(scene);
			return !batch || batch->takeScreenFill(rectangles, pixels);
		});
	gui->setSkin(skin);
	skin->drop();
}

void CGameEngine::initFont()
{
	const CIniSection* settings = Settings.getSection("Font");
	const irr::io::path file = irr::io::path("fonts/") + settings->get("default").toUTF8_s();
	// A negative size is no size; the font refuses 0.
	const irr::s32 size = settings->getNumber("default_size");
	Font = irr::gui::CGUIFreetypeFont::create(Device, file, size > 0 ? static_cast<irr::u32>(size) : 0, Limits);
	// Without it the skin keeps Irrlicht's built-in font: a null font would
	// leave every GUI text undrawn.
	if (Font)
	{
		Device->getGUIEnvironment()->getSkin()->setFont(Font, irr::gui::EGDF_DEFAULT);
		// Texts are drawn after the scene, from what is left of the frame's drawing time.
		irr::scene::ISceneManager* scene = Device->getSceneManager();
		Font->setDrawAllowance([scene](irr::u32 glyphs, irr::u64 pixels) {
			CImageBatch* batch = CImageBatch::find(scene);
			return !batch || batch->takeScreenGlyphs(glyphs, pixels);
		});
	}
}

void CGameEngine::initStringTables()
{
	irr::stringtable::CStringTable::loadDirectory(StringTables, "translations", Device->getFileSystem(), Limits);
	irr::stringtable::CStringTable::setActiveLanguage(StringTables, Settings.getSection("Language")->get("language"));
}

bool CGameEngine::createWindowDevice(const SWindowChoice& choice)
{
	Device = irr::createDevice(choice.driver, choice.size, 32, false, false, choice.vsync, nullptr);
	if (!Device)
		return false;
	// Scripts ask keydown of a held key every frame; a repeat must not read as a release.
	platform::repeatHeldKeysAsPresses(Device->getVideoDriver()->getExposedVideoData());
	if (choice.dx9Replaced)
		reportRefusal("core", "Direct3D 9 is not available on this platform; drawing with OpenGL.");
	if (!choice.changed.empty())
		reportRefusal("core", choice.changed);
	return true;
}

} // namespace orv
