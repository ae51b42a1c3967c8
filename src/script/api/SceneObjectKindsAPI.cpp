// What only one kind of scene object offers scripts: the image of a static
// object, the direction and animation of an animated one, the tileset and
// tiles of a tiled one.

#include "script/api/SceneObjectKindsAPI.h"

#include <cstring>

#include <angelscript.h>
#include <scriptarray.h>

#include "scene/CAnimatedSpriteSceneNode.h"
#include "scene/CAnimation.h"
#include "scene/ISceneHost.h"
#include "script/ScriptBudget.h"
#include "script/api/ChargedCopy.h"
#include "script/api/SceneObjectTypes.h"
#include "world/CAnimatedSceneObject.h"
#include "world/CStaticSceneObject.h"
#include "world/CTiledSceneObject.h"
#include "world/EngineAttributes.h"
#include "world/SAttribute.h"

namespace orv::script {

using namespace AngelScript;
using irr::core::ustring16;

namespace {

struct SMethodRow
{
	const char* declaration;
	asSFuncPtr function;
	asDWORD callConv;
};

// Rows are registered in list order. Each kind calls this after registerSceneObjectBase, so it
// gets the shared methods first and then its own.
void registerRows(asIScriptEngine* engine, const char* typeName, std::initializer_list<SMethodRow> rows)
{
	for (const SMethodRow& row : rows)
		engine->RegisterObjectMethod(typeName, row.declaration, row.function, row.callConv);
}

// The sprite node the host keeps for the object; null without one or
// when the object has a node of another class.
CAnimatedSpriteSceneNode* findSpriteNode(CSceneObject* object)
{
	ISceneHost* host = getSceneHost();
	if (!host)
		return nullptr;
	irr::scene::ISceneNode* node = host->findSceneNode(object);
	// The node-type check is what makes the static_cast below sound. A node of any other class
	// yields null instead of a wrong cast.
	if (!node || node->getType() != CAnimatedSpriteSceneNode::NODE_TYPE)
		return nullptr;
	return static_cast<CAnimatedSpriteSceneNode*>(node);
}

irr::u32 getAnimatedDirection(const CAnimatedSceneObject* object)
{
	// This reads EP_DIRECTION with no null check, relying on getEngineAttribute to give it for the
	// object. The stored unsigned value is narrowed to the script's uint.
	return static_cast<irr::u32>(object->getEngineAttribute(EP_DIRECTION)->getUInt());
}

void setAnimatedDirection(irr::u32 direction, CAnimatedSceneObject* object)
{
	SAttribute* attribute = object->getEngineAttribute(EP_DIRECTION);
	// An unchanged direction, or an object whose getType is not ESOT_ANIMATED, returns here. In
	// either case nothing is marked changed and no node is touched.
	if (attribute->getUInt() == direction || object->getType() != ESOT_ANIMATED)
		return;
	attribute->setUInt(direction);
	// The value is stored and marked changed before the node lookup, so an object with no sprite
	// node still keeps its new direction.
	object->markEngineAttributeChanged(EP_DIRECTION);
	// Placing the sprites of the frame anew is the run's time.
	const CScriptEngineWork work;
	if (CAnimatedSpriteSceneNode* node = findSpriteNode(object))
		node->setDirection(direction);
}

ustring16 getStaticImage(const CStaticSceneObject* object)
{
	return chargedCopy(object->getImage());
}

void setStaticImage(const ustring16& name, CStaticSceneObject* object)
{
	object->setImage(name);
	// As with string attributes, the name is charged after the set.
	chargeText(name);
}

ustring16 getAnimatedAnimation(const CAnimatedSceneObject* object)
{
	return chargedCopy(object->getEngineAttribute(EP_IMAGE)->getString());
}

bool setAnimation(const ustring16& name, CAnimatedSceneObject* object)
{
	// An empty name or a non-animated object answers false before the CScriptEngineWork scope
	// opens.
	if (name.empty() || object->getType() != ESOT_ANIMATED)
		return false;
	// Reading the file, or placing its first frame's sprites anew, is the run's time.
	const CScriptEngineWork work;
	CAnimatedSpriteSceneNode* node = findSpriteNode(object);
	// With no sprite node the request is refused, and EP_IMAGE keeps its old name.
	if (!node)
		return false;

	SAttribute* image = object->getEngineAttribute(EP_IMAGE);
	// The name matches what EP_IMAGE already holds. The call answers true, and only a
	// non-continuous animation starts over.
	if (name == image->getString())
	{
		// Asking again for what plays starts it over, unless it never ends.
		CAnimation* current = node->getAnimation();
		if (current && !current->isContinuous())
		{
			node->restartAnimation();
			object->markEngineAttributeChanged(EP_IMAGE);
		}
		return true;
	}

	ISceneHost* host = getSceneHost();
	CAnimation* animation = host ? host->getAnimation(name) : nullptr;
	// An unknown name, or applyToNode failing, returns false with EP_IMAGE unchanged, so
	// get_Animation still gives the old name.
	if (!animation || !animation->applyToNode(node, object))
		return false;
	// The node is unstopped so that a newly applied animation plays even if the node had been
	// stopped before.
	node->setStopped(false);
	image->setString(name);
	object->markEngineAttributeChanged(EP_IMAGE);
	return true;
}

void setAnimatedAnimation(const ustring16& name, CAnimatedSceneObject* object)
{
	// set_Animation throws the result away. A script that needs to know whether the change took
	// uses set_animation.
	setAnimation(name, object);
}

ustring16 getTileset(const CTiledSceneObject* object)
{
	return chargedCopy(object->getTileset());
}

void setTileset(const ustring16& tileset, CTiledSceneObject* object)
{
	// Unlike the static image, a tileset change marks EP_IMAGE changed. The tile size, map size
	// and tiles setters below mark that same attribute.
	object->setTileset(tileset);
	object->markEngineAttributeChanged(EP_IMAGE);
	chargeText(tileset);
}

// Script sizes are signed, the object's unsigned; they move bit for bit.
irr::core::dimension2di getTilesetTileDimension(const CTiledSceneObject* object)
{
	// A width above 2147483647 wraps: 4294967295 reads as -1 in the script.
	return irr::core::dimension2di(
		static_cast<irr::s32>(object->getTileWidth()), static_cast<irr::s32>(object->getTileHeight()));
}

void setTilesetTileDimension(const irr::core::dimension2di& dimension, CTiledSceneObject* object)
{
	// This is the reverse move: a script width of -1 reaches setTileSize as 4294967295.
	object->setTileSize(static_cast<irr::u32>(dimension.Width), static_cast<irr::u32>(dimension.Height));
	object->markEngineAttributeChanged(EP_IMAGE);
}

irr::core::dimension2di getTileDimension(const CTiledSceneObject* object)
{
	// Columns go to Width and rows to Height, and setTileDimension reads them back in that same
	// order.
	return irr::core::dimension2di(
		static_cast<irr::s32>(object->getColumns()), static_cast<irr::s32>(object->getRows()));
}

void setTileDimension(const irr::core::dimension2di& dimension, CTiledSceneObject* object)
{
	object->setMapSize(static_cast<irr::u32>(dimension.Width), static_cast<irr::u32>(dimension.Height));
	object->markEngineAttributeChanged(EP_IMAGE);
}

CScriptArray* getTiles(const CTiledSceneObject* object)
{
	asIScriptContext* context = asGetActiveContext();
	// Outside a running script there is no engine to look up the array type in, so null is
	// returned.
	if (!context)
		return nullptr;
	asITypeInfo* type = context->GetEngine()->GetTypeInfoByDecl("array<uint8>");
	if (!type)
		return nullptr;
	const std::vector<irr::u8>& tiles = object->getTiles();
	// The array is created with one uint8 element per tile, so the tiles can be copied in as raw
	// bytes.
	CScriptArray* array = CScriptArray::Create(type, static_cast<asUINT>(tiles.size()));
	// Past the scripts' memory bound the array comes back short or not at all.
	if (array && !tiles.empty() && array->GetSize() == tiles.size())
		std::memcpy(array->GetBuffer(), tiles.data(), tiles.size());
	// The charge is the tile count even when the array came back short and nothing was copied.
	chargeScriptWork(tiles.size());
	return array;
}

// The handle comes with a reference of its own to give back.
void setTiles(CScriptArray* tiles, CTiledSceneObject* object)
{
	// A null handle returns at once, with nothing to release.
	if (!tiles)
		return;
	// An empty array leaves the tiles as they are. EP_IMAGE is marked only when object->setTiles
	// accepts the new bytes.
	if (tiles->GetSize() > 0)
	{
		const irr::u8* bytes = static_cast<const irr::u8*>(tiles->GetBuffer());
		if (object->setTiles(std::vector<irr::u8>(bytes, bytes + tiles->GetSize())))
			object->markEngineAttributeChanged(EP_IMAGE);
	}
	chargeScriptWork(tiles->GetSize());
	// Release comes last, after the bytes have been copied into the vector, because the buffer
	// belongs to the array.
	tiles->Release();
}

} // namespace

// Each kind registers the shared base first and then its own rows, under the same type name.
void registerStaticSceneObjectAPI(asIScriptEngine* engine)
{
	registerSceneObjectBase<CStaticSceneObject>(engine, "StaticSceneObject");
	registerRows(engine, "StaticSceneObject",
		{
			{"string get_Image() const", asFUNCTION(getStaticImage), asCALL_CDECL_OBJLAST},
			{"void set_Image(const string &in image)", asFUNCTION(setStaticImage), asCALL_CDECL_OBJLAST},
		});
}

void registerAnimatedSceneObjectAPI(asIScriptEngine* engine)
{
	registerSceneObjectBase<CAnimatedSceneObject>(engine, "AnimatedSceneObject");
	registerRows(engine, "AnimatedSceneObject",
		{
			{"uint get_Direction() const", asFUNCTION(getAnimatedDirection), asCALL_CDECL_OBJLAST},
			{"void set_Direction(uint direction)", asFUNCTION(setAnimatedDirection), asCALL_CDECL_OBJLAST},
			{"string get_Animation() const", asFUNCTION(getAnimatedAnimation), asCALL_CDECL_OBJLAST},
			{"void set_Animation(const string &in animation)", asFUNCTION(setAnimatedAnimation), asCALL_CDECL_OBJLAST},
			{"bool set_animation(const string &in animation)", asFUNCTION(setAnimation), asCALL_CDECL_OBJLAST},
		});
}

// The Tiles property pairs get_Tiles with set_Tiles. A script that reads, edits and writes back
// the tiles copies the whole list once each way.
void registerTiledSceneObjectAPI(asIScriptEngine* engine)
{
	registerSceneObjectBase<CTiledSceneObject>(engine, "TiledSceneObject");
	registerRows(engine, "TiledSceneObject",
		{
			{"string get_Tileset() const", asFUNCTION(getTileset), asCALL_CDECL_OBJLAST},
			{"void set_Tileset(const string &in tileset)", asFUNCTION(setTileset), asCALL_CDECL_OBJLAST},
			{"dimension2di get_Tileset_Tile_Dimension() const", asFUNCTION(getTilesetTileDimension),
				asCALL_CDECL_OBJLAST},
			{"void set_Tileset_Tile_Dimension(const dimension2di &in dimension)", asFUNCTION(setTilesetTileDimension),
				asCALL_CDECL_OBJLAST},
			{"dimension2di get_Tile_Dimension() const", asFUNCTION(getTileDimension), asCALL_CDECL_OBJLAST},
			{"void set_Tile_Dimension(const dimension2di &in dimension)", asFUNCTION(setTileDimension),
				asCALL_CDECL_OBJLAST},
			{"array<uint8>@ get_Tiles() const", asFUNCTION(getTiles), asCALL_CDECL_OBJLAST},
			{"void set_Tiles(array<uint8>@ tiles)", asFUNCTION(setTiles), asCALL_CDECL_OBJLAST},
		});
}

} // namespace orv::script
