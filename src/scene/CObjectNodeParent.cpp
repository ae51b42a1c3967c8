#include "scene/CObjectNodeParent.h"

#include <cassert>

namespace orv {

CObjectNodeParent::CObjectNodeParent(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager)
	: irr::scene::ISceneNode(parent, manager)
	, Box(0, 0, 0, 0, 0, 0)
{
	// Never registered for drawing, so never culled; its children are asked on their own.
	setAutomaticCulling(irr::scene::EAC_OFF);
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
		Places[child] = Children.getLast();
	assert(Places.size() == Children.size());
}

bool CObjectNodeParent::removeChild(irr::scene::ISceneNode* child)
{
	const auto found = Places.find(child);
	if (found == Places.end())
		return false;
	SPlace place = found->second;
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
	Places.clear();
	VisitedOnRemoval += Children.size();
	ISceneNode::removeAll();
}

} // namespace orv
