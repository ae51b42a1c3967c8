#pragma once
// The parent of every object's scene node. Irrlicht's own nodes look for a
// child they let go of from the front of their list, so a server deleting
// tens of thousands of objects walked past all the others for each; this
// parent remembers where each child stands in its list and lets go of it
// there. Its children keep the order they came in, which is the order they
// are registered for drawing, as under the root before.
//
// A level holds tens of thousands of still pictures, and Irrlicht animates
// and asks every node of the scene each frame: its transform built anew,
// its box turned and tested against the view, whether or not anything moved
// or could be seen. Here an image node that has been placed rests until it
// moves, and is asked to draw only when its box may meet the view: the
// nodes that are animated and asked are the same, in the same order, that
// Irrlicht's walk would animate with effect and draw.

#include <ISceneNode.h>
#include <aabbox3d.h>

#include <map>
#include <unordered_map>
#include <vector>

namespace orv {

//! A node that draws nothing itself, at the origin, unrotated and unscaled,
//! so its children stand where they would stand under the root.
/** Reference counted like every Irrlicht node. Letting go of one child, or
    of all of them, touches only the children let go of. A frame animates
    the children that moved or always animate, and asks to draw the ones
    whose boxes lie in the cells the view covers and the ones it cannot
    place in a cell. */
class CObjectNodeParent final : public irr::scene::ISceneNode
{
public:
	//! Irrlicht's node type of this node ('onod').
	static const irr::scene::ESCENE_NODE_TYPE NODE_TYPE = static_cast<irr::scene::ESCENE_NODE_TYPE>(
		MAKE_IRR_ID('o', 'n', 'o', 'd'));
	//! The side of a cell of the children's index, in world units (pixels):
	//! a few cells cover a window, and most pictures fit in one.
	static constexpr irr::f32 CELL_SIDE = 256.0f;

	CObjectNodeParent(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager);
	~CObjectNodeParent() override;

	//! Goes last, as with any node; a child of this node already moves to the end.
	void addChild(irr::scene::ISceneNode* child) override;
	//! Lets go of the child where it stands; false for a node that is no child of this one.
	bool removeChild(irr::scene::ISceneNode* child) override;
	//! Lets go of every child, in one pass.
	void removeAll() override;

	//! Animates the children that moved since they were last placed and
	//! those that animate every frame, in the list's order.
	void OnAnimate(irr::u32 timeMs) override;
	//! Asks the children that may be seen to register, in the list's order.
	void OnRegisterSceneNode() override;
	void render() override {}
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return Box; }
	irr::scene::ESCENE_NODE_TYPE getType() const override { return NODE_TYPE; }

	//! Off by default. On, every child is animated and asked every frame, as
	//! Irrlicht's own walk does: the picture to compare with.
	static void setWalkingEveryChild(bool walking);

	//! A child's placement, turn, scale or geometry changed: it is animated
	//! and placed again in the next frame. Nothing for a node that is no child.
	void childMoved(irr::scene::ISceneNode* child);

	//! Entries of the child list visited to let go of children since this
	//! node was made: one for each child let go of.
	irr::u64 getVisitedOnRemoval() const { return VisitedOnRemoval; }
	//! Children animated, and children asked to register, in the last frame.
	irr::u32 getAnimatedLastFrame() const { return AnimatedLastFrame; }
	irr::u32 getAskedLastFrame() const { return AskedLastFrame; }

private:
	typedef irr::core::list<irr::scene::ISceneNode*>::Iterator SPlace;

	struct SChild
	{
		// Where it stands in the list it inherits.
		SPlace Place;
		// Its rank in the list: later children have larger ones.
		irr::u64 Order = 0;
		// The cell its box starts in, when it has one (else it is asked
		// every frame), and its slot there or among the cell-less.
		irr::u64 Cell = 0;
		size_t Slot = 0;
		bool InCell = false;
		bool Placed = false;
		bool Awake = false;
		bool Moved = false;
	};

	void wake(irr::scene::ISceneNode* child, SChild& entry);
	// Out of the cell or the list of cell-less children.
	void unplace(SChild& entry);
	// Into the cell its box now starts in, or among the cell-less.
	void place(irr::scene::ISceneNode* child, SChild& entry);
	// Whether the node rests once animated: a visible picture with no
	// children and no animators of its own.
	static bool rests(const irr::scene::ISceneNode* child);
	void forgetAll();
	// Under asserts: every child not asked this frame would not have drawn.
	void checkSkipped(const std::vector<irr::scene::ISceneNode*>& asked) const;
	// Under asserts: every resting child stands where Irrlicht would put it.
	void checkResting() const;

	std::unordered_map<irr::scene::ISceneNode*, SChild> Places;
	irr::u64 NextOrder = 0;
	// Children to animate next frame, by their rank.
	std::map<irr::u64, irr::scene::ISceneNode*> Awake;
	// Children to place again before they are asked (pointers of children
	// since let go of are skipped).
	std::vector<irr::scene::ISceneNode*> Moved;
	std::unordered_map<irr::u64, std::vector<irr::scene::ISceneNode*>> Cells;
	std::vector<irr::scene::ISceneNode*> CellLess;
	// The children asked last frame: one that drew then is asked again, so
	// its owner hears it was not drawn when it has left the view.
	std::vector<irr::scene::ISceneNode*> AskedBefore;
	irr::core::matrix4 LastAbsolute;
	irr::core::aabbox3d<irr::f32> Box;
	irr::u64 VisitedOnRemoval = 0;
	irr::u32 AnimatedLastFrame = 0;
	irr::u32 AskedLastFrame = 0;
};

} // namespace orv
