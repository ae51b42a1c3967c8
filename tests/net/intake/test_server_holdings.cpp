// What the server made the client hold, as the holdings sum it up beside the world.

#include "net/intake/CServerHoldings.h"
#include "net/intake/ReceiveWork.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Counted, not timed: a refusal looks every object the server made up again
// once the registry changed, which a server can make happen between any two.
TEST(ServerHoldings, LookingTheObjectsUpAgainIsChargedAsWork)
{
	CObjectManager* objects = CObjectManager::getInstance();
	objects->getObjectClass(nullptr, "blank");
	CServerHoldings holdings{SClientLimits()};
	for (irr::u32 id = 1; id <= 600; ++id)
		holdings.objectMade(*objects->createSceneObject(id, 0, ""), 0);
	holdings.takeWork();
	const auto refuse = [&] {
		return holdings.admit(EL_SERVER_OBJECT_ATTRIBUTE_BYTES, *objects, std::size_t(1) << 40, "a probe");
	};
	EXPECT_FALSE(refuse());
	EXPECT_EQ(holdings.takeWork(), net::sharesCheckedWork(600));
	EXPECT_GT(net::sharesCheckedWork(600), 0u);
	EXPECT_FALSE(refuse());
	EXPECT_EQ(holdings.takeWork(), 0u) << "an unchanged registry is not walked again";
	objects->createSceneObject(601, 0, "");
	EXPECT_FALSE(refuse());
	EXPECT_EQ(holdings.takeWork(), net::sharesCheckedWork(600));
	CObjectManager::destroyInstance();
	CPhysicsManager::destroyInstance();
}

} // namespace
