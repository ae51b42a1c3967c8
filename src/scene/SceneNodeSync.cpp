#include "scene/SceneNodeSync.h"

#include <type_traits>

#include "scene/C2DImageSceneNode.h"
#include "scene/CAnimatedSpriteSceneNode.h"
#include "scene/CAnimation.h"
#include "scene/ISceneHost.h"
#include "scene/SceneBounds.h"
#include "world/CSceneObject.h"
#include "world/CTiledSceneObject.h"
#include "world/EngineAttributes.h"

namespace orv {

namespace {

struct SChanges
{
	bool position;
	bool scale;
	bool image;
	bool rotation;
};

SChanges changesOf(const CSceneObject* object)
{
	const CEngineAttributeMarks& marks = object->getChangedEngineAttributes();
	SChanges changes;
	changes.position = marks.count(EP_X) || marks.count(EP_Y) || marks.count(EP_Z);
	changes.scale = marks.count(EP_SCALE_X) || marks.count(EP_SCALE_Y);
	changes.image = marks.count(EP_IMAGE) != 0;
	changes.rotation = marks.count(EP_ROTATION) != 0;
	return changes;
}

irr::f32 value(const CSceneObject* object, irr::s32 id)
{
	return object->getEngineAttribute(id)->getFloat();
}

// The node of that kind, found without reading it: every object's node is
// written every frame, and the walk need not wait for it to be read.
template <class TNode> TNode* nodeOf(CSceneObject* object)
{
	ISceneHost* host = getSceneHost();
	return host ? static_cast<TNode*>(host->findSceneNode(object, TNode::NODE_TYPE)) : nullptr;
}

// Through the node's own final class, so placing it is a write, not a
// virtual call that reads the node first.
template <class TNode> void syncPlacement(CSceneObject* object, TNode* node, const SChanges& changes)
{
	static_assert(std::is_final<TNode>::value, "the node's own class places it without a virtual call");
	if (changes.position)
		node->setPosition(irr::core::vector3df(value(object, EP_X), value(object, EP_Y), -value(object, EP_Z)));
	if (changes.scale)
		node->setScale(irr::core::vector3df(value(object, EP_SCALE_X), value(object, EP_SCALE_Y), 1.0f));
}

template <class TNode> void syncRotation(CSceneObject* object, TNode* node, const SChanges& changes)
{
	static_assert(std::is_final<TNode>::value, "the node's own class turns it without a virtual call");
	if (changes.rotation)
		node->setRotation(irr::core::vector3df(0.0f, 0.0f, -value(object, EP_ROTATION)));
}

void syncImage(CSceneObject* object, C2DImageSceneNode* node)
{
	ISceneHost* host = getSceneHost();
	if (object->getType() == ESOT_TILED)
	{
		// A tiled object names no image: its tile fields changed, and its map
		// is composed again from them, within the frames' budget.
		host->getSceneBounds().TiledMaps.rebuild(*host, *static_cast<CTiledSceneObject*>(object));
		return;
	}
	if (CImage* image = host->findImage(object->getEngineAttribute(EP_IMAGE)->getString()))
		node->setImage(image);
}

} // namespace

void syncImageNode(CSceneObject* object)
{
	if (!object)
		return;
	const SChanges changes = changesOf(object);
	C2DImageSceneNode* node = nodeOf<C2DImageSceneNode>(object);
	if (!node)
		return;
	syncPlacement(object, node, changes);
	if (changes.image)
		syncImage(object, node);
	syncRotation(object, node, changes);
}

void syncAnimatedNode(CSceneObject* object)
{
	if (!object)
		return;
	const SChanges changes = changesOf(object);
	CAnimatedSpriteSceneNode* node = nodeOf<CAnimatedSpriteSceneNode>(object);
	if (!node)
		return;
	syncPlacement(object, node, changes);
	if (changes.image)
	{
		CAnimation* animation = getSceneHost()->getAnimation(object->getEngineAttribute(EP_IMAGE)->getString());
		if (animation)
			animation->applyToNode(node, object);
	}
	else
	{
		node->setSceneObject(object);
	}
	syncRotation(object, node, changes);
}

void syncNoNode(CSceneObject*)
{
}

} // namespace orv
