/*
 * Reads a level's object elements. loadObject makes a scene object of the named class and type
 * through the world's object manager. loadSceneObject then reads the children up to the end of the
 * object, sending properties, class attributes, tileset and tile data, scripts and collision to
 * their readers. The object is announced to the world only when its element was read to its end or
 * was empty. Every complaint gets the level file name and the object id through placeOf, warn and
 * isSizeAccepted, and the readers share the stack of files being read, the load limits and the
 * world host.
 */
#include "level/CLevelLoader.h"

#include <cstring>
#include <string>
#include <utility>

#include <IrrlichtDevice.h>

#include "base/Refusal.h"
#include "base/XmlNodes.h"
#include "level/TextLevel.h"
#include "level/TileCode.h"
#include "scene/ContentPath.h"
#include "scene/picture/ImageSizeGuard.h"
#include "script/CScriptModule.h"
#include "world/AttributeXml.h"
#include "world/CObjectClass.h"
#include "world/CObjectManager.h"
#include "world/CSceneObject.h"
#include "world/CTiledSceneObject.h"
#include "world/EngineAttributes.h"
#include "world/IWorldHost.h"

using irr::s32;
using irr::u32;
using irr::core::ustring16;

namespace orv {

namespace {

const char* const SCRIPT_SECTION = "main";

// Any other type text, including a missing one, falls back to ESOT_DEFAULT rather than failing.
ESceneObjectType objectTypeOf(const char* text)
{
	if (std::strcmp(text, "static") == 0)
		return ESOT_STATIC;
	if (std::strcmp(text, "animated") == 0)
		return ESOT_ANIMATED;
	if (std::strcmp(text, "tiled") == 0)
		return ESOT_TILED;
	return ESOT_DEFAULT;
}

//! The engine attribute a property name addresses; -1 for any other name.
s32 propertyId(const char* name)
{
	static const struct
	{
		const char* name;
		s32 id;
	} properties[] = {{"x", EP_X}, {"y", EP_Y}, {"z", EP_Z}, {"direction", EP_DIRECTION}, {"image", EP_IMAGE}};
	for (const auto& property : properties)
		if (std::strcmp(name, property.name) == 0)
			return property.id;
	return -1;
}

bool isSpace(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Removes spaces, tabs, CR and LF anywhere in the text, so tile code may be wrapped over lines;
// for example "ab cd\n" becomes "abcd".
std::string withoutSpaces(const char* text)
{
	std::string kept;
	kept.reserve(std::strlen(text));
	for (const char* p = text; *p; ++p)
		if (!isSpace(*p))
			kept += *p;
	return kept;
}

// Only the two ends are trimmed; whitespace inside the text is kept.
std::string trimmed(const char* text)
{
	const char* begin = text;
	const char* end = text + std::strlen(text);
	while (begin < end && isSpace(*begin))
		++begin;
	while (end > begin && isSpace(end[-1]))
		--end;
	return std::string(begin, end);
}

//! Holds the object for as long as the loader works on it: the scripts it
//! runs may remove it from the object manager.
class CHeldObject
{
public:
	// grab and drop are paired over the holder's lifetime, and copying is deleted so the reference
	// is released exactly once.
	explicit CHeldObject(CSceneObject* object) : Object(object) { Object->grab(); }
	~CHeldObject() { Object->drop(); }
	CHeldObject(const CHeldObject&) = delete;
	CHeldObject& operator=(const CHeldObject&) = delete;

private:
	CSceneObject* Object;
};

} // namespace

std::string CLevelLoader::placeOf(const CSceneObject& object) const
{
	// With no file on the reading stack the name part is empty, giving "Level , object (5)".
	const std::string file = Reading.empty() ? std::string() : Reading.back().name;
	return "Level " + file + ", object (" + std::to_string(object.getId()) + ")";
}

void CLevelLoader::warn(const CSceneObject& object, const std::string& message) const
{
	reportRefusal("level", placeOf(object) + ": " + message);
}

bool CLevelLoader::isSizeAccepted(const CSceneObject& object, const char* what, s32 width, s32 height, irr::u64 largest,
	const char* unit, const char* ignored) const
{
	// Both sides must lie within 1 to largest. The casts happen only after the > 0 tests, so a
	// negative size never becomes a huge unsigned value. For example, width 0 and height 16 with
	// largest 1024 gives "a tile size of 0 x 16 pixels is refused (1 to 1024); the tileset is
	// ignored."
	if (width > 0 && static_cast<irr::u64>(width) <= largest && height > 0 && static_cast<irr::u64>(height) <= largest)
		return true;
	warn(object,
		std::string("a ") + what + " size of " + std::to_string(width) + " x " + std::to_string(height) + " " + unit +
			" is refused (1 to " + std::to_string(largest) + "); the " + ignored + " is ignored.");
	return false;
}

void CLevelLoader::loadObject(Reader& reader)
{
	const u32 start = now();
	const std::string typeText = attributeText(reader, "type");
	const std::string classText = attributeText(reader, "class");
	// Read before anything moves the reader on: an empty element has no children and no end tag to
	// wait for.
	const bool empty = reader.isEmptyElement();
	const ustring16 className(classText);

	CObjectManager* objects = World->getObjects();
	CSceneObject* object = nullptr;
	if (objects)
	{
		// A class named for the first time is made here, with the world's script host.
		objects->getObjectClass(World->getScriptManager(), className);
		const u32 id = objects->getNextFreeId();
		// An id of 0 means there is no free id, so no object is made.
		if (id != 0)
			object = objects->createSceneObject(id, objectTypeOf(typeText.c_str()), className);
	}

	if (object)
	{
		// Keeps the object alive until this block ends, even if a script run while loading removes
		// it from the manager.
		CHeldObject held(object);
		// An object written as an empty element joins the scene like any other.
		const bool complete = empty || loadSceneObject(reader, *object);
		// When the reader ran out before the end of the object, the object is not passed to
		// objectLoaded.
		if (complete)
			World->objectLoaded(object);
	}
	else
	{
		reportRefusal("level",
			"Level " + Reading.back().name + ": an object of class (" + classText +
				") could not be made; it is skipped.");
		// Reads past the children of the object that could not be made, so they are not taken as
		// level elements. An empty element has no children to skip.
		if (!empty)
			while (reader.read() && !isElementEnd(reader, "object"))
			{
			}
	}

	// Logged whether the object was made or skipped.
	log("level", "Loaded " + typeText + " object (" + classText + ") in " + std::to_string(now() - start) + "ms.",
		irr::ELL_INFORMATION);
}

// Returns true at the end of the object and false when the reader ends first. Tileset and tiledata
// are used only by tiled objects; for any other object they are passed over without a warning.
bool CLevelLoader::loadSceneObject(Reader& reader, CSceneObject& object)
{
	CTiledSceneObject* tiled = object.getType() == ESOT_TILED ? static_cast<CTiledSceneObject*>(&object) : nullptr;
	while (reader.read())
	{
		if (isElementEnd(reader, "object"))
			return true;
		if (reader.getNodeType() != irr::io::EXN_ELEMENT)
			continue;
		const char* name = reader.getNodeName();
		if (!isKnownElement(name, {"property", "attribute", "tileset", "tiledata", "script", "collision"}))
			continue;
		if (std::strcmp(name, "property") == 0)
		{
			loadProperty(reader, object);
		}
		else if (std::strcmp(name, "attribute") == 0)
		{
			loadAttribute(reader, object);
		}
		else if (std::strcmp(name, "tileset") == 0)
		{
			if (tiled)
				loadTileset(reader, *tiled);
		}
		else if (std::strcmp(name, "tiledata") == 0)
		{
			if (!tiled)
				continue;
			std::string text;
			// A tiledata element with content holds inline tile code. An empty one names a text
			// level file, which is read within EL_TEXT_LEVEL_FILE_BYTES.
			if (!reader.isEmptyElement())
				loadTileData(reader, *tiled);
			else if (readObjectFile(
						 ustring16(attributeText(reader, "file")), text, Limits.size(EL_TEXT_LEVEL_FILE_BYTES)))
				loadTextLevel(*tiled, text);
		}
		else if (std::strcmp(name, "script") == 0)
		{
			script::CScriptModule* module = object.getModule();
			// A load finds the callbacks of its code: an object may give code
			// thousands of times, and a refused one changes nothing.
			if (reader.isEmptyElement())
				loadScriptFile(object, ustring16(attributeText(reader, "file")), module);
			else
				loadScript(reader, object, module);
		}
		else if (std::strcmp(name, "collision") == 0)
		{
			const char* type = attributeText(reader, "type");
			EBodyType bodyType = EBT_STATIC;
			// Any type other than kinematic or dynamic, including a missing one, gives a static
			// body.
			if (std::strcmp(type, "kinematic") == 0)
				bodyType = EBT_KINETIC;
			else if (std::strcmp(type, "dynamic") == 0)
				bodyType = EBT_DYNAMIC;
			// The shapes join the body while it is static and it takes its
			// type once they are all there: a dynamic body works out its
			// mass anew over all its shapes each time one joins.
			if (!reader.isEmptyElement())
			{
				object.Physics.setType(EBT_STATIC);
				loadCollision(reader, object);
			}
			// Applied even for an empty collision element, so a bodiless dynamic declaration still
			// sets the body type.
			object.Physics.setType(bodyType);
		}
	}
	return false;
}

void CLevelLoader::loadProperty(Reader& reader, CSceneObject& object)
{
	const s32 id = propertyId(attributeText(reader, "name"));
	if (id < 0)
		return;
	if (SAttribute* attribute = object.getEngineAttribute(id))
		setValueFromXml(*attribute, reader);
	// Marked whatever the type: the first synchronisation then looks at it.
	object.markEngineAttributeChanged(id);
}

void CLevelLoader::loadAttribute(Reader& reader, CSceneObject& object)
{
	// A class attribute is looked up by name, or added when it is new. When getOrAdd returns null
	// the element is ignored.
	SAttribute* attribute = object.getClassAttributes().getOrAdd(ustring16(attributeText(reader, "name")), -1);
	if (!attribute)
		return;
	setValueFromXml(*attribute, reader);
	object.markClassAttributeChanged(attribute->id);
}

void CLevelLoader::loadTileset(Reader& reader, CTiledSceneObject& object)
{
	const s32 width = reader.getAttributeValueAsInt("tile_w");
	const s32 height = reader.getAttributeValueAsInt("tile_h");
	// The size is checked before anything is set, so a refused tileset leaves both the tile size
	// and the image as they were.
	if (!isSizeAccepted(object, "tile", width, height, Limits[EL_TILE_PIXELS], "pixels", "tileset"))
		return;
	object.setTileSize(static_cast<u32>(width), static_cast<u32>(height));
	object.setTileset(ustring16(attributeText(reader, "file")));
}

void CLevelLoader::loadTileData(Reader& reader, CTiledSceneObject& object)
{
	const s32 width = reader.getAttributeValueAsInt("width");
	const s32 height = reader.getAttributeValueAsInt("height");
	if (!isSizeAccepted(object, "map", width, height, Limits[EL_MAP_TILES], "tiles", "tile data"))
		return;
	bool warned = false;
	while (reader.read())
	{
		if (isElementEnd(reader, "tiledata"))
			return;
		const irr::io::EXML_NODE type = reader.getNodeType();
		if (type != irr::io::EXN_TEXT && type != irr::io::EXN_CDATA)
			continue;
		// Each text or CDATA node is read as a whole map, with its whitespace removed first.
		// appendTileCode is given half the length, so two characters make one tile.
		const std::string code = withoutSpaces(reader.getNodeData());
		// Code of another length leaves the map as it was.
		if (!isTileByteCountValid(code.size(), static_cast<u32>(width), static_cast<u32>(height)))
			return;
		std::vector<irr::u8> tiles;
		tiles.reserve(code.size());
		const bool known = appendTileCode(code.data(), code.size() / 2, tiles);
		// When setTiles refuses the bytes, the map size is left unchanged as well.
		if (!object.setTiles(std::move(tiles)))
			return;
		object.setMapSize(static_cast<u32>(width), static_cast<u32>(height));
		// warned limits this warning to one per tiledata element, even when several text nodes are
		// read.
		if (!known && !warned)
		{
			warn(object, "the tile data holds characters outside the tile code; they read as 0.");
			warned = true;
		}
	}
}

void CLevelLoader::loadScript(Reader& reader, CSceneObject& object, script::CScriptModule* module)
{
	// Every CDATA section up to the end of script is loaded as its own piece of code in the "main"
	// section, named after the current level file. Without a module the sections are read and
	// dropped.
	while (reader.read())
	{
		if (isElementEnd(reader, "script"))
			return;
		// Code as plain text is not taken: only CDATA keeps it as written.
		if (reader.getNodeType() == irr::io::EXN_CDATA && module)
			World->loadObjectScript(
				object, ustring16(trimmed(reader.getNodeData())), SCRIPT_SECTION, Reading.back().name);
	}
}

void CLevelLoader::loadScriptFile(CSceneObject& object, const ustring16& path, script::CScriptModule* module)
{
	std::string code;
	// Returns before touching the file when the object has no module.
	if (!module)
		return;
	const std::string name = path.toUTF8_std();
	// Code past what one module may be could never build.
	const std::size_t largest = Limits.size(EL_SCRIPT_SOURCE_BYTES);
	if (!readObjectFile(path, code, largest))
		return warnOncePerLoad("script file " + name,
			placeOf(object) + ": the script file " + name + " could not be read (missing, empty or over " +
				std::to_string(largest >> 10) + " KiB); the object has no code from it.");
	World->loadObjectScript(object, ustring16(code), SCRIPT_SECTION, name);
}

} // namespace orv
