#pragma once
// The parent of every object's scene node. Irrlicht's own nodes look for a
// child they let go of from the front of their list, so a server deleting
// tens of thousands of objects walked past all the others for each; this
// parent remembers where each child stands in its list and lets go of it
// there. Its children keep the order they came in, which is the order they
// are registered for drawing, as under the root before.

#include <ISceneNode.h>
#include <aabbox3d.h>

#include <unordered_map>

namespace orv {

//! A node that draws nothing itself, at the origin, unrotated and unscaled,
//! so its children stand where they would stand under the root.
/** Reference counted like every Irrlicht node. Letting go of one child, or
    of all of them, touches only the children let go of. */
class CObjectNodeParent final : public irr::scene::ISceneNode
{
public:
	//! Irrlicht's node type of this node ('onod').
	static const irr::scene::ESCENE_NODE_TYPE NODE_TYPE = static_cast<irr::scene::ESCENE_NODE_TYPE>(
		MAKE_IRR_ID('o', 'n', 'o', 'd'));

	CObjectNodeParent(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager);
	~CObjectNodeParent() override;

	//! Goes last, as with any node; a child of this node already moves to the end.
	void addChild(irr::scene::ISceneNode* child) override;
	//! Lets go of the child where it stands; false for a node that is no child of this one.
	bool removeChild(irr::scene::ISceneNode* child) override;
	//! Lets go of every child, in one pass.
	void removeAll() override;

	void render() override {}
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return Box; }
	irr::scene::ESCENE_NODE_TYPE getType() const override { return NODE_TYPE; }

	//! Entries of the child list visited to let go of children since this
	//! node was made: one for each child let go of.
	irr::u64 getVisitedOnRemoval() const { return VisitedOnRemoval; }

private:
	typedef irr::core::list<irr::scene::ISceneNode*>::Iterator SPlace;
	// Where each child stands in the list it inherits.
	std::unordered_map<irr::scene::ISceneNode*, SPlace> Places;
	irr::core::aabbox3d<irr::f32> Box;
	irr::u64 VisitedOnRemoval = 0;
};

} // namespace orv
