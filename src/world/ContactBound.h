#pragma once
// The bound on the physics world's contacts (EL_WORLD_CONTACTS). Box2D makes
// a contact for every two shapes of different bodies whose boxes overlap,
// keeps it while they do and looks at every one each step. Past the bound,
// shapes that meet do not collide until contacts end and they meet again.

#include <cstddef>

#include <box2d/box2d.h>

namespace orv {

class CContactBound : public b2ContactFilter
{
public:
	explicit CContactBound(std::size_t limit) : Limit(limit) {}

	//! Box2D's own filter while the world holds fewer contacts than the
	//! limit; refused, with one line a game, past it.
	bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;

private:
	std::size_t Limit;
};

} // namespace orv
