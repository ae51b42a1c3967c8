/*
 * Tests CObjectManager: making scene objects by numeric type and class name, making classes,
 * removing objects while a reference is held, and the world memory budget the manager is created
 * with. The manager and the physics manager are process singletons. The fixture gets the manager,
 * makes the class "blank", and destroys both singletons after each test. Objects are counted with
 * grab and drop, and each object in the world holds a physics body, so the tests count bodies to
 * see when an object leaves the world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/Refusal.h"

#include "script/CScriptModule.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"
#include "world/CTiledSceneObject.h"
#include "world/EngineAttributes.h"

using namespace orv;
using irr::core::ustring16;

namespace {

// The manager and the world are process singletons; each test starts with
// fresh ones and ends them.
class ObjectManagerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		objects = CObjectManager::getInstance();
		// Makes the class "blank", where objects created with an empty class name end up in the
		// tests below.
		objects->getObjectClass(nullptr, "blank");
	}
	void TearDown() override
	{
		CObjectManager::destroyInstance();
		// Both singletons end, so the next test starts with an empty world.
		CPhysicsManager::destroyInstance();
	}

	static int bodies() { return CPhysicsManager::getInstance()->getWorld()->GetBodyCount(); }

	CObjectManager* objects = nullptr;
};

} // namespace

TEST_F(ObjectManagerTest, ObjectsByTypeAndClass)
{
	objects->getObjectClass(nullptr, "door")->getAttributes().setString("locked", 7, "yes");
	struct Case
	{
		irr::u32 id;
		irr::u32 type;
		const char* className;
		bool made;
		ESceneObjectType kind;
	};
	// Types 0 to 3 give default, static, animated and tiled objects, and the unknown type 7 gives
	// a default one. A class name never made and id 0 are both refused, and nothing is stored
	// under their id.
	const Case cases[] = {
		{1, 0, "", true, ESOT_DEFAULT},
		{2, 1, "blank", true, ESOT_STATIC},
		{3, 2, "door", true, ESOT_ANIMATED},
		{4, 3, "door", true, ESOT_TILED},
		{5, 7, "", true, ESOT_DEFAULT},
		{6, 1, "never asked for", false, ESOT_DEFAULT},
		{0, 1, "", false, ESOT_DEFAULT},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.id);
		CSceneObject* object = objects->createSceneObject(c.id, c.type, c.className);
		ASSERT_EQ(object != nullptr, c.made);
		EXPECT_EQ(objects->getSceneObject(c.id), object);
		if (!object)
			continue;
		EXPECT_EQ(object->getId(), c.id);
		EXPECT_EQ(object->getType(), c.kind);
		// An empty class name puts the object in "blank".
		const ustring16 expectedClass = *c.className ? c.className : "blank";
		EXPECT_EQ(object->getObjectClass()->getName(), expectedClass);
		// Class attributes come from the object's class, so only door objects see "locked".
		EXPECT_EQ(object->getClassAttributes().findByName("locked") != nullptr, expectedClass == ustring16("door"));
		EXPECT_EQ(object->getEngineAttributes().size(), 14u);
		EXPECT_FALSE(object->Physics.owner);
		EXPECT_NE(object->Physics.getLiveBody(), nullptr);
	}
	EXPECT_EQ(objects->getSceneObjects().size(), 5u);
	// One body for each object made; the refused ones made none.
	EXPECT_EQ(bodies(), 5);
}

TEST_F(ObjectManagerTest, TheSameIdTwiceGivesTheFirstObject)
{
	objects->getObjectClass(nullptr, "door");
	CSceneObject* first = objects->createSceneObject(9, 1, "blank");
	// A second create with a known id returns the first object unchanged, ignoring the new type
	// and class, and makes no second body.
	EXPECT_EQ(objects->createSceneObject(9, 3, "door"), first);
	EXPECT_EQ(first->getType(), ESOT_STATIC);
	EXPECT_EQ(first->getObjectClass()->getName(), ustring16("blank"));
	EXPECT_EQ(bodies(), 1);
}

TEST_F(ObjectManagerTest, LookupsNeverAddEntries)
{
	EXPECT_EQ(objects->getSceneObject(0), nullptr);
	EXPECT_EQ(objects->getSceneObject(77), nullptr);
	EXPECT_EQ(objects->findObjectClass("nobody"), nullptr);
	EXPECT_FALSE(objects->remove(77));
	EXPECT_FALSE(objects->remove(0));
	EXPECT_TRUE(objects->getSceneObjects().empty());
	// Only the fixture's "blank" class exists; the failed lookups added nothing.
	EXPECT_EQ(objects->getObjectClasses().size(), 1u);

	CSceneObject* made = objects->createSceneObject(77, 0, "");
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(objects->getSceneObject(77), made);
	for (const auto& entry : objects->getSceneObjects())
		EXPECT_NE(entry.second, nullptr);
}

TEST_F(ObjectManagerTest, ClassesAreMadeOnceByName)
{
	CObjectClass* door = objects->getObjectClass(nullptr, "door");
	EXPECT_EQ(objects->getObjectClass(nullptr, "door"), door);
	EXPECT_EQ(objects->findObjectClass("door"), door);
	// Class lookup is case-sensitive.
	EXPECT_EQ(objects->findObjectClass("Door"), nullptr);
	ASSERT_NE(door->getModule(), nullptr);
	// Each class gets a script module named after the class.
	EXPECT_EQ(door->getModule()->getName(), irr::core::stringc("door"));
}

TEST_F(ObjectManagerTest, OwnModuleIsNamedAfterTheId)
{
	CSceneObject* object = objects->createSceneObject(42, 0, "");
	ASSERT_NE(object->getModule(), nullptr);
	EXPECT_EQ(object->getModule()->getName(), irr::core::stringc("scene_object_42"));
	EXPECT_EQ(object->getModule()->getKind(), script::ESMK_OBJECT);
}

TEST_F(ObjectManagerTest, RemovalWhileHeldKeepsTheObjectUntilItsLastDrop)
{
	CSceneObject* object = objects->createSceneObject(3, 3, "");
	// The grab keeps the object alive after remove takes it out of the manager.
	object->grab();
	EXPECT_TRUE(objects->remove(3));
	EXPECT_EQ(objects->getSceneObject(3), nullptr);
	// The holder keeps the object, not its place in the world.
	EXPECT_EQ(bodies(), 0);
	EXPECT_EQ(object->getBody(), nullptr);
	EXPECT_EQ(object->getId(), 3u);
	EXPECT_EQ(object->getType(), ESOT_TILED);
	// drop returns true on the last reference, ending the object.
	EXPECT_TRUE(object->drop());
	EXPECT_EQ(bodies(), 0);

	// Unheld, removal ends the object at once.
	objects->createSceneObject(4, 0, "");
	EXPECT_TRUE(objects->remove(4));
	EXPECT_EQ(bodies(), 0);
}

TEST_F(ObjectManagerTest, TheManagersEndLetsHeldObjectsLiveWithoutTheirClass)
{
	CSceneObject* held = objects->createSceneObject(1, 1, "");
	objects->createSceneObject(2, 1, "");
	held->grab();
	// Ending the manager ends the object nobody holds and clears the held one's class. The held
	// one keeps its body until it is dropped.
	CObjectManager::destroyInstance();
	EXPECT_EQ(CObjectManager::getExistingInstance(), nullptr);
	EXPECT_EQ(bodies(), 1);
	EXPECT_EQ(held->getObjectClass(), nullptr);
	EXPECT_TRUE(held->drop());
	EXPECT_EQ(bodies(), 0);
}

// The world's memory is a bound of the limits the manager is made with;
// what an object holds goes back as it goes, also when a script held it
// past the manager's end.
TEST_F(ObjectManagerTest, TheWorldsMemoryIsOfTheLimitsTheManagerIsMadeWith)
{
	const irr::u64 object = limitOf(EL_WORLD_OBJECT_BYTES);
	const irr::u64 classBytes = limitOf(EL_WORLD_CLASS_BYTES);
	forgetRefusals();
	// The budget holds the class, two objects and half an object more. A third object is refused,
	// while tiles half an object's size still fit.
	objects = CObjectManager::createInstance(
		SClientLimits().set(EL_WORLD_MEMORY_BYTES, classBytes + 2 * object + object / 2));
	ASSERT_NE(objects->getObjectClass(nullptr, DEFAULT_CLASS_NAME), nullptr);
	struct Case
	{
		const char* step;
		std::function<void()> run;
		irr::u64 held;
		unsigned long refusals;
	};
	CSceneObject* held = nullptr;
	// The steps run in order, and after each one the bytes held and the refusals counted are
	// checked.
	const Case cases[] = {
		{"two objects fit",
			[&] {
				ASSERT_NE(objects->createSceneObject(1, 3, ""), nullptr);
				ASSERT_NE(objects->createSceneObject(2, 0, ""), nullptr);
			},
			classBytes + 2 * object, 0},
		{"a third does not", [&] { EXPECT_EQ(objects->createSceneObject(3, 0, ""), nullptr); }, classBytes + 2 * object,
			1},
		{"a map's tiles take the rest",
			[&] {
				EXPECT_TRUE(static_cast<CTiledSceneObject*>(objects->getSceneObject(1))
								->setTiles(std::vector<irr::u8>(object / 2, 0)));
			},
			classBytes + 2 * object + object / 2, 1},
		{"one removed gives its part back", [&] { EXPECT_TRUE(objects->remove(2)); }, classBytes + object + object / 2,
			1},
		{"a script holds the map past the manager",
			[&] {
				held = objects->getSceneObject(1);
				held->grab();
				CObjectManager::destroyInstance();
				// Past the manager's end the held map can still change its tiles, and dropping it
				// gives back all it held; the manager made next starts at 0.
				EXPECT_TRUE(static_cast<CTiledSceneObject*>(held)->setTiles(std::vector<irr::u8>(2, 0)));
				EXPECT_TRUE(held->drop());
				objects = CObjectManager::getInstance();
			},
			0, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.step);
		c.run();
		EXPECT_EQ(objects->getWorldMemory().getHeld(), c.held);
		EXPECT_EQ(countRefusals("content: objects"), c.refusals);
	}
	forgetRefusals();
}

TEST_F(ObjectManagerTest, AnObjectOutlivingTheWorldEndsWithoutMakingOne)
{
	CSceneObject* held = objects->createSceneObject(1, 2, "");
	held->grab();
	CObjectManager::destroyInstance();
	CPhysicsManager::destroyInstance();
	// With both managers gone the held object has no live body, getBody gives null rather than
	// making one, and its rotation reads 0.
	EXPECT_EQ(held->Physics.getLiveBody(), nullptr);
	EXPECT_EQ(held->getBody(), nullptr);
	EXPECT_EQ(held->getRotation(), 0.0f);
	EXPECT_TRUE(held->drop());
	// Dropping the object must not make the physics singleton again.
	EXPECT_EQ(CPhysicsManager::getExistingInstance(), nullptr);
}

TEST_F(ObjectManagerTest, OnlyStaticAndAnimatedObjectsKeepAnImage)
{
	struct Case
	{
		irr::u32 type;
		bool keeps;
	};
	// The default and tiled types, 0 and 3, ignore setImage.
	const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, false}};
	irr::u32 id = 1;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.type);
		CSceneObject* object = objects->createSceneObject(id++, c.type, "");
		object->setImage("tree.png");
		EXPECT_EQ(object->getImage(), ustring16(c.keeps ? "tree.png" : ""));
		EXPECT_EQ(object->isEngineAttributeChanged(EP_IMAGE), c.keeps);
		EXPECT_EQ(object->getEngineAttribute(EP_IMAGE)->getString(), ustring16(c.keeps ? "tree.png" : ""));
		// After the changed set is cleared, setting the same image again must mark nothing, so a
		// repeated setImage is not counted as a change.
		object->getChangedEngineAttributes().clear();
		object->setImage("tree.png");
		EXPECT_TRUE(object->getChangedEngineAttributes().empty());
	}
}
