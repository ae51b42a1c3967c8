#pragma once
// The bound on the physics world's contacts. Box2D makes a contact for every
// two shapes of different bodies whose boxes overlap, keeps it while they do
// and looks at every one each step: eight piles of 1,024 circles, each pile
// within the bound on stacked shapes, made 4.2 million contacts, 945 MB and
// steps of 7 s. Past the bound, shapes that meet do not collide until
// contacts end and they meet again.

#include <box2d/box2d.h>

namespace orv {

class CContactBound : public b2ContactFilter
{
public:
	//! Box2D's own filter while the world holds fewer than MAX_WORLD_CONTACTS
	//! contacts; refused, with one line a game, past it.
	bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

} // namespace orv
