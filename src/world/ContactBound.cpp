#include "world/ContactBound.h"

#include <string>

#include "base/Refusal.h"
#include "world/ShapeBounds.h"

namespace orv {

bool CContactBound::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
	if (static_cast<std::size_t>(fixtureA->GetBody()->GetWorld()->GetContactCount()) >= MAX_WORLD_CONTACTS)
	{
		reportRefusalOnce("core", "world: contacts",
			"Collision shapes that meet pass through each other while the world holds " +
				std::to_string(MAX_WORLD_CONTACTS) + " contacts.");
		return false;
	}
	return b2ContactFilter::ShouldCollide(fixtureA, fixtureB);
}

} // namespace orv
