#include "world/ContactBound.h"

#include <string>

#include "base/Bound.h"
#include "base/Refusal.h"

namespace orv {

bool CContactBound::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
	const std::size_t contacts = static_cast<std::size_t>(fixtureA->GetBody()->GetWorld()->GetContactCount());
	if (!fitsWithin(contacts, 1, Limit))
	{
		reportRefusalOnce("core", "world: contacts",
			"Collision shapes that meet pass through each other while the world holds " + std::to_string(Limit) +
				" contacts.");
		return false;
	}
	return b2ContactFilter::ShouldCollide(fixtureA, fixtureB);
}

} // namespace orv
