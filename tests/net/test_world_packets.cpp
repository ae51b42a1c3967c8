// The class, attribute, script, object and shape packets on the real engine: its script host, its
// Box2D world and the null device, each packet dispatched as the server's frame would be.

#include "base/Refusal.h"
#include "world/CObjectClass.h"
#include "net/CNetParse.h"
#include "script/CScriptModule.h"
#include "support/engine_fixture.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"
#include "world/EngineAttributes.h"

#include <angelscript.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace orv;

namespace {

//! Packet bytes behind the id, big-endian as the server writes them.
struct P
{
	// The packet under construction. The constructor puts the two-byte id first, and every builder
	// call appends behind it in call order.
	std::vector<irr::u8> bytes;

	explicit P(irr::u16 id) { u16(id); }
	// Keeps only the low 8 bits; u16 and u32 rely on this to drop the high bits at each step.
	P& u8(irr::u32 v)
	{
		bytes.push_back(static_cast<irr::u8>(v));
		return *this;
	}
	// High byte first: 0x0102 becomes 01 02. u32 splits the same way, so 0x01020304 becomes 01 02
	// 03 04.
	P& u16(irr::u32 v) { return u8(v >> 8).u8(v); }
	P& u32(irr::u32 v) { return u16(v >> 16).u16(v); }
	// Copies the float's IEEE bits unchanged into a u32 and writes them big-endian, so NaN and
	// infinity reach the parser as they are.
	P& f32(float v)
	{
		irr::u32 bits;
		std::memcpy(&bits, &v, 4);
		return u32(bits);
	}
	// Raw characters with no length and no terminator. The parser takes them up to the packet's
	// end or up to what follows.
	P& text(const std::string& t)
	{
		bytes.insert(bytes.end(), t.begin(), t.end());
		return *this;
	}
	//! A name with its length byte in front.
	P& name(const std::string& t) { return u8(static_cast<irr::u32>(t.size())).text(t); }
	//! Typed values as readValue takes them.
	P& uintValue(irr::u32 v) { return u8(EAT_UINT).u8(4).u32(v); }
	// Layout: type byte, then the four float bytes. Unlike uintValue and stringValue, there is no
	// byte between the type and the value.
	P& floatValue(float v) { return u8(EAT_FLOAT).f32(v); }
	// Layout: type byte, the byte 1, a length byte, then the characters.
	P& stringValue(const std::string& t) { return u8(EAT_STRING).u8(1).u8(static_cast<irr::u32>(t.size())).text(t); }
};

const float NaN = std::numeric_limits<float>::quiet_NaN();

//! Keeps the device's log lines as Irrlicht hands them on ("channel: message").
struct CLogReceiver : irr::IEventReceiver
{
	// Log lines in arrival order; tests compare the whole vector at once.
	std::vector<std::string> lines;
	bool keepScriptLines = false;
	// Returns false for non-log events, leaving them to other handling. Log events are always
	// reported as handled, even when a script line is dropped.
	bool OnEvent(const irr::SEvent& event) override
	{
		if (event.EventType != irr::EET_LOG_TEXT_EVENT)
			return false;
		const std::string line = event.LogEvent.Text;
		// Build messages of the script engine are not what most tests look at.
		if (keepScriptLines || line.rfind("script:", 0) != 0)
			lines.push_back(line);
		return true;
	}
};

class WorldPackets : public test::EngineTest
{
protected:
	// The log level is set to information so the parser's informational lines reach the receiver.
	// Lines left over from the base SetUp are cleared.
	void SetUp() override
	{
		EngineTest::SetUp();
		engine().getDevice()->getLogger()->setLogLevel(irr::ELL_INFORMATION);
		engine().getDevice()->setEventReceiver(&log);
		log.lines.clear();
	}
	// Detaches the receiver before the base TearDown so the device no longer points at log.
	void TearDown() override
	{
		engine().getDevice()->setEventReceiver(nullptr);
		EngineTest::TearDown();
	}

	// Wraps the built bytes in a packet and runs it through the engine's parser, the same path a
	// packet from the server takes.
	void send(const P& p)
	{
		net::packet packet = net::packet::fromBytes(p.bytes.data(), p.bytes.data() + p.bytes.size());
		engine().getParsers().get()->parse(packet);
	}
	// Sends in vector order, since later packets in a case depend on earlier ones, for example an
	// object naming a class.
	void send(const std::vector<P>& packets)
	{
		for (const P& p : packets)
			send(p);
	}

	static CObjectManager& objects() { return *CObjectManager::getInstance(); }
	static CSceneObject* object(irr::u32 id) { return objects().getSceneObject(id); }
	static CObjectClass* findClass(const char* name) { return objects().findObjectClass(name); }

	//! An int global of a module's code; -1 when the code has none.
	static int global(script::CScriptModule* module, const char* name)
	{
		if (!module || !module->getEngineModule())
			return -1;
		AngelScript::asIScriptModule* m = module->getEngineModule();
		const int index = m->GetGlobalVarIndexByName(name);
		return index < 0 ? -1 : *static_cast<int*>(m->GetAddressOfGlobalVar(index));
	}

	// Collects the fixtures of the object's live Box2D body; the list is empty when the object or
	// its body does not exist.
	std::vector<b2Fixture*> fixtures(irr::u32 id)
	{
		std::vector<b2Fixture*> all;
		CSceneObject* o = object(id);
		if (o && o->Physics.getLiveBody())
			for (b2Fixture* f = o->Physics.getLiveBody()->GetFixtureList(); f; f = f->GetNext())
				all.push_back(f);
		return all;
	}

	CLogReceiver log;
};

// --- classes, attributes, script code -------------------------------------------------------

struct SSequenceCase
{
	const char* name;
	std::vector<P> packets;
	std::vector<std::string> lines;
	std::function<void(CGameEngine&)> check;
};

TEST_F(WorldPackets, ClassesAndAttributes)
{
	const P addBall = P(7).text("ball");
	// Packet 7 adds a class, 8 adds a class attribute (name with length byte, u16 id, attribute
	// name), 10 adds a server attribute, and 11 carries server values as repeated pairs of u16 id
	// and typed value. In the logs, uintValue shows as type 2, floatValue as 3 and stringValue as
	// 5.
	const SSequenceCase cases[] = {
		{"a class added twice exists once and is logged twice", {addBall, addBall},
			{"class: Adding class: ball", "class: Adding class: ball"},
			[](CGameEngine&) {
				ASSERT_NE(findClass("ball"), nullptr);
				EXPECT_NE(findClass("ball")->getModule(), nullptr);
			}},
		{"a class attribute keeps the id of the name it already has, and still logs the packet's id",
			{addBall, P(8).name("ball").u16(3).text("hp"), P(8).name("ball").u16(7).text("hp")},
			{"class: Adding class: ball", "attributes: Adding attribute hp (3), to class: ball",
				"attributes: Adding attribute hp (7), to class: ball"},
			[](CGameEngine&) {
				// hp keeps id 3 even though the second packet names id 7, and no attribute exists
				// under 7.
				const CAttributeList& list = findClass("ball")->getAttributes();
				ASSERT_NE(list.findByName("hp"), nullptr);
				EXPECT_EQ(list.findByName("hp")->id, 3);
				EXPECT_EQ(list.findById(7), nullptr);
			}},
		{"an attribute id another name holds is refused",
			{addBall, P(8).name("ball").u16(3).text("hp"), P(8).name("ball").u16(3).text("mp")},
			{"class: Adding class: ball", "attributes: Adding attribute hp (3), to class: ball",
				"attributes: Attribute mp refused: id 3 belongs to hp."},
			[](CGameEngine&) {
				// The refused name is not added, and id 3 still resolves to hp.
				EXPECT_EQ(findClass("ball")->getAttributes().findByName("mp"), nullptr);
				EXPECT_EQ(findClass("ball")->getAttributes().findById(3)->name, irr::core::ustring16("hp"));
			}},
		{"attributes and code for a class never added change nothing and create nothing",
			{P(8).name("ghost").u16(1).text("hp"), P(9).name("ghost").text("void Created(SceneObject@+ s) {}")}, {},
			[](CGameEngine&) { EXPECT_EQ(findClass("ghost"), nullptr); }},
		{"a class name cut short by the packet's end takes what is there; id and name are empty",
			{addBall, P(8).u8(200).text("ball")},
			{"class: Adding class: ball", "attributes: Adding attribute  (0), to class: ball"},
			[](CGameEngine&) { EXPECT_EQ(findClass("ball")->getAttributes().findById(0)->name.size(), 0u); }},
		{"server attributes: two values applied, the third id unknown ends the packet",
			{P(10).u16(1).text("round"), P(10).u16(2).text("motd"),
				P(11).u16(1).uintValue(7).u16(2).stringValue("hi").u16(9).uintValue(1)},
			{"attributes: Adding server attribute round (1)", "attributes: Adding server attribute motd (2)",
				"attributes: Changing server prop round(1): type (2)",
				"attributes: Changing server prop motd(2): type (5)"},
			[](CGameEngine& e) {
				// Id 9 is unknown, so its value is skipped and no third attribute appears.
				EXPECT_EQ(e.getServerAttributes().findById(1)->getUInt(), 7u);
				EXPECT_EQ(e.getServerAttributes().findById(2)->getString(), irr::core::ustring16("hi"));
				EXPECT_EQ(e.getServerAttributes().size(), 2u);
			}},
		{"a type byte above 5 is kept with nothing read after it, and the values behind it arrive",
			{P(10).u16(1).text("round"), P(10).u16(2).text("motd"), P(11).u16(1).uintValue(7),
				P(11).u16(1).u8(9).u16(2).uintValue(8)},
			{"attributes: Adding server attribute round (1)", "attributes: Adding server attribute motd (2)",
				"attributes: Changing server prop round(1): type (2)",
				"attributes: Changing server prop round(1): type (9)",
				"attributes: Changing server prop motd(2): type (2)"},
			[](CGameEngine& e) {
				// The unknown type 9 is stored, the value stays 0, and the next id is read from
				// the byte right after the type byte, so motd still gets 8.
				EXPECT_EQ(e.getServerAttributes().findById(1)->type, 9);
				EXPECT_EQ(e.getServerAttributes().findById(1)->getUInt(), 0u);
				EXPECT_EQ(e.getServerAttributes().findById(2)->getUInt(), 8u);
			}},
		{"an empty change packet and a lone byte change nothing", {P(10).u16(0).text("zero"), P(11), P(11).u8(0)},
			{"attributes: Adding server attribute zero (0)"},
			[](CGameEngine& e) { EXPECT_EQ(e.getServerAttributes().findById(0)->getUInt(), 0u); }},
		{"type 0 leaves the value and is logged with the type the attribute keeps",
			{P(10).u16(4).text("t"), P(11).u16(4).floatValue(1.5f).u16(4).u8(0)},
			{"attributes: Adding server attribute t (4)", "attributes: Changing server prop t(4): type (3)",
				"attributes: Changing server prop t(4): type (3)"},
			[](CGameEngine& e) { EXPECT_EQ(e.getServerAttributes().findById(4)->getFloat(), 1.5f); }},
		{"an explicit server attribute id another name holds is refused, with one line for every clash",
			{P(10).u16(1).text("round"), P(10).u16(1).text("other"), P(10).u16(1).text("third"),
				P(10).u16(1).text("other")},
			{"attributes: Adding server attribute round (1)",
				"attributes: Attribute other refused: id 1 belongs to round."},
			[](CGameEngine& e) {
				// The log shows one refusal line, but countRefusals counts all three clashing
				// packets.
				EXPECT_EQ(e.getServerAttributes().size(), 1u);
				EXPECT_EQ(countRefusals("attributes: taken ids"), 3u);
			}},
	};
	// Every case restarts the engine through TearDown and SetUp, so classes, objects and logs
	// never carry over between cases.
	for (const SSequenceCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		TearDown();
		SetUp();
		// Each case is a game of its own, which reports each kind of refusal anew.
		forgetRefusals();
		send(c.packets);
		EXPECT_EQ(log.lines, c.lines);
		c.check(engine());
	}
}

TEST_F(WorldPackets, ClientCodeIsReplacedByTheNextLoad)
{
	// Packet 6 loads the client script. Callback slot 0 is Update and slot 1 is Created, as the
	// checks below use them.
	send(P(6).text("int n = 1; void Update(SceneObject@+ self, uint t) { n++; }"));
	script::CScriptModule* client = engine().getClientModule();
	EXPECT_EQ(global(client, "n"), 1);
	EXPECT_NE(client->getCallbackId(0), AngelScript::asNO_FUNCTION);

	// The new load drops the old module's globals and Update, so n is gone and only m and Created
	// remain.
	send(P(6).text("int m = 2; void Created(SceneObject@+ self) {}"));
	EXPECT_EQ(global(client, "n"), -1);
	EXPECT_EQ(global(client, "m"), 2);
	EXPECT_EQ(client->getCallbackId(0), AngelScript::asNO_FUNCTION) << "the old Update is no longer called";
	EXPECT_NE(client->getCallbackId(1), AngelScript::asNO_FUNCTION);

	// A failed build leaves the module with nothing, so even the previous Created disappears.
	send(P(6).text("this does not build"));
	EXPECT_EQ(client->getCallbackId(1), AngelScript::asNO_FUNCTION);
}

TEST_F(WorldPackets, ClassCodeReachesObjectsAlreadyMade)
{
	// Packet 12 creates object 5 of type 0 in class ball (u32 id, u8 type, class text). Packet 9
	// then brings the class code after the object already exists.
	send({P(7).text("ball"), P(12).u32(5).u8(0).text("ball"),
		P(9).name("ball").text("int hits = 0; void Update(SceneObject@+ self, uint t) { hits++; }")});
	engine().setGameRunning(true);
	engine().update();
	EXPECT_EQ(global(findClass("ball")->getModule(), "hits"), 2) << "from the queue and once directly";
}

TEST_F(WorldPackets, DeeplyNestedCodeIsRefusedInEveryScriptPacket)
{
	const std::string good = "void Created(SceneObject@+ self) {}";
	// Ten thousand nested brackets, far above the limit of 256 named in the expected lines.
	const std::string nested = "void Created(SceneObject@+ self) { int x = " + std::string(10000, '(') + "1" +
		std::string(10000, ')') + "; }";
	send({P(7).text("ball"), P(12).u32(5).u8(0).text("ball")});
	struct Case
	{
		const char* name;
		std::function<P(const std::string&)> packet;
		script::CScriptModule* module;
		const char* line;
	} cases[] = {
		{"client", [](const std::string& code) { return P(6).text(code); }, engine().getClientModule(),
			"script: Script of module \"client\" refused: brackets nested deeper than 256"},
		{"class", [](const std::string& code) { return P(9).name("ball").text(code); }, findClass("ball")->getModule(),
			"script: Script of class \"ball\" refused: brackets nested deeper than 256"},
		{"object", [](const std::string& code) { return P(16).u32(5).text(code); }, object(5)->getModule(),
			"script: Script of object \"scene_object_5\" (class \"ball\") refused: brackets nested deeper than 256"},
	};
	// The refusal is logged on the script channel, which the default receiver drops, so a second
	// receiver that keeps script lines is installed for the nested send only.
	CLogReceiver all;
	all.keepScriptLines = true;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Loading good code first makes Created present, so its absence afterwards shows the
		// nested code removed it.
		send(c.packet(good));
		ASSERT_NE(c.module->getCallbackId(1), AngelScript::asNO_FUNCTION);
		engine().getDevice()->setEventReceiver(&all);
		all.lines.clear();
		send(c.packet(nested));
		engine().getDevice()->setEventReceiver(&log);
		EXPECT_EQ(c.module->getCallbackId(1), AngelScript::asNO_FUNCTION) << "the old code is gone, the new refused";
		// Exactly one refusal line per packet, counted among everything logged during that send.
		EXPECT_EQ(std::count(all.lines.begin(), all.lines.end(), c.line), 1) << testing::PrintToString(all.lines);
	}
}

// --- objects ---------------------------------------------------------------------------------

TEST_F(WorldPackets, Objects)
{
	const P addBall = P(7).text("ball");
	const P hp = P(8).name("ball").u16(3).text("hp");
	// Packets used here: 12 adds an object, 13 deletes one, 14 sets class attribute values, 15
	// sets engine attributes by a one-byte key, 16 loads object code, 17 sets the player, 18 sets
	// the collision shape.
	const SSequenceCase cases[] = {
		{"type 4 creates nothing and logs nothing", {P(12).u32(5).u8(4).text("")}, {},
			[](CGameEngine&) { EXPECT_EQ(object(5), nullptr); }},
		{"an unknown class creates nothing but is logged", {P(12).u32(5).u8(2).text("nope")},
			{"object: Adding type 2 object (5) of class: nope"}, [](CGameEngine&) { EXPECT_EQ(object(5), nullptr); }},
		{"id 0 creates nothing", {P(12).u32(0).u8(1).text("")}, {"object: Adding type 1 object (0) of class: "},
			[](CGameEngine&) { EXPECT_EQ(objects().getSceneObjects().size(), 0u); }},
		{"an empty class name is the blank class; the object is in the scene", {P(12).u32(5).u8(1).text("")},
			{"object: Adding type 1 object (5) of class: "},
			[](CGameEngine&) {
				// Type 1 maps to ESOT_STATIC, and an empty class name gives the class "blank".
				ASSERT_NE(object(5), nullptr);
				EXPECT_EQ(object(5)->getType(), ESOT_STATIC);
				EXPECT_EQ(object(5)->getObjectClass()->getName(), irr::core::ustring16("blank"));
				EXPECT_TRUE(object(5)->Physics.owner);
			}},
		{"an id that has an object adds nothing the second time",
			{P(12).u32(5).u8(1).text(""), P(12).u32(5).u8(2).text("")},
			{"object: Adding type 1 object (5) of class: ", "object: Adding type 2 object (5) of class: "},
			[](CGameEngine&) {
				// The second add with type 2 is logged but changes nothing, so the object stays
				// static and is the only one.
				EXPECT_EQ(object(5)->getType(), ESOT_STATIC);
				EXPECT_EQ(objects().getSceneObjects().size(), 1u);
			}},
		{"deleting an unknown id logs the failure", {P(13).u32(9)},
			{"object: Deleting object (9) - Failure, invalid ID."}, [](CGameEngine&) {}},
		{"deleting the player's object clears the player", {P(12).u32(5).u8(0).text(""), P(17).u32(5), P(13).u32(5)},
			{"object: Adding type 0 object (5) of class: ", "object: Deleting object (5)"},
			[](CGameEngine& e) {
				// The delete removes both the object and the player pointer to it.
				EXPECT_EQ(object(5), nullptr);
				EXPECT_EQ(e.getPlayerObject(), nullptr);
			}},
		{"player: id 0 and unknown ids keep the player",
			{P(12).u32(5).u8(0).text(""), P(17).u32(5), P(17).u32(0), P(17).u32(6)},
			{"object: Adding type 0 object (5) of class: "},
			[](CGameEngine& e) { EXPECT_EQ(e.getPlayerObject(), object(5)); }},
		{"class attribute values are applied, logged, and not marked for sending",
			{addBall, hp, P(12).u32(5).u8(0).text("ball"), P(14).u32(5).u16(3).floatValue(2.5f).u16(8).uintValue(1)},
			{"class: Adding class: ball", "attributes: Adding attribute hp (3), to class: ball",
				"object: Adding type 0 object (5) of class: ball",
				"attributes: Changing object (5) attribute hp (3): type (3)"},
			[](CGameEngine&) {
				// Values that come from the server are stored without being queued as changes.
				EXPECT_EQ(object(5)->getClassAttributes().findById(3)->getFloat(), 2.5f);
				EXPECT_TRUE(object(5)->getChangedClassAttributes().empty());
			}},
		{"a class attribute value of type 9 reads nothing, and the values behind it arrive",
			{addBall, hp, P(8).name("ball").u16(4).text("mp"), P(12).u32(5).u8(0).text("ball"),
				P(14).u32(5).u16(3).u8(9).u16(4).uintValue(4)},
			{"class: Adding class: ball", "attributes: Adding attribute hp (3), to class: ball",
				"attributes: Adding attribute mp (4), to class: ball",
				"object: Adding type 0 object (5) of class: ball",
				"attributes: Changing object (5) attribute hp (3): type (9)",
				"attributes: Changing object (5) attribute mp (4): type (2)"},
			[](CGameEngine&) {
				// Same rule as for server values: type 9 is kept with value 0, and parsing
				// continues at the next id.
				EXPECT_EQ(object(5)->getClassAttributes().findById(3)->type, 9);
				EXPECT_EQ(object(5)->getClassAttributes().findById(3)->getUInt(), 0u);
				EXPECT_EQ(object(5)->getClassAttributes().findById(4)->getUInt(), 4u);
			}},
		{"engine attributes up to an unknown id are applied; a position that marks nothing leaves the body",
			{P(12).u32(5).u8(0).text(""),
				P(15).u32(5).u8(EP_X).floatValue(160.0f).u8(EP_IMAGE).stringValue("a.png").u8(99).floatValue(1.0f)},
			{"object: Adding type 0 object (5) of class: "},
			[](CGameEngine&) {
				// Key 99 is unknown, so parsing stops at it. EP_X is stored, but since nothing was
				// marked changed, the body stays at x = 0.
				EXPECT_EQ(object(5)->getEngineAttribute(EP_X)->getFloat(), 160.0f);
				EXPECT_EQ(object(5)->getEngineAttribute(EP_IMAGE)->getString(), irr::core::ustring16("a.png"));
				EXPECT_EQ(object(5)->Physics.getLiveBody()->GetPosition().x, 0.0f);
			}},
		{"an engine attribute value of type 9 reads nothing, and the values behind it arrive",
			{P(12).u32(5).u8(0).text(""), P(15).u32(5).u8(EP_Y).u8(9).u8(EP_X).floatValue(3.0f)},
			{"object: Adding type 0 object (5) of class: "},
			[](CGameEngine&) {
				// The type-9 value leaves EP_Y at 0, and EP_X after it is still applied.
				EXPECT_EQ(object(5)->getEngineAttribute(EP_Y)->type, 9);
				EXPECT_EQ(object(5)->getEngineAttribute(EP_Y)->getFloat(), 0.0f);
				EXPECT_EQ(object(5)->getEngineAttribute(EP_X)->getFloat(), 3.0f);
			}},
		{"packets for objects that do not exist do nothing",
			{P(14).u32(5).u16(3).uintValue(1), P(15).u32(0).u8(EP_X).floatValue(1.0f), P(16).u32(5).text("x"),
				P(18).u32(5).u8(0).f32(1.0f)},
			{}, [](CGameEngine&) { EXPECT_EQ(objects().getSceneObjects().size(), 0u); }},
	};
	for (const SSequenceCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		TearDown();
		SetUp();
		// Each case is a game of its own, which reports each kind of refusal anew.
		forgetRefusals();
		send(c.packets);
		EXPECT_EQ(log.lines, c.lines);
		c.check(engine());
	}
}

TEST_F(WorldPackets, ObjectCodeRunsCreatedOnce)
{
	// Object 5 is created first, because packet 16 for an id without an object does nothing.
	send(P(12).u32(5).u8(0).text(""));
	send(P(16).u32(5).text(""));
	EXPECT_EQ(global(object(5)->getModule(), "created"), -1) << "empty code loads nothing";

	// Created runs when the code loads, and only then, so created is 1.
	send(P(16).u32(5).text("int created = 0; void Created(SceneObject@+ self) { created++; }"));
	EXPECT_EQ(global(object(5)->getModule(), "created"), 1);
}

// --- collision shapes -----------------------------------------------------------------------

struct SShapeCase
{
	const char* name;
	P shape; // kind and fields behind the object id
	// How many fixtures the body should have after the shape packet.
	int fixtures;
	b2Shape::Type type;
	int vertices; // polygons
	// For the nine-point case, point 0 lies at (4, 0), so the largest |x| is 4.
	float extent; // circle radius, or the largest |x| of a polygon
	// True when the packet should produce any log line at all.
	bool refusedLog;
};

//! Bytes behind the object id.
P fields()
{
	// P(0) has already written two id bytes; clearing them leaves a builder for bytes that follow
	// the object id.
	P p(0);
	p.bytes.clear();
	return p;
}
P shape(irr::u8 kind)
{
	return fields().u8(kind);
}

TEST_F(WorldPackets, CollisionShapes)
{
	// Kind 0 is a circle radius, 1 is box half-extents, 2 is a list of points, and 3 is ignored.
	// The triangle (0,0),(2,0),(0,2) has largest |x| 2. The lone final x 3 becomes (3,0), giving
	// three vertices. The step 0.6981 times 9 is about 2π.
	const SShapeCase cases[] = {
		{"circle", shape(0).f32(2.0f), 1, b2Shape::e_circle, 0, 2.0f, false},
		{"circle without its radius has radius 0", shape(0), 1, b2Shape::e_circle, 0, 0.0f, false},
		{"no kind byte is a circle", fields(), 1, b2Shape::e_circle, 0, 0.0f, false},
		{"negative radius refused", shape(0).f32(-1.0f), 0, b2Shape::e_circle, 0, 0.0f, true},
		{"NaN radius refused", shape(0).f32(NaN), 0, b2Shape::e_circle, 0, 0.0f, true},
		{"box of half-extents 1 by 2", shape(1).f32(1.0f).f32(2.0f), 1, b2Shape::e_polygon, 4, 1.0f, false},
		{"box with infinite half-height refused", shape(1).f32(1.0f).f32(INFINITY), 0, b2Shape::e_polygon, 0, 0, true},
		{"triangle", shape(2).f32(0).f32(0).f32(2).f32(0).f32(0).f32(2), 1, b2Shape::e_polygon, 3, 2.0f, false},
		{"one point gives the box of half-extents 1", shape(2).f32(3).f32(3), 1, b2Shape::e_polygon, 4, 1.0f, false},
		{"a lone final x is the point (x, 0)", shape(2).f32(0).f32(0).f32(3).f32(3).f32(3), 1, b2Shape::e_polygon, 3,
			3.0f, false},
		{"collinear points give the box", shape(2).f32(0).f32(0).f32(1).f32(1).f32(2).f32(2), 1, b2Shape::e_polygon, 4,
			1.0f, false},
		{"nine points: the hull of the first eight",
			[] {
				P p = shape(2);
				for (int i = 0; i < 9; ++i)
					p.f32(4.0f * std::cos(i * 0.6981f)).f32(4.0f * std::sin(i * 0.6981f));
				return p;
			}(),
			1, b2Shape::e_polygon, 8, 4.0f, false},
		{"a NaN point refuses the polygon", shape(2).f32(0).f32(0).f32(NaN).f32(0).f32(0).f32(2), 0, b2Shape::e_polygon,
			0, 0, true},
		{"no point, no shape", shape(2), 0, b2Shape::e_polygon, 0, 0, false},
		{"bytes short of a coordinate end the list", shape(2).u8(1).u8(2), 0, b2Shape::e_polygon, 0, 0, false},
		{"kind 3 is ignored", shape(3).f32(1.0f), 0, b2Shape::e_circle, 0, 0, false},
	};
	for (const SShapeCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		TearDown();
		SetUp();
		forgetRefusals();
		// Every shape goes onto a fresh type 0 object 5, and the log is cleared so only lines from
		// the shape packet count.
		send(P(12).u32(5).u8(0).text(""));
		log.lines.clear();
		P packet(18);
		// Packet 18 is the object id followed by the case's shape bytes.
		packet.u32(5).bytes.insert(packet.bytes.end(), c.shape.bytes.begin(), c.shape.bytes.end());
		send(packet);

		const std::vector<b2Fixture*> all = fixtures(5);
		ASSERT_EQ(all.size(), static_cast<size_t>(c.fixtures));
		EXPECT_EQ(!log.lines.empty(), c.refusedLog) << (log.lines.empty() ? "" : log.lines[0]);
		if (all.empty())
			continue;
		const b2Fixture* f = all[0];
		// Every accepted shape gets the same fixture settings: density 0, friction 0.2,
		// restitution 0, not a sensor, category 1.
		EXPECT_EQ(f->GetDensity(), 0.0f);
		EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
		EXPECT_EQ(f->GetRestitution(), 0.0f);
		EXPECT_FALSE(f->IsSensor());
		EXPECT_EQ(f->GetFilterData().categoryBits, 1);
		ASSERT_EQ(f->GetType(), c.type);
		if (c.type == b2Shape::e_circle)
		{
			EXPECT_EQ(f->GetShape()->m_radius, c.extent);
			continue;
		}
		const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
		EXPECT_EQ(polygon->m_count, c.vertices);
		// Box2D gives every polygon its polygon skin radius, whatever the packet sent.
		EXPECT_FLOAT_EQ(polygon->m_radius, b2_polygonRadius);
		float largest = 0.0f;
		for (int i = 0; i < polygon->m_count; ++i)
			largest = std::max(largest, std::fabs(polygon->m_vertices[i].x));
		// A tolerance is used because the nine-point hull comes from cos and sin.
		EXPECT_NEAR(largest, c.extent, 1e-4f);
	}
}

TEST_F(WorldPackets, HostileEngineValuesNeverReachTheBody)
{
	send(P(12).u32(5).u8(0).text(""));
	// A box shape, so the object has a live body that the updates move.
	send(P(18).u32(5).u8(1).f32(1.0f).f32(1.0f));
	send(P(15).u32(5).u8(EP_X).floatValue(NaN).u8(EP_Y).floatValue(INFINITY).u8(EP_SCALE_X).floatValue(0.0f));
	CSceneObject* o = object(5);
	// Marking X and Y as changed makes the engine carry the NaN and infinity toward the body on
	// update. The three updates must still leave its position finite.
	o->markEngineAttributeChanged(EP_X);
	o->markEngineAttributeChanged(EP_Y);
	engine().setGameRunning(true);
	for (int i = 0; i < 3; ++i)
		engine().update();
	const b2Vec2 p = o->Physics.getLiveBody()->GetPosition();
	EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

} // namespace
