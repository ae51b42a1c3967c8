#include "scene/TiledMapImage.h"

#include <IImage.h>

#include <algorithm>

#include "base/ClientLimits.h"
#include "scene/C2DImageSceneNode.h"
#include "scene/CTiledImage.h"
#include "scene/ISceneHost.h"
#include "scene/picture/ImageSizeGuard.h"
#include "world/CObjectManager.h"
#include "world/CTiledSceneObject.h"

namespace orv {

namespace {

// Maps used as tilesets of maps, each composed again for the next: past
// this many a map weighs the most any map may.
const irr::u32 MOST_WEIGHED_LINKS = 16;

irr::u64 pixelsOf(const CTiledSceneObject& object)
{
	irr::core::dimension2du size(0, 0);
	if (!computeTiledImageSize(
			object.getTileWidth(), object.getTileHeight(), object.getColumns(), object.getRows(), size))
		return 0;
	return irr::u64(size.Width) * size.Height;
}

irr::u64 cellsOf(const CTiledSceneObject& object)
{
	return pixelsOf(object) ? irr::u64(object.getColumns()) * object.getRows() : 0;
}

irr::u64 saturatingAdd(irr::u64 a, irr::u64 b)
{
	return a > ~irr::u64(0) - b ? ~irr::u64(0) : a + b;
}

irr::core::ustring16 mapNameOf(irr::u32 id)
{
	irr::core::ustring16 name("TiledObject_");
	name += irr::core::ustring16(irr::core::stringc(id));
	return name;
}

// The tiled object of that id; null once it is gone.
CTiledSceneObject* findTiledObject(irr::u32 id)
{
	const CObjectManager* objects = CObjectManager::getExistingInstance();
	CSceneObject* object = objects ? objects->getSceneObject(id) : nullptr;
	return object && object->getType() == ESOT_TILED ? static_cast<CTiledSceneObject*>(object) : nullptr;
}

// The object's cached map image with the object's fields, not composed yet.
CTiledImage* takeTiledMap(ISceneHost& host, const CTiledSceneObject& object)
{
	if (object.getTileset().empty())
		return nullptr;
	CImage* tileset = host.findImage(object.getTileset());
	// A picture file that happens to carry the map's name is no map.
	CTiledImage* map = dynamic_cast<CTiledImage*>(host.getImage(EIT_TILED, mapNameOf(object.getId())));
	if (!map)
		return nullptr;
	map->setMap(tileset, object.getTileWidth(), object.getTileHeight(), object.getColumns(), object.getRows(),
		object.getTiles());
	return map;
}

} // namespace

CImage* buildTiledMapImage(ISceneHost& host, const CTiledSceneObject& object)
{
	CTiledImage* map = takeTiledMap(host, object);
	if (map)
		map->createTextures();
	return map;
}

CTiledMapRebuilds::CTiledMapRebuilds(const SClientLimits& limits)
	: PixelsAFrame(limits[EL_TILED_MAP_PIXELS_A_FRAME])
	, DecodedPixelWeight(limits[EL_TILED_MAP_DECODED_PIXEL_WEIGHT])
	, CellWeight(limits[EL_TILED_MAP_CELL_WEIGHT])
	, MostWeight(limits[EL_IMAGE_BYTES] / 4 * (1 + CellWeight + DecodedPixelWeight))
	, Spent(limits[EL_TILED_MAP_PIXELS_KEPT], "core", "tile maps")
{
}

irr::u64 CTiledMapRebuilds::remakeWeight(const CImage* image, irr::u32 links) const
{
	// A picture not decoded yet weighs what the composing finds it is.
	if (!image)
		return 0;
	if (links >= MOST_WEIGHED_LINKS)
		return MostWeight;
	const irr::core::dimension2du& size = image->getSize();
	const irr::u64 own = irr::u64(size.Width) * size.Height * DecodedPixelWeight;
	const CImage* tileset = image->getType() == EIT_TILED ? static_cast<const CTiledImage*>(image)->getTileset()
														  : nullptr;
	return tileset ? saturatingAdd(own, remakeWeight(tileset, links + 1)) : own;
}

void CTiledMapRebuilds::spend(irr::u64 weight)
{
	// No map owes the frames for longer than the heaviest one could: a
	// chain of maps as tilesets costs the size of its pictures, which the
	// pictures' memory bounds.
	weight = std::min(weight, MostWeight);
	// A map larger than what is left spends all of it, and owes the rest.
	if (!Spent.take(weight))
	{
		Debt = saturatingAdd(Debt, weight - Spent.room());
		Spent.take(Spent.room());
	}
}

irr::u64 CTiledMapRebuilds::ownWeight(const CTiledSceneObject& object) const
{
	return pixelsOf(object) + cellsOf(object) * CellWeight;
}

irr::u64 CTiledMapRebuilds::weightOf(ISceneHost& host, const CTiledSceneObject& object) const
{
	if (object.getTileset().empty())
		return ownWeight(object);
	return saturatingAdd(ownWeight(object), remakeWeight(host.getCachedImage(object.getTileset()), 0));
}

void CTiledMapRebuilds::rebuild(ISceneHost& host, const CTiledSceneObject& object)
{
	// One waiting is composed from its fields as they are when its turn comes.
	if (WaitingIds.count(object.getId()))
		return;
	const irr::u64 pixels = weightOf(host, object);
	if (Waiting.empty() && !Uploading.picture && fits(pixels) && host.startPictureUnit())
		return compose(host, object, pixels);
	Waiting.push_back(object.getId());
	WaitingIds.insert(object.getId());
}

void CTiledMapRebuilds::composeWaiting(ISceneHost& host)
{
	const irr::u64 repaid = std::min(Debt, PixelsAFrame);
	Debt -= repaid;
	Spent.give(PixelsAFrame - repaid);
	if (Uploading.picture)
	{
		if (!host.startPictureUnit())
			return;
		upload(host);
	}
	while (!Waiting.empty())
	{
		const irr::u32 id = Waiting.front();
		const CTiledSceneObject* tiled = findTiledObject(id);
		const irr::u64 pixels = tiled ? weightOf(host, *tiled) : 0;
		if (tiled && (!fits(pixels) || !host.startPictureUnit()))
			return;
		Waiting.pop_front();
		WaitingIds.erase(id);
		if (tiled)
			compose(host, *tiled, pixels);
	}
}

void CTiledMapRebuilds::compose(ISceneHost& host, const CTiledSceneObject& object, irr::u64 weight)
{
	spend(weight);
	++Rebuilds;
	// What was known of the tileset's pictures before they were made again.
	const irr::u64 known = weight - std::min(weight, ownWeight(object));
	CTiledImage* map = takeTiledMap(host, object);
	irr::video::IImage* picture = map ? map->compose() : nullptr;
	// What the tileset's pictures turned out to weigh, beyond what was known of them.
	const irr::u64 remade = map ? map->getRemadePixels() * DecodedPixelWeight : 0;
	if (remade > known)
		spend(remade - known);
	if (!picture)
		return;
	// Its textures are a unit of their own, as a picture's upload is.
	Uploading = {object.getId(), picture};
	if (host.startPictureUnit())
		upload(host);
}

void CTiledMapRebuilds::upload(ISceneHost& host)
{
	SUpload waiting = Uploading;
	Uploading = SUpload();
	CTiledSceneObject* object = findTiledObject(waiting.id);
	CImage* map = object ? host.getCachedImage(mapNameOf(waiting.id)) : nullptr;
	if (map && map->createTextures(waiting.picture))
	{
		// A node already showing the map rebuilt when the new textures were announced.
		irr::scene::ISceneNode* node = host.findSceneNode(object);
		if (node && node->getType() == C2DImageSceneNode::NODE_TYPE)
		{
			C2DImageSceneNode* imageNode = static_cast<C2DImageSceneNode*>(node);
			if (imageNode->getImage() != map)
				imageNode->setImage(map);
		}
	}
	waiting.picture->drop();
}

CTiledMapRebuilds::~CTiledMapRebuilds()
{
	if (Uploading.picture)
		Uploading.picture->drop();
}

} // namespace orv
