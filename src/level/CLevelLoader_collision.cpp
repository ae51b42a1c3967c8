/*
 * Reads a level object's collision element and turns each circle, box, polygon and edge child into
 * a Box2D shape. Each shape goes through a fit function and is added to the object's body with the
 * level material only when the fit is exact; any other shape is skipped with a warning that names
 * the object. A blocking_tiles child instead passes the tiled object's map and a file reader to
 * buildBlockingTiles. loadCollision reads until the matching end tag, so the reader must sit just
 * inside a non-empty collision element; loadPolygon does the same for a polygon's vertex children.
 */
#include "level/CLevelLoader.h"

#include <cstring>
#include <string>

#include <IrrlichtDevice.h>
#include <box2d/box2d.h>

#include "base/Refusal.h"
#include "level/BlockingTiles.h"
#include "level/LevelShapes.h"
#include "base/XmlNodes.h"
#include "level/LevelVector.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"
#include "world/CTiledSceneObject.h"
#include "world/IWorldHost.h"
#include "world/PhysicsGuard.h"

using irr::f32;
using irr::core::vector2df;

namespace orv {

namespace {

// Every shape a level adds is made of this; scripts' shapes have more friction.
const f32 LEVEL_SHAPE_DENSITY = 1.0f;
const f32 LEVEL_SHAPE_FRICTION = 0.2f;
const f32 LEVEL_SHAPE_RESTITUTION = 0.0f;

// Copies X and Y unchanged; no scale into physics units is applied here.
b2Vec2 toB2(const vector2df& v)
{
	return b2Vec2(v.X, v.Y);
}

// The flag is passed through to parseVector2df; the box passes true when it reads its radius
// attribute.
vector2df vectorOf(const irr::io::IXMLReaderUTF8& reader, const char* name, bool copyXIntoZeroY = false)
{
	return parseVector2df(attributeText(reader, name), copyXIntoZeroY);
}

} // namespace

// Every level shape goes through here with density 1, friction 0.2 and no restitution. The
// object's place text is passed so that a refusal by the shape bounds names the level file and the
// object id.
void CLevelLoader::addFixture(CSceneObject& object, const b2Shape& shape) const
{
	addLevelShape(object, shape, LEVEL_SHAPE_DENSITY, LEVEL_SHAPE_FRICTION, LEVEL_SHAPE_RESTITUTION, placeOf(object));
}

// Returns at the matching end of collision, or when the reader runs out. Non-element nodes are
// ignored, and unknown child elements are warned about through isKnownElement and skipped.
void CLevelLoader::loadCollision(Reader& reader, CSceneObject& object)
{
	while (reader.read())
	{
		if (isElementEnd(reader, "collision"))
			return;
		if (reader.getNodeType() != irr::io::EXN_ELEMENT)
			continue;
		const char* name = reader.getNodeName();
		if (!isKnownElement(name, {"circle", "box", "polygon", "edge", "blocking_tiles"}))
			continue;
		if (std::strcmp(name, "circle") == 0)
		{
			b2CircleShape circle;
			// Only an ESF_EXACT fit is added. Any other result, for example a radius of 0 or a
			// non-finite center, ends in a warning and the shape is dropped.
			if (fitContentCircle(circle, reader.getAttributeValueAsFloat("radius"), toB2(vectorOf(reader, "center"))) ==
				ESF_EXACT)
				addFixture(object, circle);
			else
				warn(object, "a circle is skipped: its radius must be above 0 and its values finite and in range.");
		}
		else if (std::strcmp(name, "box") == 0)
		{
			// The half-extents come from the radius attribute; the center and angle then place the
			// box within the object.
			const vector2df halfExtents = vectorOf(reader, "radius", true);
			b2PolygonShape box;
			if (fitContentBox(box, halfExtents.X, halfExtents.Y, toB2(vectorOf(reader, "center")),
					reader.getAttributeValueAsFloat("angle")) == ESF_EXACT)
				addFixture(object, box);
			else
				warn(object, "a box is skipped: its half-extents must be above 0 and its values finite and in range.");
		}
		else if (std::strcmp(name, "polygon") == 0)
		{
			// An empty element is a polygon without vertices; it must not
			// take the elements after it for its own.
			std::vector<vector2df> vertices;
			if (!reader.isEmptyElement())
				vertices = loadPolygon(reader);
			// An empty or too-long list still reaches fitContentPolygon, which refuses it, so the
			// warning reports the count actually read, for example "a polygon of 2 vertices".
			std::vector<b2Vec2> points;
			points.reserve(vertices.size());
			for (const vector2df& v : vertices)
				points.push_back(toB2(v));
			b2PolygonShape polygon;
			if (fitContentPolygon(polygon, points.data(), static_cast<irr::u32>(points.size())) == ESF_EXACT)
				addFixture(object, polygon);
			else
				warn(object,
					"a polygon of " + std::to_string(points.size()) +
						" vertices is skipped: it needs 3 to 8 vertices, finite and in range, that enclose an area.");
		}
		else if (std::strcmp(name, "edge") == 0)
		{
			// An attribute counts as given when its text is non-empty. Both before and after are
			// parsed either way, but they are passed only when ghosts is true.
			const bool ghosts = attributeText(reader, "v0")[0] != 0 && attributeText(reader, "v3")[0] != 0;
			const b2Vec2 before = toB2(vectorOf(reader, "v0"));
			const b2Vec2 after = toB2(vectorOf(reader, "v3"));
			// Two-sided either way: stored levels were made for edges that
			// collide from both sides. The ghosts are kept only as a pair.
			b2EdgeShape edge;
			if (fitEdge(edge, toB2(vectorOf(reader, "v1")), toB2(vectorOf(reader, "v2")), ghosts ? &before : nullptr,
					ghosts ? &after : nullptr) == ESF_EXACT)
				addFixture(object, edge);
			else
				warn(object, "an edge is skipped: its vertices must be finite, in range and apart.");
		}
		else if (std::strcmp(name, "blocking_tiles") == 0)
		{
			// This runs whatever the body type; loadBlockingTiles itself ignores objects that are
			// not tiled.
			loadBlockingTiles(reader, object);
		}
	}
}

// Collects vertex values until the polygon ends. The start of another polygon also stops the loop,
// so a missing end tag cannot make one polygon take the next one's vertices. Elements other than
// vertex are warned about and skipped.
std::vector<vector2df> CLevelLoader::loadPolygon(Reader& reader)
{
	std::vector<vector2df> vertices;
	while (reader.read())
	{
		if (isElement(reader, "polygon") || isElementEnd(reader, "polygon"))
			break;
		if (reader.getNodeType() == irr::io::EXN_ELEMENT && !isKnownElement(reader.getNodeName(), {"vertex"}))
			continue;
		if (isElement(reader, "vertex"))
			vertices.push_back(vectorOf(reader, "value"));
	}
	return vertices;
}

void CLevelLoader::loadBlockingTiles(Reader& reader, CSceneObject& object)
{
	// Does nothing for non-tiled objects. A tiled object with no tiles, or with 0 columns or rows,
	// is refused with a report before anything is built.
	if (object.getType() != ESOT_TILED)
		return;
	CTiledSceneObject& tiled = static_cast<CTiledSceneObject&>(object);
	if (tiled.getTiles().empty())
		return reportRefusal("xml", "Error loading blocking_tiles: Scene object has no tile data.");
	if (tiled.getColumns() == 0 || tiled.getRows() == 0)
		return reportRefusal("xml", "Error loading blocking_tiles: Tile dimension has a value of 0.");
	CPhysicsManager* physics = World->getPhysics();
	const irr::core::ustring16 path(attributeText(reader, "file"));
	// Widened to 64 bits before multiplying, so a large columns × rows count cannot wrap.
	const irr::u64 cells = irr::u64(tiled.getColumns()) * tiled.getRows();
	// Captures path by reference, so it is only valid during this call. It succeeds only when the
	// file reads within EL_BLOCKING_TILES_FILE_BYTES and takeLoadBytes also accepts the cell
	// count.
	const auto readFile = [this, &path, cells](std::string& text) {
		// Each file is merged over the whole map again: its cells count as bytes read.
		return readObjectFile(path, text, Limits.size(EL_BLOCKING_TILES_FILE_BYTES)) &&
			takeLoadBytes(cells, "The blocking tiles of " + path.toUTF8_std() + " are not merged");
	};
	// Without a physics manager, the pixels-per-unit value passed is 0.
	buildBlockingTiles(tiled, readFile, physics ? physics->getPixelsPerUnit() : 0.0f);
}

} // namespace orv
