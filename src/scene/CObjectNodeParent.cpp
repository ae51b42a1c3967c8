#include "scene/CObjectNodeParent.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <utility>

#include <ICameraSceneNode.h>
#include <ISceneManager.h>
#include <SViewFrustum.h>

#include "scene/C2DImageSceneNode.h"
#include "world/CSceneObject.h"

namespace orv {

namespace {

// Farther out a box has no cell: a cell's number must fit 32 bits.
const double CELL_REACH = 274877906944.0; // 2^38 world units

irr::s64 cellOf(double coordinate)
{
	return static_cast<irr::s64>(std::floor(coordinate / CObjectNodeParent::CELL_SIDE));
}

irr::u64 cellKey(irr::s64 x, irr::s64 y)
{
	return (irr::u64(irr::u32(irr::s32(x))) << 32) | irr::u64(irr::u32(irr::s32(y)));
}

irr::s64 cellX(irr::u64 key)
{
	return irr::s32(irr::u32(key >> 32));
}

irr::s64 cellY(irr::u64 key)
{
	return irr::s32(irr::u32(key));
}

bool WalkingEveryChild = false;

bool sameMatrix(const irr::core::matrix4& a, const irr::core::matrix4& b)
{
	return std::memcmp(a.pointer(), b.pointer(), 16 * sizeof(irr::f32)) == 0;
}

// The box Irrlicht's scene manager tests against the view.
irr::core::aabbox3df worldBox(const irr::scene::ISceneNode* node)
{
	irr::core::aabbox3df box = node->getBoundingBox();
	node->getAbsoluteTransformation().transformBoxEx(box);
	return box;
}

bool fitsACell(const irr::core::aabbox3df& box)
{
	const irr::f32 values[] = {box.MinEdge.X, box.MinEdge.Y, box.MaxEdge.X, box.MaxEdge.Y};
	for (irr::f32 value : values)
		if (!std::isfinite(value) || std::fabs(value) >= CELL_REACH)
			return false;
	return box.MaxEdge.X - box.MinEdge.X <= CObjectNodeParent::CELL_SIDE &&
		box.MaxEdge.Y - box.MinEdge.Y <= CObjectNodeParent::CELL_SIDE;
}

// Cells [first, last] whose boxes may meet the range: a box starts in its
// cell and reaches at most one cell's side past its start.
bool cellRange(irr::f32 low, irr::f32 high, irr::s64& first, irr::s64& last)
{
	if (!std::isfinite(low) || !std::isfinite(high) || std::fabs(low) >= CELL_REACH || std::fabs(high) >= CELL_REACH)
		return false;
	first = cellOf(low) - 1;
	last = cellOf(high);
	return true;
}

} // namespace

void CObjectNodeParent::setWalkingEveryChild(bool walking)
{
	WalkingEveryChild = walking;
}

CObjectNodeParent::CObjectNodeParent(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager)
	: irr::scene::ISceneNode(parent, manager)
	, Box(0, 0, 0, 0, 0, 0)
{
	// Never registered for drawing, so never culled; its children are asked on their own.
	setAutomaticCulling(irr::scene::EAC_OFF);
	LastAbsolute = AbsoluteTransformation;
}

CObjectNodeParent::~CObjectNodeParent()
{
	// The base destructor would reach only its own removeAll.
	removeAll();
}

void CObjectNodeParent::addChild(irr::scene::ISceneNode* child)
{
	ISceneNode::addChild(child);
	if (child && child->getParent() == this)
	{
		SChild& entry = Places[child];
		entry.Place = Children.getLast();
		entry.Order = NextOrder++;
		// Its first frame places it, whatever it is.
		wake(child, entry);
	}
	assert(Places.size() == Children.size());
}

bool CObjectNodeParent::removeChild(irr::scene::ISceneNode* child)
{
	const auto found = Places.find(child);
	if (found == Places.end())
		return false;
	SChild& entry = found->second;
	SPlace place = entry.Place;
	unplace(entry);
	if (entry.Awake)
		Awake.erase(entry.Order);
	Places.erase(found);
	Children.erase(place);
	++VisitedOnRemoval;
	// Out of the list already, the child's own leaving finds nothing more to
	// do here and only forgets its parent. The list's reference goes last:
	// the child may go with it.
	child->setParent(nullptr);
	child->drop();
	return true;
}

void CObjectNodeParent::removeAll()
{
	forgetAll();
	VisitedOnRemoval += Children.size();
	ISceneNode::removeAll();
}

void CObjectNodeParent::forgetAll()
{
	Places.clear();
	Awake.clear();
	Moved.clear();
	Cells.clear();
	CellLess.clear();
	AskedBefore.clear();
}

void CObjectNodeParent::childMoved(irr::scene::ISceneNode* child)
{
	const auto found = Places.find(child);
	if (found != Places.end())
		wake(child, found->second);
}

void CObjectNodeParent::wake(irr::scene::ISceneNode* child, SChild& entry)
{
	if (!entry.Awake)
	{
		Awake.emplace(entry.Order, child);
		entry.Awake = true;
	}
	if (!entry.Moved)
	{
		Moved.push_back(child);
		entry.Moved = true;
	}
}

bool CObjectNodeParent::rests(const irr::scene::ISceneNode* child)
{
	return child->getType() == C2DImageSceneNode::NODE_TYPE && child->isVisible() && child->getChildren().empty() &&
		child->getAnimators().empty();
}

void CObjectNodeParent::unplace(SChild& entry)
{
	if (!entry.Placed)
		return;
	std::vector<irr::scene::ISceneNode*>* slots = &CellLess;
	auto cell = Cells.end();
	if (entry.InCell)
	{
		cell = Cells.find(entry.Cell);
		assert(cell != Cells.end());
		slots = &cell->second;
	}
	assert(entry.Slot < slots->size());
	// The last child of the cell takes the slot.
	irr::scene::ISceneNode* last = slots->back();
	(*slots)[entry.Slot] = last;
	Places[last].Slot = entry.Slot;
	slots->pop_back();
	if (cell != Cells.end() && cell->second.empty())
		Cells.erase(cell);
	entry.Cell = 0;
	entry.Slot = 0;
	entry.InCell = false;
	entry.Placed = false;
}

void CObjectNodeParent::place(irr::scene::ISceneNode* child, SChild& entry)
{
	// Only a node that stays as it is between its moves, culled by its box
	// alone, can be left unasked while its box lies outside the view.
	const irr::core::aabbox3df box = worldBox(child);
	const bool inCell = child->getType() == C2DImageSceneNode::NODE_TYPE && child->getChildren().empty() &&
		child->getAnimators().empty() && child->getAutomaticCulling() == irr::scene::EAC_BOX && fitsACell(box);
	// Every key is some cell's (the cell (-1, -1) has all bits set): the
	// cell-less are told apart by the flag alone.
	const irr::u64 cell = inCell ? cellKey(cellOf(box.MinEdge.X), cellOf(box.MinEdge.Y)) : 0;
	std::vector<irr::scene::ISceneNode*>& slots = inCell ? Cells[cell] : CellLess;
	entry.Cell = cell;
	entry.InCell = inCell;
	entry.Placed = true;
	entry.Slot = slots.size();
	slots.push_back(child);
}

void CObjectNodeParent::OnAnimate(irr::u32 timeMs)
{
	AnimatedLastFrame = 0;
	if (!IsVisible)
		return;
	for (auto animator = Animators.begin(); animator != Animators.end();)
	{
		irr::scene::ISceneNodeAnimator* current = *animator;
		++animator;
		current->animateNode(this, timeMs);
	}
	updateAbsolutePosition();
	// Moved itself, it moves every child.
	if (!sameMatrix(AbsoluteTransformation, LastAbsolute))
	{
		LastAbsolute = AbsoluteTransformation;
		for (auto& entry : Places)
			wake(entry.first, entry.second);
	}
	if (WalkingEveryChild)
	{
		// The children stay awake and moved as they are: the next frame
		// without the walk places them again.
		for (irr::scene::ISceneNode* child : Children)
			child->OnAnimate(timeMs);
		AnimatedLastFrame = Children.size();
		return;
	}
	checkResting();

	// In the list's order, as Irrlicht's walk would; a child let go of on
	// the way is not animated.
	std::vector<std::pair<irr::u64, irr::scene::ISceneNode*>> due(Awake.begin(), Awake.end());
	for (const auto& next : due)
	{
		const auto found = Places.find(next.second);
		if (found == Places.end() || found->second.Order != next.first)
			continue;
		next.second->OnAnimate(timeMs);
		++AnimatedLastFrame;
		const auto animated = Places.find(next.second);
		if (animated == Places.end())
			continue;
		SChild& entry = animated->second;
		// Only a picture's place follows its transform; any other child
		// keeps the place it was given first, among the cell-less.
		if (next.second->getType() != C2DImageSceneNode::NODE_TYPE)
			continue;
		wake(next.second, entry);
		if (rests(next.second))
		{
			Awake.erase(entry.Order);
			entry.Awake = false;
			static_cast<C2DImageSceneNode*>(next.second)->setRested();
		}
	}
}

void CObjectNodeParent::OnRegisterSceneNode()
{
	AskedLastFrame = 0;
	if (!IsVisible)
		return;
	for (irr::scene::ISceneNode* child : Moved)
	{
		const auto found = Places.find(child);
		if (found == Places.end() || !found->second.Moved)
			continue;
		found->second.Moved = false;
		unplace(found->second);
		place(child, found->second);
	}
	Moved.clear();

	if (WalkingEveryChild)
	{
		// A child drawn now is asked again in the next frame without the walk.
		AskedBefore.clear();
		for (irr::scene::ISceneNode* child : Children)
			AskedBefore.push_back(child);
		for (irr::scene::ISceneNode* child : AskedBefore)
			child->OnRegisterSceneNode();
		AskedLastFrame = static_cast<irr::u32>(AskedBefore.size());
		return;
	}

	std::vector<std::pair<irr::u64, irr::scene::ISceneNode*>> asked;
	const auto ask = [&](irr::scene::ISceneNode* child) {
		const auto found = Places.find(child);
		if (found != Places.end())
			asked.emplace_back(found->second.Order, child);
	};
	const irr::scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	irr::s64 firstX = 0, lastX = -1, firstY = 0, lastY = -1;
	const irr::core::aabbox3df view = camera ? camera->getViewFrustum()->getBoundingBox()
											 : irr::core::aabbox3df(0, 0, 0, 0, 0, 0);
	// Without a camera the scene manager culls nothing: every child is asked.
	const bool ranged = camera && cellRange(view.MinEdge.X, view.MaxEdge.X, firstX, lastX) &&
		cellRange(view.MinEdge.Y, view.MaxEdge.Y, firstY, lastY);
	const double rangeCells = double(lastX - firstX + 1) * double(lastY - firstY + 1);
	if (!ranged || rangeCells > double(Cells.size()))
	{
		for (const auto& cell : Cells)
		{
			const irr::s64 x = cellX(cell.first);
			const irr::s64 y = cellY(cell.first);
			if (!ranged || (x >= firstX && x <= lastX && y >= firstY && y <= lastY))
				for (irr::scene::ISceneNode* child : cell.second)
					asked.emplace_back(Places[child].Order, child);
		}
	}
	else
	{
		for (irr::s64 x = firstX; x <= lastX; ++x)
			for (irr::s64 y = firstY; y <= lastY; ++y)
			{
				const auto cell = Cells.find(cellKey(x, y));
				if (cell != Cells.end())
					for (irr::scene::ISceneNode* child : cell->second)
						asked.emplace_back(Places[child].Order, child);
			}
	}
	for (irr::scene::ISceneNode* child : CellLess)
		ask(child);
	// A picture that drew last frame hears that it did not when it has left
	// the view; its owner's flag still says what it did.
	for (irr::scene::ISceneNode* child : AskedBefore)
	{
		const auto found = Places.find(child);
		if (found == Places.end() || child->getType() != C2DImageSceneNode::NODE_TYPE)
			continue;
		const CSceneObject* owner = static_cast<const C2DImageSceneNode*>(child)->getSceneObject();
		if (owner && owner->isDrawnThisFrame())
			asked.emplace_back(found->second.Order, child);
	}

	std::sort(asked.begin(), asked.end());
	asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
	AskedBefore.clear();
	for (const auto& next : asked)
		AskedBefore.push_back(next.second);
	checkSkipped(AskedBefore);
	for (irr::scene::ISceneNode* child : AskedBefore)
		child->OnRegisterSceneNode();
	AskedLastFrame = static_cast<irr::u32>(AskedBefore.size());
}

void CObjectNodeParent::checkResting() const
{
#ifndef NDEBUG
	for (const auto& entry : Places)
	{
		if (entry.second.Awake)
			continue;
		const irr::core::matrix4 expected = AbsoluteTransformation * entry.first->getRelativeTransformation();
		assert(sameMatrix(expected, entry.first->getAbsoluteTransformation()) && "a resting child was moved unseen");
	}
#endif
}

void CObjectNodeParent::checkSkipped(const std::vector<irr::scene::ISceneNode*>& asked) const
{
#ifndef NDEBUG
	const std::unordered_set<irr::scene::ISceneNode*> wasAsked(asked.begin(), asked.end());
	for (irr::scene::ISceneNode* child : Children)
	{
		if (wasAsked.count(child))
			continue;
		assert(child->getType() == C2DImageSceneNode::NODE_TYPE && "only pictures are left unasked");
		const CSceneObject* owner = static_cast<const C2DImageSceneNode*>(child)->getSceneObject();
		assert((!owner || !owner->isDrawnThisFrame()) && "a picture left unasked drew the frame before");
		assert((!child->isVisible() || (owner && !owner->isVisible()) || SceneManager->isCulled(child)) &&
			"a picture left unasked would have drawn");
		(void)owner;
	}
#else
	(void)asked;
#endif
}

} // namespace orv
