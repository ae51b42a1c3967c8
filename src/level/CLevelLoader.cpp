#include "level/CLevelLoader.h"

#include <algorithm>
#include <new>
#include <string>

#include <IFileSystem.h>
#include <IReadFile.h>
#include <ITimer.h>
#include <IrrlichtDevice.h>

#include "base/Bound.h"
#include "base/Log.h"
#include "base/Refusal.h"
#include "base/WholeFile.h"
#include "base/XmlReader.h"
#include "script/ScriptBuildGroup.h"
#include "base/XmlNodes.h"
#include "level/BoundedReader.h"
#include "scene/ContentPath.h"
#include "world/IWorldHost.h"

namespace orv {

namespace {

CLevelLoader* levelLoaderInstance = nullptr;

} // namespace

CLevelLoader::CLevelLoader(const SClientLimits& limits) : Limits(limits)
{
}

CLevelLoader* CLevelLoader::getInstance()
{
	if (!levelLoaderInstance)
		levelLoaderInstance = new (std::nothrow) CLevelLoader();
	return levelLoaderInstance;
}

CLevelLoader* CLevelLoader::createInstance(const SClientLimits& limits)
{
	destroyInstance();
	levelLoaderInstance = new (std::nothrow) CLevelLoader(limits);
	return levelLoaderInstance;
}

CLevelLoader* CLevelLoader::peekInstance()
{
	return levelLoaderInstance;
}

void CLevelLoader::destroyInstance()
{
	delete levelLoaderInstance;
	levelLoaderInstance = nullptr;
}

void CLevelLoader::log(const char* channel, const std::string& message, irr::ELOG_LEVEL level) const
{
	logLine(device ? device->getLogger() : nullptr, channel, message.c_str(), level);
}

irr::u32 CLevelLoader::now() const
{
	return device && device->getTimer() ? device->getTimer()->getRealTime() : 0;
}

CLevelLoader::~CLevelLoader()
{
	abandon();
}

void CLevelLoader::loadLevel(irr::IrrlichtDevice* levelDevice, IWorldHost& world, const irr::core::ustring16& path)
{
	// A load that stopped for a later frame is not joined from outside it.
	if (isWaiting())
		return;
	// Inside a load (an include, or a level a script loads while one is
	// read) the level joins it: read at once, in full as far as the world
	// admits, and the rest next in a later frame, before what follows it.
	const bool outermost = Reading.empty();
	if (outermost)
	{
		device = levelDevice;
		World = &world;
	}
	if (!device || !device->getFileSystem())
		return;
	const irr::u32 start = now();
	const std::string name = path.toUTF8_std();
	irr::io::IFileSystem* fileSystem = device->getFileSystem();

	const irr::io::path resolved = resolveContentPath(fileSystem, path);
	irr::io::path fullPath = fileSystem->getAbsolutePath(resolved);
	fileSystem->flattenFilename(fullPath);
	if (!admitLevel(fullPath, name))
		return;
	Reader* reader = openLevel(resolved, name);
	if (!reader)
		return;

	if (!outermost)
		++IncludedLevels;
	SOpenLevel level;
	level.fullPath = fullPath;
	level.name = name;
	level.reader = reader;
	level.start = start;
	Reading.push_back(std::move(level));
	if (!outermost)
		return readTo(Reading.size() - 1);
	// The code this load builds, its includes' and the levels its scripts
	// load included, shares one budget, in the frames it goes on in too.
	const script::CScriptBuildGroup builds;
	Builds = script::CScriptBuildGroup::open();
	readOn();
}

void CLevelLoader::resume()
{
	if (!isWaiting())
		return;
	const script::CScriptBuildGroup builds(Builds);
	readOn();
}

void CLevelLoader::abandon()
{
	for (SOpenLevel& level : Reading)
		level.reader->drop();
	Reading.clear();
	Builds.reset();
}

void CLevelLoader::readTo(std::size_t depth)
{
	while (Reading.size() > depth && readStep())
	{
	}
}

void CLevelLoader::readOn()
{
	Active = true;
	readTo(0);
	Active = false;
	if (Reading.empty())
		Builds.reset();
}

bool CLevelLoader::readStep()
{
	// Each object, and each node around the objects, is a unit of the
	// frame's work: past the budget the load stops here and goes on in a
	// later frame.
	if (!World->mayReadObject())
		return false;
	SOpenLevel& level = Reading.back();
	Reader& reader = *level.reader;
	if (level.cut)
		return finishLevel();
	if (level.inSceneObjects)
	{
		if (!reader.read())
			return finishLevel();
		if (reader.getNodeType() == irr::io::EXN_ELEMENT && !isKnownElement(reader.getNodeName(), {"object"}))
			return true;
		if (isElement(reader, "object"))
		{
			const std::size_t at = Reading.size() - 1;
			CBoundedReader objectReader(reader, Limits[EL_LEVEL_OBJECT_NODES]);
			loadObject(objectReader);
			if (objectReader.cut())
			{
				// Indexed: the object's scripts may have loaded levels, which
				// are read first.
				Reading[at].cut = true;
				reportRefusal("level",
					"Level " + Reading[at].name + ": an object has more than " +
						std::to_string(Limits[EL_LEVEL_OBJECT_NODES]) +
						" elements and texts inside it; it is left unfinished and the rest of the file is not read.");
			}
		}
		else if (isElementEnd(reader, "sceneobjects"))
			level.inSceneObjects = false;
		return true;
	}
	if (!level.versionKnown || !reader.read())
		return finishLevel();
	if (reader.getNodeType() != irr::io::EXN_ELEMENT)
		return true;
	if (!isKnownElement(reader.getNodeName(), {"orvlevel", "sceneobjects", "include"}))
		return true;
	level.levelElements = true;
	if (isElement(reader, "orvlevel"))
	{
		level.versionKnown = reader.getAttributeValueAsInt("version") == 1;
	}
	else if (isElement(reader, "sceneobjects"))
	{
		// An empty element has no end tag to stop at.
		level.inSceneObjects = !reader.isEmptyElement();
	}
	else if (isElement(reader, "include"))
	{
		const char* included = attributeText(reader, "file");
		// Relative to the working directory, like every content path.
		if (included[0] != 0)
			loadLevel(device, *World, irr::core::ustring16(included));
	}
	return true;
}

bool CLevelLoader::finishLevel()
{
	// A text level or any other file reads as XML without an element: it
	// would load in 0 ms and make nothing, and nothing would say why.
	if (!Reading.back().levelElements)
		warnOncePerLoad("not a level",
			"Level " + Reading.back().name +
				" is not an XML level: it has no <orvlevel> element, and nothing of it is made.");
	SOpenLevel level = std::move(Reading.back());
	Reading.pop_back();
	level.reader->drop();
	if (!level.versionKnown)
		log("level", "Level " + level.name + " is of an unknown version.", irr::ELL_INFORMATION);
	else
		log("level", "Level " + level.name + " loaded in " + std::to_string(now() - level.start) + "ms.",
			irr::ELL_INFORMATION);
	return true;
}

bool CLevelLoader::admitLevel(const irr::io::path& fullPath, const std::string& name)
{
	// A level that includes itself, or loads itself from a script while it
	// is read, would read on until the stack ran out.
	const bool beingRead = std::any_of(
		Reading.begin(), Reading.end(), [&](const SOpenLevel& open) { return open.fullPath == fullPath; });
	if (beingRead)
	{
		reportRefusal("level", "Level " + name + " is already being read; it is not read again inside itself.");
		return false;
	}
	const irr::u64 nesting = Limits[EL_LEVEL_NESTING];
	if (!fitsWithin(Reading.size(), 1, nesting))
	{
		reportRefusal("level",
			"Level " + name + " is not read: levels are read at most " + std::to_string(nesting) +
				" inside one another.");
		return false;
	}
	if (Reading.empty())
	{
		IncludedLevels = 0;
		IncludesRefused = false;
		LevelBytesRead = 0;
		BytesRefused = false;
		MissingFiles.clear();
		Warned.clear();
		WarningsCut = false;
		return true;
	}
	const irr::u64 includes = Limits[EL_LEVEL_INCLUDES];
	if (fitsWithin(IncludedLevels, 1, includes))
		return true;
	if (!IncludesRefused)
	{
		IncludesRefused = true;
		reportRefusal("level",
			"Level " + name + " is not read: one level reads at most " + std::to_string(includes) +
				" others inside it.");
	}
	return false;
}

CLevelLoader::Reader* CLevelLoader::openLevel(const irr::io::path& resolved, const std::string& name)
{
	// Opening a packed file unpacks it whole: past the bound none is opened.
	if (BytesRefused)
		return nullptr;
	irr::io::IFileSystem* fileSystem = device->getFileSystem();
	irr::io::IReadFile* file = fileSystem->createAndOpenFile(resolved);
	if (file && !takeLoadBytes(file, "Level " + name + " is not read"))
	{
		file->drop();
		return nullptr;
	}
	Reader* reader = file ? createXmlReader(fileSystem, file, Limits) : nullptr;
	if (file)
		file->drop();
	if (!reader)
		log("level", "Failed to open level for loading: " + name, irr::ELL_INFORMATION);
	return reader;
}

bool CLevelLoader::takeLoadBytes(irr::io::IReadFile* file, const std::string& refused)
{
	return takeLoadBytes(readingCost(file, Limits), refused);
}

bool CLevelLoader::takeLoadBytes(irr::u64 bytes, const std::string& refused)
{
	const irr::u64 bytesPerLoad = Limits[EL_LEVEL_BYTES_PER_LOAD];
	if (fitsWithin(LevelBytesRead, bytes, bytesPerLoad))
	{
		LevelBytesRead += bytes;
		return true;
	}
	BytesRefused = true;
	reportRefusal("level",
		refused + ": one level reads at most " + std::to_string(bytesPerLoad >> 20) +
			" MiB of level files, those inside it and the files its objects name included.");
	return false;
}

bool CLevelLoader::readObjectFile(const irr::core::ustring16& path, std::string& bytes, std::size_t largest)
{
	bytes.clear();
	// A longer name names no file; one found missing is not looked for again.
	if (BytesRefused || path.size_raw() > Limits[EL_CONTENT_NAME_CHARACTERS] ||
		MissingFiles.count(std::u16string(path.toUTF16_std())))
		return false;
	// Looking for a file costs its opening whether it is there or not.
	const std::string refused = "The file " + path.toUTF8_std() + " is not read";
	const irr::u64 opening = Limits[EL_LOAD_FILE_OPEN_BYTES];
	if (!takeLoadBytes(opening, refused))
		return false;
	irr::io::IReadFile* file = openContentFile(device->getFileSystem(), path);
	if (!file)
	{
		MissingFiles.insert(std::u16string(path.toUTF16_std()));
		return false;
	}
	const irr::u64 size = reportedBytes(file);
	const bool read = (size <= opening || takeLoadBytes(size - opening, refused)) &&
		readWholeFile(file, largest, bytes) == EWFR_WHOLE && !bytes.empty();
	file->drop();
	if (!read)
		bytes.clear();
	return read;
}

} // namespace orv
