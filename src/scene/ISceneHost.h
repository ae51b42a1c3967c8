#pragma once
// What the scene's images, nodes and camera ask of the application that keeps
// them: its device, its caches, its map of object nodes, its consumers and
// the bounds of what the scene's content holds.

#include <unordered_map>

#include <ESceneNodeTypes.h>
#include <irrTypes.h>

#include "base/ustring16.h"

namespace irr {
class IrrlichtDevice;
namespace scene {
class ISceneNode;
}
} // namespace irr

namespace orv {

class CAnimation;
class CConsumerRegistry;
class CImage;
class CSceneObject;
struct SSceneBounds;

//! Each object in the scene and its node; every moving object looks its node
//! up every frame.
typedef std::unordered_map<CSceneObject*, irr::scene::ISceneNode*> SceneNodeMap;

//! The application as the scene sees it; the engine answers in the program.
class ISceneHost
{
public:
	virtual ~ISceneHost() = default;

	//! Null before the window opens and after it has closed.
	virtual irr::IrrlichtDevice* getDevice() const = 0;
	//! Where images announce new textures and the camera hears of removed objects.
	virtual CConsumerRegistry& getConsumers() = 0;
	//! For changing the map; a caller that only looks asks findSceneNode. A
	//! reference taken here is not kept across a frame: every call counts as
	//! a change of the map.
	virtual SceneNodeMap& getSceneNodes() = 0;
	//! The object's node in the map; null without one.
	virtual irr::scene::ISceneNode* findSceneNode(CSceneObject* object) = 0;
	//! The object's node when it is of that kind, else null. The kind is
	//! known without reading the node, which the caller may only write.
	virtual irr::scene::ISceneNode* findSceneNode(CSceneObject* object, irr::scene::ESCENE_NODE_TYPE type) = 0;
	//! Not owned; null while there is none.
	virtual CSceneObject* getPlayerObject() const = 0;
	//! What the scene's content may hold and spend together (SceneBounds.h).
	virtual SSceneBounds& getSceneBounds() = 0;
	//! Whether a unit of the pictures' work (a decode, an upload, a map
	//! composed again) may start within the frame's work; counts it when it may.
	virtual bool startPictureUnit() = 0;

	//! The cached animation of that .gani file, read on first request; null
	//! when it cannot be read.
	virtual CAnimation* getAnimation(const irr::core::ustring16& name) = 0;
	//! The cached image of that name, whatever its type; otherwise a new one
	//! of the type (EImageType): a tile map with its textures built, a
	//! picture file waiting for its textures (see findImage); null for
	//! another type.
	virtual CImage* getImage(irr::u32 type, const irr::core::ustring16& name) = 0;
	//! The cached image of that name, else a new static one; a new one's
	//! textures come in a later frame's turn, and until then it has none.
	virtual CImage* findImage(const irr::core::ustring16& name) = 0;
	//! The same, its textures made now if they still wait and the frame's
	//! budget lets them start (a script's GUI image); otherwise they come in
	//! a later frame's turn.
	virtual CImage* findImageNow(const irr::core::ustring16& name) = 0;
	//! The cached image of that name, never a new one; null when none is.
	virtual CImage* getCachedImage(const irr::core::ustring16& name) = 0;
	//! Whether the image waits for its turn to have its textures made.
	virtual bool isPictureWaiting(const CImage* image) const = 0;
};

//! The host of the running application; null while none runs.
ISceneHost* getSceneHost();
//! Set by the application when it comes and cleared before it goes.
void setSceneHost(ISceneHost* host);

} // namespace orv
