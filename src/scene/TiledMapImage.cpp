#include "scene/TiledMapImage.h"

#include "base/ClientLimits.h"
#include "scene/C2DImageSceneNode.h"
#include "scene/CTiledImage.h"
#include "scene/ISceneHost.h"
#include "scene/picture/ImageSizeGuard.h"
#include "world/CObjectManager.h"
#include "world/CTiledSceneObject.h"

namespace orv {

namespace {

irr::u64 pixelsOf(const CTiledSceneObject& object)
{
	irr::core::dimension2du size(0, 0);
	if (!computeTiledImageSize(
			object.getTileWidth(), object.getTileHeight(), object.getColumns(), object.getRows(), size))
		return 0;
	return irr::u64(size.Width) * size.Height;
}

} // namespace

CImage* buildTiledMapImage(ISceneHost& host, const CTiledSceneObject& object)
{
	if (object.getTileset().empty())
		return nullptr;
	CImage* tileset = host.findImage(object.getTileset());
	irr::core::ustring16 mapName("TiledObject_");
	mapName += irr::core::ustring16(irr::core::stringc(object.getId()));
	// A picture file that happens to carry the map's name is no map.
	CTiledImage* map = dynamic_cast<CTiledImage*>(host.getImage(EIT_TILED, mapName));
	if (!map)
		return nullptr;
	map->setMap(tileset, object.getTileWidth(), object.getTileHeight(), object.getColumns(), object.getRows(),
		object.getTiles());
	map->createTextures();
	return map;
}

CTiledMapRebuilds::CTiledMapRebuilds(const SClientLimits& limits)
	: PixelsAFrame(limits[EL_TILED_MAP_PIXELS_A_FRAME])
	, Spent(limits[EL_TILED_MAP_PIXELS_KEPT], "core", "tile maps")
{
}

void CTiledMapRebuilds::rebuild(ISceneHost& host, const CTiledSceneObject& object)
{
	// One waiting is composed from its fields as they are when its turn comes.
	if (WaitingIds.count(object.getId()))
		return;
	const irr::u64 pixels = pixelsOf(object);
	if (Waiting.empty() && fits(pixels))
		return compose(host, object, pixels);
	Waiting.push_back(object.getId());
	WaitingIds.insert(object.getId());
}

void CTiledMapRebuilds::composeWaiting(ISceneHost& host)
{
	Spent.give(PixelsAFrame);
	const CObjectManager* objects = CObjectManager::getExistingInstance();
	while (!Waiting.empty())
	{
		const irr::u32 id = Waiting.front();
		CSceneObject* object = objects ? objects->getSceneObject(id) : nullptr;
		const CTiledSceneObject* tiled = object && object->getType() == ESOT_TILED
			? static_cast<const CTiledSceneObject*>(object)
			: nullptr;
		const irr::u64 pixels = tiled ? pixelsOf(*tiled) : 0;
		if (tiled && !fits(pixels))
			return;
		Waiting.pop_front();
		WaitingIds.erase(id);
		if (tiled)
			compose(host, *tiled, pixels);
	}
}

void CTiledMapRebuilds::compose(ISceneHost& host, const CTiledSceneObject& object, irr::u64 pixels)
{
	// A map larger than what is left spends all of it.
	if (!Spent.take(pixels))
		Spent.take(Spent.room());
	++Rebuilds;
	CImage* map = buildTiledMapImage(host, object);
	// A node already showing the map rebuilt when the new textures were announced.
	irr::scene::ISceneNode* node = host.findSceneNode(const_cast<CTiledSceneObject*>(&object));
	if (map && node && node->getType() == C2DImageSceneNode::NODE_TYPE)
	{
		C2DImageSceneNode* imageNode = static_cast<C2DImageSceneNode*>(node);
		if (imageNode->getImage() != map)
			imageNode->setImage(map);
	}
}

} // namespace orv
