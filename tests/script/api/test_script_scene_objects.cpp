/*
 * Tests the script-facing API of scene objects inside a CScriptWorld holding scripts and objects.
 * It covers casts between the base handle and the static, animated and tiled kinds, along with
 * their reference counts, and class attributes of several value types. It also covers position,
 * rotation and scale, the Physics value with its Box2D fixtures and body settings, and impulses.
 * Finally it checks script calls made from contact callbacks while Box2D steps. The fixture makes
 * objects 1 to 4, one of each kind, and the module "test". runMain loads code into that module,
 * calls main and expects no failed checks and no errors. Several tests then read the Box2D body,
 * the attribute list or the engine attribute marks back in C++ to confirm what the script did.
 */
#include <angelscript.h>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "support/script_world.h"
#include "world/CAnimatedSceneObject.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"
#include "world/CStaticSceneObject.h"
#include "world/CTiledSceneObject.h"
#include "world/ContactCallbacks.h"
#include "world/EngineAttributes.h"

namespace {

using namespace orv;
using orv::test::CScriptWorld;

// Objects 1 static, 2 animated, 3 tiled, 4 plain; `main` of the code runs
// with them in place.
class ScriptSceneObjects : public ::testing::Test
{
protected:
	void SetUp() override
	{
		world.makeObject(1, ESOT_STATIC, "s");
		world.makeObject(2, ESOT_ANIMATED, "an");
		world.makeObject(3, ESOT_TILED, "t");
		world.makeObject(4, ESOT_DEFAULT, "p");
		// Every test's script code is loaded into this one module, replacing the code before it.
		module = world.scripts().getModule("test");
	}

	void runMain(const std::string& code)
	{
		// Loading replaces the module's earlier code, so a test may call runMain more than once.
		world.load(module, code);
		world.call(module, "void main()");
		// Comparing against an empty vector makes gtest print every failed check's message.
		EXPECT_EQ(world.failedChecks(), std::vector<std::string>());
		EXPECT_TRUE(world.errors().empty());
	}

	// Looks the object up by id through the object manager singleton each time.
	CSceneObject* object(irr::u32 id) { return CObjectManager::getInstance()->getSceneObject(id); }

	CScriptWorld world;
	script::CScriptModule* module = nullptr;
};

// static_cast to void* keeps the CSceneObject pointer as it is, while dynamic_cast<void*> gives
// the start of the most-derived object. They are equal only when the base sits at offset 0.
TEST_F(ScriptSceneObjects, KindsShareTheBasePointer)
{
	// The kinds' handles serve the base's functions only because the base
	// part starts where the object does.
	for (irr::u32 id = 1; id <= 4; ++id)
		EXPECT_EQ(static_cast<void*>(object(id)), dynamic_cast<void*>(object(id)));
}

TEST_F(ScriptSceneObjects, Casts)
{
	runMain(R"AS(
void main()
{
	SceneObject@ s = Objects.get_scene_object(1);
	SceneObject@ an = Objects.get_scene_object(2);
	SceneObject@ t = Objects.get_scene_object(3);
	SceneObject@ p = Objects.get_scene_object(4);
	check(cast<StaticSceneObject>(an) is null, "animated to static gives null");
	check(cast<AnimatedSceneObject>(s) is null, "static to animated gives null");
	check(cast<StaticSceneObject>(p) is null, "a plain object is no static one");
	check(cast<TiledSceneObject>(p) is null, "a plain object is no tiled one");
	check(cast<AnimatedSceneObject>(an) !is null, "animated to animated");

	int before = refs(s);
	StaticSceneObject@ st = cast<StaticSceneObject>(s);
	check(st !is null, "static to static");
	check(refs(s) == before + 1, "the cast handle holds a reference");
	SceneObject@ back = st;
	check(back is s, "the implicit cast gives the same object");
	check(refs(s) == before + 2, "and holds a reference of its own");
	@back = null;
	@st = null;
	check(refs(s) == before, "both let go");

	TiledSceneObject@ tiled = cast<TiledSceneObject>(t);
	TiledSceneObject@ none;
	SceneObject@ fromNone = none;
	check(fromNone is null, "a null kind converts to null");
	tiled.set_attribute("k", int64(5));
	check(t.get_attribute_int("k") == 5, "a kind's handle reaches the same attributes");
	check(tiled.get_type() == ESOT_TILED && t.get_type() == ESOT_TILED, "the same type through both");
	check(s.get_type() == ESOT_STATIC && an.get_type() == ESOT_ANIMATED && p.get_type() == ESOT_DEFAULT, "types");
}
)AS");
	// After main returns, each object's count is back to 1. This shows every handle and cast
	// handle the script took was released.
	for (irr::u32 id = 1; id <= 4; ++id)
		EXPECT_EQ(object(id)->getReferenceCount(), 1) << "object " << id;
}

TEST_F(ScriptSceneObjects, Attributes)
{
	runMain(R"AS(
void main()
{
	SceneObject@ o = Objects.get_scene_object(4);
	check(o.get_class() == "blank", "the class name");
	check(o.get_attribute_type("missing") == EAT_INVALID, "missing type");
	check(o.get_attribute_int("missing") == 0 && o.get_attribute_float("missing") == 0, "missing numbers");
	check(o.get_attribute_string("missing") == "", "missing text");

	o.set_attribute("n", int64(-5));
	check(o.get_attribute_type("n") == EAT_INT && o.get_attribute_int("n") == -5, "int64");
	check(o.get_attribute_string("n") == "-5", "an int read as text");
	o.set_attribute("n", "12");
	check(o.get_attribute_type("n") == EAT_STRING && o.get_attribute_uint("n") == 12, "text parsed as a number");
	o.set_attribute("d", 0.1);
	check(o.get_attribute_type("d") == EAT_DOUBLE && o.get_attribute_double("d") == 0.1, "double precision");
	o.set_attribute("f", 1.5f);
	check(o.get_attribute_type("f") == EAT_FLOAT && o.get_attribute_int("f") == 1, "float truncates to int");
	o.set_attribute("u", uint64(7));
	check(o.get_attribute_type("u") == EAT_UINT && o.get_attribute_double("u") == 7, "uint64");
	check(EPT_COUNT == 6, "the last attribute type");
}
)AS");
	// Read back in C++ to see ids and marks the script cannot show.
	CSceneObject* plain = object(4);
	const CAttributeList& list = plain->getClassAttributes();
	// "name" came first (id 0); script attributes follow in order, and a
	// change of type keeps the id.
	EXPECT_EQ(list.findByName("n")->id, 1);
	// Script attributes take ids in the order first set: n 1, d 2, f 3. n keeps id 1 after it
	// changes from int to string.
	EXPECT_EQ(list.findByName("d")->id, 2);
	EXPECT_EQ(list.findByName("f")->id, 3);
	// Setting class attributes from script marks neither class nor engine attributes here.
	EXPECT_TRUE(plain->getChangedClassAttributes().empty());
	EXPECT_TRUE(plain->getChangedEngineAttributes().empty());
}

TEST_F(ScriptSceneObjects, PositionRotationScale)
{
	runMain(R"AS(
void main()
{
	SceneObject@ o = Objects.get_scene_object(1);
	o.Position = vector3df(10, 20, 30);
	check(o.Position == vector3df(0, 0, 0), "an object outside the scene stays put");
	o.Physics.Owner = true;
	o.Position = vector3df(10, 20, 30);
	check(o.Position == vector3df(10, 20, 30), "an owned object moves");
	o.Rotation = 90;
	check(abs(o.Rotation - 90) < 0.001, "rotation in degrees");
	check(abs(o.Physics.Rotation - 90) < 0.001, "the same body through Physics");
	check(o.Scale == vector2df(1, 1), "default scale");
	o.Scale = vector2df(2, 3);
	check(o.Scale == vector2df(2, 3), "new scale");
}
)AS");
	// Object 1 became owned in the script, and Position and Scale were then set.
	CSceneObject* image = object(1);
	EXPECT_TRUE(image->Physics.owner);
	// Position and scale mark their components; the rotation, set through the body, leaves no
	// mark.
	EXPECT_EQ(
		image->getChangedEngineAttributes(), (orv::CEngineAttributeMarks{EP_X, EP_Y, EP_Z, EP_SCALE_X, EP_SCALE_Y}));
	// 90 degrees as radians in a float, pi/2.
	EXPECT_NEAR(image->Physics.body->GetAngle(), 1.5707964f, 1e-5f);
}

TEST_F(ScriptSceneObjects, RotationReadsBackInTheServersDegrees)
{
	// Degrees become radians and back by the server's two factors, the
	// floats 0x3C8EFA35 and 0x42652EE0: what reads back is exactly what the
	// server reads, and 30 stays 30.
	struct Case
	{
		// Degrees the script assigns.
		float degrees;
		// Expected IEEE bits of what both getters read back, compared exactly rather than within a
		// tolerance.
		irr::u32 readBits;
	} cases[] = {
		{30, 0x41F00000},
		{60, 0x42700000},
		{-90, 0xC2B40000},
		{1, 0x3F7FFFFF},
		{1000, 0x4479FFFF},
	};
	CSceneObject* o = object(4);
	// Owning the object lets rotation writes reach its body, as PositionRotationScale shows for
	// position.
	o->Physics.owner = true;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.degrees);
		// Both setters must give the same bits through both getters, so each case runs twice.
		for (const char* turn : {"o.Rotation", "o.Physics.Rotation"})
		{
			// std::to_string writes the degrees as, for example, "30.000000". fpToIEEE stores each
			// getter's float bits in a uint global, read after main by its address.
			world.load(module,
				"uint own = 0; uint physics = 0;\n"
				"void main() { SceneObject@ o = Objects.get_scene_object(4);\n" +
					std::string(turn) + " = " + std::to_string(c.degrees) +
					";\n own = fpToIEEE(o.Rotation); physics = fpToIEEE(o.Physics.Rotation); }\n");
			world.call(module, "void main()");
			AngelScript::asIScriptModule* m = module->getEngineModule();
			for (const char* read : {"own", "physics"})
				EXPECT_EQ(
					*static_cast<irr::u32*>(m->GetAddressOfGlobalVar(m->GetGlobalVarIndexByName(read))), c.readBits)
					<< turn << ", read as " << read;
		}
		// The attribute the server is sent turns the other way.
		CSceneObject::syncFromBody(o);
		const float sent = o->getEngineAttribute(EP_ROTATION)->getFloat();
		irr::u32 bits;
		std::memcpy(&bits, &sent, sizeof(bits));
		// XOR with 0x80000000 flips the IEEE sign bit. The attribute sent is exactly the negation
		// of what reads back, so 30 reads as 30 and is sent as -30.
		EXPECT_EQ(bits, c.readBits ^ 0x80000000u);
	}
}

TEST_F(ScriptSceneObjects, PhysicsValue)
{
	runMain(R"AS(
void main()
{
	SceneObject_Physics own;
	check(!own.Owner, "a script's own value is not owned");
	check(own.Type == EBT_STATIC, "and has no body to be anything but static");
	SceneObject@ o = Objects.get_scene_object(4);
	check(o.Physics.Type == EBT_STATIC, "bodies start static");
	o.Physics.Type = EBT_DYNAMIC;
	check(o.Physics.Type == EBT_DYNAMIC, "dynamic");
	o.Physics.Type = EBT_KINETIC;
	check(o.Physics.Type == EBT_KINETIC, "kinematic");
	o.Physics.Type = EBT_COUNT;
	check(o.Physics.Type == EBT_STATIC, "anything else is static");

	o.Physics.add_collision_circle(0.5, vector2df(1, 0));
	o.Physics.add_collision_box(vector2df(1, 2), vector2df(0, 0));
	array<vector2df> empty;
	o.Physics.add_collision_polygon(empty);
	o.Physics.add_collision_polygon(array<vector2df> = {vector2df(0, 0), vector2df(1, 0), vector2df(0, 1)}, 3, 0.5, 0.25);
	o.Physics.add_collision_edge(vector2df(0, 0), vector2df(1, 0));
	o.Physics.add_collision_edge(vector2df(0, 0), vector2df(1, 0), false, vector2df(2, 0));
	o.Physics.add_collision_edge(vector2df(-1, 0), vector2df(0, 0), vector2df(1, 0), vector2df(2, 0));

	o.Physics.Type = EBT_DYNAMIC;
	o.Physics.LinearDampening = 0.5;
	o.Physics.AngularDampening = 0.25;
	check(o.Physics.LinearDampening == 0.5 && o.Physics.AngularDampening == 0.25, "damping");
	o.Physics.FixedRotation = true;
	check(o.Physics.FixedRotation, "fixed rotation");
	o.Physics.Velocity = vector2df(1, -2);
	check(o.Physics.Velocity == vector2df(1, -2), "velocity");

	Physics.Gravity = vector2df(0, 10);
	check(Physics.Gravity == vector2df(0, 10), "gravity");
	Physics.PixelsPerUnit = 0;
	check(Physics.PixelsPerUnit == 16, "zero pixels per unit is refused");
	Physics.PixelsPerUnit = 32;
	check(Physics.PixelsPerUnit == 32, "pixels per unit");
}
)AS");
	// What the script built is checked on the Box2D body itself.
	b2Body* body = object(4)->Physics.body;
	ASSERT_NE(body, nullptr);
	std::vector<b2Fixture*> fixtures;
	// Inserting at the front reverses Box2D's newest-first list into creation order: circle, box,
	// polygon and three edges.
	for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
		fixtures.insert(fixtures.begin(), f); // Box2D lists the newest first
	ASSERT_EQ(fixtures.size(), 6u) << "the empty polygon adds nothing";

	EXPECT_EQ(fixtures[0]->GetType(), b2Shape::e_circle);
	EXPECT_FLOAT_EQ(fixtures[0]->GetShape()->m_radius, 0.5f);
	// These are what the short forms of add_collision_* give: friction 2, density 1, restitution
	// 0, category 1 and mask 0xFFFF.
	EXPECT_FLOAT_EQ(fixtures[0]->GetFriction(), 2.0f);
	EXPECT_FLOAT_EQ(fixtures[0]->GetDensity(), 1.0f);
	EXPECT_FLOAT_EQ(fixtures[0]->GetRestitution(), 0.0f);
	EXPECT_EQ(fixtures[0]->GetFilterData().categoryBits, 1);
	EXPECT_EQ(fixtures[0]->GetFilterData().maskBits, 0xFFFF);

	const b2PolygonShape* box = static_cast<const b2PolygonShape*>(fixtures[1]->GetShape());
	ASSERT_EQ(box->m_count, 4);
	// The start values lie outside every vertex, so the first max and min take real coordinates.
	// `upper` ends as the maximum corner and `lower` as the minimum.
	b2Vec2 upper(-100, -100), lower(100, 100);
	for (int i = 0; i < box->m_count; ++i)
	{
		upper = b2Max(upper, box->m_vertices[i]);
		lower = b2Min(lower, box->m_vertices[i]);
	}
	EXPECT_EQ(upper - lower, b2Vec2(2, 4)) << "dimension (1, 2) is a box 2 wide and 4 high";

	EXPECT_EQ(fixtures[2]->GetType(), b2Shape::e_polygon);
	// Density 3, friction 0.5 and restitution 0.25 come from the polygon call's extra arguments.
	EXPECT_FLOAT_EQ(fixtures[2]->GetDensity(), 3.0f);
	EXPECT_FLOAT_EQ(fixtures[2]->GetFriction(), 0.5f);
	EXPECT_FLOAT_EQ(fixtures[2]->GetRestitution(), 0.25f);

	struct EdgeCase
	{
		b2Vec2 v0, v1, v2, v3;
	};
	// v1 and v2 are the edge itself. v3 is checked from the second edge on, where (2, 0) was
	// passed, and v0 only for the third, the four-point form.
	const EdgeCase edges[] = {
		{{0, 0}, {0, 0}, {1, 0}, {0, 0}},
		{{0, 0}, {0, 0}, {1, 0}, {2, 0}},
		{{-1, 0}, {0, 0}, {1, 0}, {2, 0}},
	};
	for (int i = 0; i < 3; ++i)
	{
		ASSERT_EQ(fixtures[3 + i]->GetType(), b2Shape::e_edge);
		const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(fixtures[3 + i]->GetShape());
		EXPECT_EQ(edge->m_vertex1, edges[i].v1) << "edge " << i;
		EXPECT_EQ(edge->m_vertex2, edges[i].v2) << "edge " << i;
		if (i > 0)
		{
			EXPECT_EQ(edge->m_vertex3, edges[i].v3) << "edge " << i;
		}
		if (i == 2)
		{
			EXPECT_EQ(edge->m_vertex0, edges[i].v0) << "edge " << i;
		}
	}

	EXPECT_EQ(body->GetType(), b2_dynamicBody);
	EXPECT_TRUE(body->IsFixedRotation());
	EXPECT_FLOAT_EQ(body->GetLinearDamping(), 0.5f);
	EXPECT_EQ(CPhysicsManager::getInstance()->getPixelsPerUnit(), 32);
}

// The box of dimension (1, 1) is 2 by 2 units, so area 4 at density 1 gives mass 4 and inverse
// mass 1/4. An impulse of (4, 0) then gives velocity (1, 0).
TEST_F(ScriptSceneObjects, ImpulseAtAPointInPixels)
{
	runMain(R"AS(
void main()
{
	SceneObject@ o = Objects.get_scene_object(4);
	o.Physics.add_collision_box(vector2df(1, 1), vector2df(0, 0));
	o.Physics.apply_impulse(vector2df(1, 0), vector2df(0, 0));
	check(o.Physics.Velocity == vector2df(0, 0), "a static body does not react");
	o.Physics.Type = EBT_DYNAMIC;
	o.Physics.apply_impulse(vector2df(4, 0), vector2df(0, 16));
	check(o.Physics.Velocity == vector2df(1, 0), "linear part: impulse times inverse mass 1/4");
}
)AS");
	// The angular part is read on the body, since the script only exposes velocity.
	b2Body* body = object(4)->Physics.body;
	// The point (0, 16) px is (0, 1) units: cross((0, 1), (4, 0)) = -4.
	EXPECT_NEAR(body->GetAngularVelocity(), -4.0f / body->GetInertia(), 1e-5f);
}

TEST_F(ScriptSceneObjects, HostileCallsFromBeginContact)
{
	// Box2D is locked while contacts run scripts; none of this may abort.
	const char* code = R"AS(
string trace;
void OnBeginContact(SceneObject@+ self, SceneObject@+ other)
{
	trace += "begin;";
	self.Physics.add_collision_circle(0.25, vector2df(0, 0));
	float huge = 1e38f;
	huge *= 10;
	self.Physics.add_collision_circle(sqrt(-1.0f), vector2df(0, 0));
	self.Physics.add_collision_box(vector2df(huge, 1), vector2df(0, 0));
	self.Physics.add_collision_polygon(array<vector2df> = {vector2df(0, 0)});
	self.Physics.add_collision_polygon(array<vector2df> = {vector2df(0, 0), vector2df(1, 0)});
	self.Physics.add_collision_polygon(array<vector2df> = {vector2df(0, 0), vector2df(1, 0), vector2df(2, 0)});
	array<vector2df> many;
	for (int i = 0; i < 9; ++i)
		many.insertLast(vector2df(cos(i * 0.7), sin(i * 0.7)));
	self.Physics.add_collision_polygon(many);
	self.Physics.add_collision_edge(vector2df(0, 0), vector2df(0, 0));
	self.Physics.Type = EBT_STATIC;
	self.Physics.Rotation = 30;
	self.Rotation = 45;
	self.Position = vector3df(64, 0, 0);
	self.Scale = vector2df(0, 1);
	self.Physics.apply_force(vector2df(1, 0), vector2df(0, 0));
	Physics.PixelsPerUnit = 0;
}
bool OnSolveContact(SceneObject@+ self, SceneObject@+ other, vector2df normal, vector2df self_point, vector2df other_point)
{
	trace += "solve;";
	self.Physics.add_collision_box(vector2df(0, 0), vector2df(0, 0));
	return true;
}
)AS";
	// Both objects get a unit circle at the origin and a dynamic body. They overlap from the first
	// step, so contacts begin at once.
	CSceneObject* a = object(4);
	CSceneObject* b = world.makeObject(5, ESOT_DEFAULT, "q");
	for (CSceneObject* o : {a, b})
	{
		o->Physics.owner = true;
		o->Physics.addCollisionCircle(1.0f, irr::core::vector2df(0, 0));
		o->Physics.setType(EBT_DYNAMIC);
		// Each object has its own module, and both load the same code, so either side's callbacks
		// may run.
		world.load(o->getModule(), code);
	}
	// Box2D calls these callbacks during its step, while the world is locked.
	CPhysicsManager::getInstance()->setContactCallbacks(onBeginContact, onEndContact, onSolveContact);
	// Four steps of 1/30 s are enough for begin and solve contacts to fire.
	for (int i = 0; i < 4; ++i)
		CPhysicsManager::getInstance()->update(1.0f / 30.0f);
	// Traces from both modules are joined, because which object is `self` in a contact is not
	// fixed.
	const std::string traces = world.globalString(a->getModule(), "trace") +
		world.globalString(b->getModule(), "trace");
	EXPECT_NE(traces.find("begin;"), std::string::npos);
	EXPECT_NE(traces.find("solve;"), std::string::npos);
	EXPECT_TRUE(world.errors().empty());
	// The callback's PixelsPerUnit = 0 is refused as in PhysicsValue, so 16 remains.
	EXPECT_EQ(CPhysicsManager::getInstance()->getPixelsPerUnit(), 16);
}

} // namespace
