#pragma once

// Levels: XML files with the root "orvlevel" that list scene objects with
// their attributes, tile maps, scripts and collision shapes. The loader reads
// a file in one flat pass, makes its classes and objects in the world it is
// handed and gives every finished object back to that world. The world
// admits each object as a unit of its frame: a load it stops goes on where
// it stopped, its files kept open, when the world resumes it.

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <ILogger.h>
#include <IXMLReader.h>
#include <irrTypes.h>
#include <path.h>
#include <vector2d.h>

#include "base/ClientLimits.h"
#include "base/ustring16.h"

class b2Shape;

namespace irr {
class IrrlichtDevice;
namespace io {
class IReadFile;
}
} // namespace irr

namespace orv {

class CSceneObject;
class CTiledSceneObject;
class IWorldHost;
namespace script {
class CScriptModule;
struct SBuildGroupState;
} // namespace script

//! The level loader: a process singleton made on first use and freed only
//! by the program's teardown.
class CLevelLoader
{
public:
	//! A loader within the limits: how deep and how much one load reads
	//! (EL_LEVEL_NESTING, EL_LEVEL_INCLUDES, EL_LEVEL_BYTES_PER_LOAD), the
	//! sizes of maps and tiles, the files it reads and the names it warns of.
	explicit CLevelLoader(const SClientLimits& limits = SClientLimits());
	~CLevelLoader();
	CLevelLoader(const CLevelLoader&) = delete;
	CLevelLoader& operator=(const CLevelLoader&) = delete;

	//! Set by each load: its file system, timer and logger. Not owned.
	irr::IrrlichtDevice* device = nullptr;

	//! Reads the level file (a content path) and makes its classes and
	//! objects in the world, an "include" reading the named level at that
	//! point. A class the level names for the first time is made with the
	//! world's script host; each object is given to the world at its end tag
	//! (after its children), to join the scene. A file that does not open,
	//! or one already being read, or one past the bounds of one load, makes
	//! nothing; a file that stops early keeps what it made.
	//! Each object is a unit the world admits (IWorldHost::mayReadObject):
	//! once it admits none, the load stops before the next object and waits
	//! for resume(), its files kept open; nothing else is loaded meanwhile.
	void loadLevel(irr::IrrlichtDevice* levelDevice, IWorldHost& world, const irr::core::ustring16& path);
	//! A load stopped before its end waits to go on.
	bool isWaiting() const { return !Active && !Reading.empty(); }
	//! A load is reading now (a level a script loads meanwhile joins it).
	bool isReading() const { return Active; }
	//! Reads on from where the waiting load stopped, as far as the world admits.
	void resume();
	//! The waiting load ends where it stopped (a session or the program ends).
	void abandon();

	//! The record, made on first use with the ledger's limits.
	static CLevelLoader* getInstance();
	//! A new record within the limits, in place of any before it.
	static CLevelLoader* createInstance(const SClientLimits& limits);
	//! The record when it exists; never makes one.
	static CLevelLoader* peekInstance();
	//! Frees the record; the pointer becomes null.
	static void destroyInstance();

private:
	typedef irr::io::IXMLReaderUTF8 Reader;

	//! A level file being read; each include stacks one more.
	struct SOpenLevel
	{
		irr::io::path fullPath; // resolved and absolute: what tells two files apart
		std::string name;       // as the level or the script wrote it, for messages
		// Unknown element names this file has had: found again without
		// making a string, as a file of a million of them would.
		std::set<std::string, std::less<>> unknownElements;
		Reader* reader = nullptr; // held
		irr::u32 start = 0;
		bool inSceneObjects = false;
		bool versionKnown = true;
		bool levelElements = false;
		//! An object past EL_LEVEL_OBJECT_NODES ended the file's reading.
		bool cut = false;
	};

	//! Whether the file may be read now: not being read already, and within
	//! the bounds of nesting and of the load's includes. A load that begins
	//! with an empty stack starts its counts afresh.
	bool admitLevel(const irr::io::path& fullPath, const std::string& name);
	//! The file's reader, its bytes counted against the load's; null, said
	//! where it is refused or cannot be opened.
	Reader* openLevel(const irr::io::path& resolved, const std::string& name);
	//! Counts the open file's bytes against what one load reads; false, said
	//! once with `refused`, when they would pass it: no file of the load is
	//! opened after, for opening a packed one unpacks it whole.
	bool takeLoadBytes(irr::io::IReadFile* file, const std::string& refused);
	//! The same for work counted as bytes read.
	bool takeLoadBytes(irr::u64 bytes, const std::string& refused);
	//! A file an object names (its code, its map) read whole, within
	//! `largest` bytes and the load's bytes: an object may name one file
	//! thousands of times.
	bool readObjectFile(const irr::core::ustring16& path, std::string& bytes, std::size_t largest);
	//! Reads the open files, the last opened first, until all are read or
	//! the world admits no further object.
	void readOn();
	//! Reads until only `depth` files are open, or the world admits no further object.
	void readTo(std::size_t depth);
	//! One node of the last open file; false when the world admits no
	//! further object.
	bool readStep();
	//! The last open file is read: closed, its line logged, and a warning
	//! when it had no element a level has.
	bool finishLevel();

	// The elements, each read from its start node up to its end tag. A
	// reader that runs out first ends them all.
	void loadObject(Reader& reader);
	//! True when the object's end tag was reached.
	bool loadSceneObject(Reader& reader, CSceneObject& object);
	void loadProperty(Reader& reader, CSceneObject& object);
	void loadAttribute(Reader& reader, CSceneObject& object);
	void loadTileset(Reader& reader, CTiledSceneObject& object);
	void loadTileData(Reader& reader, CTiledSceneObject& object);
	void loadScript(Reader& reader, CSceneObject& object, script::CScriptModule* module);
	void loadScriptFile(CSceneObject& object, const irr::core::ustring16& path, script::CScriptModule* module);
	void loadCollision(Reader& reader, CSceneObject& object);
	void loadBlockingTiles(Reader& reader, CSceneObject& object);
	std::vector<irr::core::vector2df> loadPolygon(Reader& reader);
	void addFixture(CSceneObject& object, const b2Shape& shape) const;

	//! Both sizes from 1 to the largest; otherwise a warning that the element is ignored.
	bool isSizeAccepted(const CSceneObject& object, const char* what, irr::s32 width, irr::s32 height, irr::u64 largest,
		const char* unit, const char* ignored) const;

	void log(const char* channel, const std::string& message, irr::ELOG_LEVEL level) const;
	//! "Level x.xml, object (5)": the file being read and the object.
	std::string placeOf(const CSceneObject& object) const;
	//! A warning on "level" that names the file being read and the object.
	void warn(const CSceneObject& object, const std::string& message) const;
	//! True when the element is one of `known`; otherwise a warning that it
	//! is ignored, once per name and file in one load.
	bool isKnownElement(const char* name, std::initializer_list<const char*> known);
	//! The warning, unless this load gave its key already or named
	//! EL_LEVEL_NAMED_WARNINGS things (which it says once).
	void warnOncePerLoad(const std::string& key, const std::string& line);
	irr::u32 now() const;

	const SClientLimits Limits;
	//! Set by each load, as the device is.
	IWorldHost* World = nullptr;
	std::vector<SOpenLevel> Reading;
	//! Reading now, rather than waiting for a later frame.
	bool Active = false;
	//! The build budget of the load, kept while it waits.
	std::shared_ptr<script::SBuildGroupState> Builds;
	//! Of the load that began with an empty stack: files and bytes read
	//! inside it so far, and whether each bound has been said; once the
	//! bytes are, no further file is opened.
	irr::u64 IncludedLevels = 0;
	bool IncludesRefused = false;
	irr::u64 LevelBytesRead = 0;
	// Files an object named that the load found missing: each search walks the disk.
	std::set<std::u16string> MissingFiles;
	bool BytesRefused = false;
	//! Of the same load: what warnOncePerLoad said, and whether it stopped.
	std::set<std::string> Warned;
	bool WarningsCut = false;
};

} // namespace orv
