// Hostile scripts on the real engine, each past one bound of what scripts
// may spend in total: memory, time with the engine work a run asks for, and
// the close. Each ends with one line, and the next script builds and the
// next frame runs.

#include "net/CNetParse.h"
#include "net/CParserSlot.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "script/SScriptBinding.h"
#include "script/ScriptBudget.h"
#include "script/bindings/ScriptMemory.h"
#include "support/CLogLines.h"
#include "support/engine_fixture.h"
#include "world/CObjectManager.h"
#include "world/CSceneObject.h"
#include "world/CTiledSceneObject.h"
#include "world/EngineAttributes.h"

#include <ITimer.h>
#include <angelscript.h>

#include <string>
#include <vector>

using namespace orv;

namespace {

// Budgets small enough that a run past them ends soon under the sanitizers.
const irr::u32 RUN_MS = 100;
const irr::u32 FRAME_MS = 600000;
// Far beyond what reaching a bound of memory or objects takes.
const irr::u32 LONG_RUN_MS = 60000;
// Room above what the engine's scripts hold at start for the memory cases.
const irr::u64 MEMORY_ROOM = 48ull << 20;
const irr::u32 RECEIVERS = 20;

const char* const UPDATE = "void Update(SceneObject@+ self, uint t)";

class ScriptGovernor : public test::EngineTest
{
protected:
	void SetUp() override { start(budgets()); }

	void TearDown() override
	{
		if (sandbox && sandbox->engine())
			sandbox->engine()->getDevice()->setEventReceiver(nullptr);
		test::EngineTest::TearDown();
	}

	static SClientLimits budgets()
	{
		return SClientLimits().set(EL_SCRIPT_RUN_MS, RUN_MS).set(EL_SCRIPT_FRAME_MS, FRAME_MS);
	}

	//! A new engine with the limits, its log heard.
	void start(const SClientLimits& limits)
	{
		if (sandbox && sandbox->engine())
			sandbox->engine()->getDevice()->setEventReceiver(nullptr);
		sandbox.reset();
		sandbox.reset(new test::CEngineSandbox({}, {}, limits));
		ASSERT_TRUE(sandbox->started());
		engine().getDevice()->getLogger()->setLogLevel(irr::ELL_WARNING);
		engine().getDevice()->setEventReceiver(&log);
		sandbox->folder().write("one.xml", "<orvlevel version=\"1\"><sceneobjects><object/></sceneobjects></orvlevel>");
	}

	void frame()
	{
		engine().setLastFrameTime(engine().getDevice()->getTimer()->getTime() - 20);
		ASSERT_TRUE(engine().update());
	}

	static int global(script::CScriptModule* module, const char* name)
	{
		AngelScript::asIScriptModule* code = module->getEngineModule();
		const int index = code ? code->GetGlobalVarIndexByName(name) : -1;
		return index < 0 ? -1 : *static_cast<int*>(code->GetAddressOfGlobalVar(index));
	}

	AngelScript::asUINT collected()
	{
		AngelScript::asUINT objects = 0;
		engine().getScriptManager()->getEngine()->GetGCStatistics(&objects);
		return objects;
	}

	std::vector<std::string> scriptLines() const
	{
		std::vector<std::string> lines;
		for (const std::string& line : log.lines)
			if (line.rfind("script: Script of ", 0) == 0)
				lines.push_back(line);
		return lines;
	}

	// The client's Update runs `before` once, then `call` in a loop of `i`
	// up to `mostCalls` times, counting the calls made once the run's time
	// was spent (spent(), registered by the test): the one frame must end
	// the run as out of time, part of the way and at most one call late.
	void expectLoopEndsAsTimeRunsOut(
		const std::string& before, const std::string& call, irr::u32 mostCalls, irr::u32 runMs)
	{
		log.lines.clear();
		const std::string code = std::string("int runs = 0;\nint calls = 0;\nint after = 0;\n") + UPDATE +
			" {\n  runs++;\n  " + before + "\n  for (uint i = 0; i < " + std::to_string(mostCalls) +
			"; ++i) { if (spent()) after++; " + call + " calls++; }\n}\n";
		script::CScriptModule* client = engine().getClientModule();
		client->load(code.c_str(), "main");
		frame();
		const std::vector<std::string> lines = scriptLines();
		ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(log.lines);
		EXPECT_NE(lines[0].find("out of time after " + std::to_string(runMs) + " ms"), std::string::npos) << lines[0];
		EXPECT_GT(global(client, "calls"), 0);
		EXPECT_LT(global(client, "calls"), static_cast<int>(mostCalls));
		EXPECT_LE(global(client, "after"), 1) << "calls made after the time ran out";
	}

	test::CLogLines log;
};

// Objects round the origin that each receive every event of the loop.
void makeReceivers(CGameEngine& engine)
{
	for (irr::u32 id = 100; id < 100 + RECEIVERS; ++id)
	{
		CSceneObject* object = engine.createSceneObject(id, ESOT_DEFAULT, "");
		object->Physics.addCollisionCircle(1.0f, irr::core::vector2df(0, 0));
		CSceneObject::syncFromBody(object);
		object->getModule()->load("int received = 0;\nvoid OnEvent(SceneObject@+ self, SceneObject@+ sender, string "
								  "event, string data, vector2df origin, float range) { received++; }",
			"main");
	}
}

TEST_F(ScriptGovernor, EachHostileScriptEndsWithOneLineAndTheGameGoesOn)
{
	const auto arrayOf = [](irr::u64 bytes) { return std::to_string(bytes / 4); };
	struct Case
	{
		const char* name;
		std::string code; // of the client module; its Update is the hostile run
		const char* ending;
		bool receivers;
	} cases[] = {
		{"arrays in an array",
			"array<array<int>> kept;\n" + std::string(UPDATE) + " { while (true) kept.insertLast(array<int>(" +
				arrayOf(MEMORY_ROOM / 16) + ")); }\n",
			"Out of script memory", false},
		{"one line of nested arrays",
			std::string(UPDATE) + " { array<array<int>> a(48, array<int>(" + arrayOf(MEMORY_ROOM / 3) + ")); }\n",
			"Out of script memory", false},
		{"strings at the string bound",
			"array<string> kept;\n" + std::string(UPDATE) + " { string s = \"x\"; while (s.size() < " +
				std::to_string(1u << 24) + ") s += s; while (true) kept.insertLast(s); }\n",
			"Out of script memory", false},
		{"objects in a chain",
			"class Node { Node@ next; array<int> pad(8000); }\nNode@ head;\n" + std::string(UPDATE) +
				" { while (true) { Node n; @n.next = head; @head = n; } }\n",
			"Out of script memory", false},
		{"small objects in a chain",
			"class Node { Node@ next; }\nNode@ head;\n" + std::string(UPDATE) +
				" { while (true) { Node n; @n.next = head; @head = n; } }\n",
			"Out of script objects", false},
		{"objects made at once",
			"class Node { Node@ next; }\narray<Node> kept;\n" + std::string(UPDATE) + " { kept.resize(" +
				std::to_string(limitOf(EL_SCRIPT_COLLECTED_OBJECTS) + 1) + "); }\n",
			"Out of script objects", false},
		{"a chain made in nested calls",
			"class Node { Node@ next; }\nNode@ grow(Node@ tail, int n) { Node k; @k.next = tail; "
			"return n == 0 ? k : grow(k, n - 1); }\narray<Node@> kept;\n" +
				std::string(UPDATE) + " { while (true) kept.insertLast(grow(null, 1000)); }\n",
			"Out of script objects", false},
		{"load_level in a loop", std::string(UPDATE) + " { while (true) Engine.load_level(\"one.xml\"); }\n",
			"out of time after 100 ms", false},
		{"create_sceneobject in a loop",
			std::string(UPDATE) + " { while (true) Engine.create_sceneobject(\"\", ESOT_DEFAULT); }\n",
			"out of time after 100 ms", false},
		{"send_event storm",
			std::string(UPDATE) + " { while (true) Engine.send_event(null, \"e\", \"\", vector2df(0, 0), 100); }\n",
			"out of time after 100 ms", true},
	};
	// What the engine's scripts hold once it started, the same for every start.
	const irr::u64 heldAtStart = script::scriptMemoryInUse();
	irr::u32 nextId = 1000;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A case that ends at a bound of memory or objects has time to reach
		// it however slow the machine: each big copy looks at the clock.
		const bool endsInTime = std::string(c.ending).rfind("out of time", 0) == 0;
		start(budgets()
				  .set(EL_SCRIPT_MEMORY_BYTES, heldAtStart + MEMORY_ROOM)
				  .set(EL_SCRIPT_RUN_MS, endsInTime ? RUN_MS : LONG_RUN_MS));
		engine().setGameRunning(true);
		log.lines.clear();
		if (c.receivers)
			makeReceivers(engine());
		script::CScriptModule* client = engine().getClientModule();
		client->load(c.code.c_str(), "main");
		ASSERT_GE(client->getCallbackId(0), 0) << "the hostile code builds";
		frame();
		const std::vector<std::string> lines = scriptLines();
		ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(log.lines);
		EXPECT_EQ(lines[0].find("script: Script of module \"client\" stopped at main (r "), 0u) << lines[0];
		EXPECT_NE(lines[0].find(c.ending), std::string::npos) << lines[0];
		EXPECT_LE(script::scriptMemoryInUse(), script::scriptMemoryBound()) << "what the script held is let go";
		EXPECT_LE(collected(), limitOf(EL_SCRIPT_COLLECTED_OBJECTS)) << "and collected";

		// The next script builds and the next frame runs it.
		CSceneObject* next = engine().createSceneObject(nextId++, ESOT_DEFAULT, "");
		ASSERT_NE(next, nullptr);
		next->getModule()->load("int updates = 0;\nvoid Update(SceneObject@+ self, uint t) { updates++; }\n", "main");
		client->load("void Update(SceneObject@+ self, uint t) {}\n", "main");
		frame();
		EXPECT_EQ(global(next->getModule(), "updates"), 2) << "Update runs twice a frame";
	}
}

// A hundred objects whose destructor never ends, held by the client
// script: the close runs them until its one budget is spent, drops the rest
// and finishes.
TEST_F(ScriptGovernor, TheCloseEndsWhateverTheScriptsHold)
{
	int entered = 0;
	engine().getScriptManager()->getEngine()->RegisterGlobalProperty("int entered", &entered);
	engine().getClientModule()->load("class Stuck { ~Stuck() { entered++; while (true) {} } }\n"
									 "array<Stuck@> held;\n"
									 "void Created(SceneObject@+ self) { for (int i = 0; i < 100; ++i) "
									 "held.insertLast(Stuck()); }\n",
		"main");
	engine().getClientBinding()->callCallback(1, net::packet(), nullptr);
	sandbox->tearDown();

	// The run budget ends the first destructor, the close's what is left of
	// its 2000 ms; none after that runs.
	EXPECT_GE(entered, 1);
	EXPECT_LE(entered, static_cast<int>(limitOf(EL_SCRIPT_CLOSE_MS) / RUN_MS) + 2);
	EXPECT_EQ(log.count("script: The close spent its 2000 ms of script time"), 1u) << testing::PrintToString(log.lines);
}

} // namespace

namespace {

// The processor clock is a system call, as dear as a short callback: a
// frame reads it at the two ends of its walk over the objects' callbacks
// and at a look every EL_SCRIPT_LINES_BETWEEN_LOOKS line callbacks of all runs
// together, not in each run; engine work a run asks for reads it around it.
TEST_F(ScriptGovernor, AFrameReadsTheClockAtItsEndsAndAtItsLooks)
{
	const irr::u32 objects = 1000;
	const irr::u32 rounds = 25600;
	const irr::u32 loads = 10;
	// Each object's own Update runs twice a frame (the queue's record and the
	// call), the client's once; each run has a line callback as it enters
	// and one as it leaves.
	const irr::u64 shortLines = 4 * objects + 2;
	const irr::u64 looksAtMost = 2 + shortLines / limitOf(EL_SCRIPT_LINES_BETWEEN_LOOKS) + 1;
	struct Case
	{
		const char* name;
		std::string client; // the client module's code
		irr::u64 fewest;
		irr::u64 most;
	} cases[] = {
		{"short callbacks only", "void Update(SceneObject@+ self, uint t) {}", 2, looksAtMost},
		{"a loop",
			"void Update(SceneObject@+ self, uint t) { for (uint i = 0; i < " + std::to_string(rounds) + "; ++i) {} }",
			rounds / limitOf(EL_SCRIPT_LINES_BETWEEN_LOOKS),
			looksAtMost + rounds / limitOf(EL_SCRIPT_LINES_BETWEEN_LOOKS) + 1},
		{"engine work",
			"void Update(SceneObject@+ self, uint t) { for (uint i = 0; i < " + std::to_string(loads) +
				"; ++i) Engine.load_level(\"one.xml\"); }",
			loads, looksAtMost + 2 * loads + 1},
	};
	engine().setGameRunning(true);
	for (irr::u32 id = 1000; id < 1000 + objects; ++id)
		engine()
			.createSceneObject(id, ESOT_DEFAULT, "")
			->getModule()
			->load("void Update(SceneObject@+ self, uint t) {}\n", "main");
	const script::SScriptBudget& budget = *script::getScriptBudget(engine().getScriptManager()->getEngine());
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		engine().getClientModule()->load(c.client.c_str(), "main");
		frame();
		const irr::u64 before = budget.ClockReads;
		frame();
		const irr::u64 reads = budget.ClockReads - before;
		EXPECT_GE(reads, c.fewest);
		EXPECT_LE(reads, c.most);
		EXPECT_TRUE(scriptLines().empty()) << testing::PrintToString(scriptLines());
	}
}

// Whether the running script's own time is spent, as the governor would
// find at a look; reads the clock, as a look does.
bool runTimeSpent()
{
	AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext();
	script::SScriptRunClock* clock = context ? script::getScriptClock(context) : nullptr;
	if (!clock || clock->Scope >= clock->Budget->Scopes.size())
		return false;
	const script::SScriptRunScope& scope = clock->Budget->Scopes[clock->Scope];
	return scope.Started && clock->Budget->now() >= scope.Deadline;
}

// Natives whose work grows with content (copies of tiles and texts, files
// read) are as dear as a whole look's worth of lines, so each looks at the
// clock itself: a loop of them is aborted by the first one that finds the
// run's time spent. Lines never look here, so only the natives can end the
// run; the loop counts the calls it makes once the time has run out.
TEST_F(ScriptGovernor, EachCostlyNativeEndsALoopOfItselfAsTimeRunsOut)
{
	using namespace AngelScript;
	const irr::u32 runMs = 5;
	const irr::u32 mostCalls = 1000000;
	start(SClientLimits()
			  .set(EL_SCRIPT_RUN_MS, runMs)
			  .set(EL_SCRIPT_FRAME_MS, FRAME_MS)
			  .set(EL_SCRIPT_LINES_BETWEEN_LOOKS, irr::u64(1) << 62)
			  .set(EL_SCRIPT_BYTES_BETWEEN_LOOKS, 1)
			  .set(EL_CONTENT_MISSES, mostCalls));
	struct Case
	{
		const char* name;
		const char* before; // once, before the loop
		const char* call;   // the costly call, in a loop of `i`
	} cases[] = {
		{"tiles read", "", "array<uint8>@ x = m.Tiles;"},
		{"tiles written", "array<uint8>@ tiles = m.Tiles;", "m.Tiles = tiles;"},
		{"an attribute text read", "", "string x = o.get_attribute_string('text');"},
		{"an attribute text written", "", "o.set_attribute('text', 'abc');"},
		{"the class name read", "", "string x = o.get_class();"},
		{"the tileset read", "", "string x = m.Tileset;"},
		{"the animation read", "", "string x = a.Animation;"},
		{"animations read from files", "", "a.set_animation('n' + i + '.gani');"},
		{"a picture named", "", "s.Image = 'n' + i + '.png';"},
		{"a picture's name read", "s.Image = 'x.png';", "string x = s.Image;"},
		{"a text shown", "GUIStaticText@ label = GUI.create_statictext('abc', recti(0, 0, 10, 10));",
			"label.Text = 'abc';"},
		{"a shown text read", "GUIStaticText@ label = GUI.create_statictext('abc', recti(0, 0, 10, 10));",
			"string x = label.Text;"},
		{"texts shown", "", "GUI.remove_element(GUI.create_statictext('abc', recti(0, 0, 10, 10)));"},
		{"the log written", "", "Engine.log('abc');"},
		{"a GUI picture named", "GUIImage@ g = GUI.create_image('x.png');", "g.Image = 'n' + i + '.png';"},
		{"GUI pictures made", "", "GUI.remove_element(GUI.create_image('n' + i + '.png'));"},
		{"a tileset named", "", "m.Tileset = 'tiles' + i + '.png';"},
		// Each of these moves, admits again or remakes the body's shapes.
		{"a body turned", "", "o.Physics.Rotation = i;"},
		{"a body's kind changed", "", "o.Physics.Type = i % 2 == 0 ? EBT_DYNAMIC : EBT_KINETIC;"},
		{"a body's turning fixed", "", "o.Physics.FixedRotation = i % 2 == 0;"},
		{"an object moved", "", "o.Position = vector3df(i % 64, 0, 0);"},
		{"an object turned", "", "o.Rotation = i;"},
		{"an object scaled", "", "o.Scale = vector2df(1 + i % 2, 1);"},
	};
	asIScriptEngine* scripts = engine().getScriptManager()->getEngine();
	ASSERT_GE(scripts->RegisterGlobalFunction("bool spent()", asFUNCTION(runTimeSpent), asCALL_CDECL), 0);
	CSceneObject* tiled = engine().createSceneObject(300, ESOT_TILED, "");
	static_cast<CTiledSceneObject*>(tiled)->setMapSize(4, 4);
	static_cast<CTiledSceneObject*>(tiled)->setTiles(std::vector<irr::u8>(32, 1));
	static_cast<CTiledSceneObject*>(tiled)->setTileset("tiles.png");
	engine().createSceneObject(301, ESOT_ANIMATED, "")->getEngineAttribute(EP_IMAGE)->setString("walk.gani");
	engine().createSceneObject(302, ESOT_STATIC, "");
	CSceneObject* plain = engine().createSceneObject(303, ESOT_DEFAULT, "");
	plain->prepareAttribute("text", "abc");
	plain->Physics.addCollisionCircle(0.5f, irr::core::vector2df(0, 0));
	engine().setGameRunning(true);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		expectLoopEndsAsTimeRunsOut(
			std::string("TiledSceneObject@ m = cast<TiledSceneObject>(Objects.get_scene_object(300));\n"
						"  AnimatedSceneObject@ a = cast<AnimatedSceneObject>(Objects.get_scene_object(301));\n"
						"  StaticSceneObject@ s = cast<StaticSceneObject>(Objects.get_scene_object(302));\n"
						"  SceneObject@ o = Objects.get_scene_object(303);\n  ") +
				c.before,
			c.call, mostCalls, runMs);
	}
}

// A string or array copy, search or comparison is bounded by what all
// scripts may hold, not by a line: each is charged by the bytes it allocates
// or reads, and a loop of them (lines never looking) is aborted by the first
// one past the run's time. Each operand is larger than a look's worth of
// bytes, so each call looks; the loop counts the calls made once the time
// has run out, and the next frame plays.
TEST_F(ScriptGovernor, EachCopyOfAStringOrArrayEndsALoopOfItselfAsTimeRunsOut)
{
	using namespace AngelScript;
	// Long enough for the operands to be made first on any machine; the
	// loop makes far more calls than fit in it.
	const irr::u32 runMs = 100;
	const irr::u32 mostCalls = 1000000;
	// 2^17 code units, 256 KiB; 2^16 ints, 256 KiB.
	const std::string text = "string s = 'x'; for (int k = 0; k < 17; ++k) s = s + s;";
	const std::string ints = "array<int> a(65536, 1);";
	start(SClientLimits()
			  .set(EL_SCRIPT_RUN_MS, runMs)
			  .set(EL_SCRIPT_FRAME_MS, FRAME_MS)
			  .set(EL_SCRIPT_LINES_BETWEEN_LOOKS, irr::u64(1) << 62));
	ASSERT_GT(limitOf(EL_STRING_UNITS), 1u << 18);
	ASSERT_LT(limitOf(EL_SCRIPT_BYTES_BETWEEN_LOOKS), 1u << 18);
	struct Case
	{
		const char* name;
		std::string before; // once, before the loop
		const char* call;   // the copy, in a loop of `i`
	} cases[] = {
		{"a string joined", text, "string u = s + s;"},
		{"a string doubled in place", text, "string u = s; u += u;"},
		{"a string copied", text, "string u = s;"},
		{"a string assigned into room it has", text + " string u = s;", "u = s;"},
		{"a string appended to one with room", text + " string u; u.reserve(s.size() * 2);", "u = ''; u += s;"},
		{"a part of a string", text, "string u = s.subString(1, 200000);"},
		{"a string searched", text, "int f = s.find('y');"},
		{"a string searched for a character", text, "int f = s.findLast(121);"},
		{"a string's size", text, "uint n = s.size();"},
		{"strings compared", text + " string u = s;", "bool e = s == u;"},
		{"strings ordered", text + " string u = s;", "bool e = s < u;"},
		{"a string's characters replaced", text, "s.replace(120, 120);"},
		{"an array copied", ints, "array<int> b = a;"},
		{"an array assigned into room it has", ints + " array<int> b(65536);", "b = a;"},
		{"an array of strings copied", "array<string> a(2048, 'abc');", "array<string> b = a;"},
		{"an array searched", ints, "int f = a.find(2);"},
		{"arrays compared", ints + " array<int> b = a;", "bool e = a == b;"},
		{"an array reversed", ints, "a.reverse();"},
		{"an array sorted", ints, "a.sortAsc();"},
		{"an element inserted at the front", ints, "a.insertAt(0, 1); a.removeLast();"},
	};
	asIScriptEngine* scripts = engine().getScriptManager()->getEngine();
	ASSERT_GE(scripts->RegisterGlobalFunction("bool spent()", asFUNCTION(runTimeSpent), asCALL_CDECL), 0);
	engine().setGameRunning(true);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		expectLoopEndsAsTimeRunsOut(c.before, c.call, mostCalls, runMs);
		// The next frame plays: the run begins anew.
		script::CScriptModule* client = engine().getClientModule();
		const int runsBefore = global(client, "runs");
		frame();
		EXPECT_GT(global(client, "runs"), runsBefore);
	}
}

// A sort reads its array once a pass, some 23 passes for the largest: a run
// whose time is spent stops it between two, and the array stays as it was.
TEST_F(ScriptGovernor, ASortStopsBetweenItsPassesOnceTheRunsTimeIsSpent)
{
	using namespace AngelScript;
	start(SClientLimits()
			  .set(EL_SCRIPT_RUN_MS, 100)
			  .set(EL_SCRIPT_FRAME_MS, FRAME_MS)
			  .set(EL_SCRIPT_LINES_BETWEEN_LOOKS, irr::u64(1) << 62));
	asIScriptEngine* scripts = engine().getScriptManager()->getEngine();
	ASSERT_GE(scripts->RegisterGlobalFunction("bool spent()", asFUNCTION(runTimeSpent), asCALL_CDECL), 0);
	engine().setGameRunning(true);
	// 256 KiB a pass, more than a look's worth.
	ASSERT_LT(limitOf(EL_SCRIPT_BYTES_BETWEEN_LOOKS), 1u << 18);
	const std::string code = std::string("array<int> a(65536);\nint runs = 0;\nint first = -1;\n") + UPDATE +
		" {\n  if (++runs > 1) { first = a[0]; return; }\n"
		"  for (int i = 0; i < 65536; ++i) a[i] = 65536 - i;\n"
		// What it allocates starts the run's clock.
		"  string s = 'x'; for (int k = 0; k < 17; ++k) s = s + s;\n"
		"  while (!spent()) {}\n  a.sortAsc();\n}\n";
	script::CScriptModule* client = engine().getClientModule();
	client->load(code.c_str(), "main");
	frame();
	frame();
	EXPECT_EQ(global(client, "runs"), 2);
	EXPECT_EQ(global(client, "first"), 65536) << "the sort went on past the run's time";
}

} // namespace

namespace {

std::vector<std::string> notes;

void note(const irr::core::ustring16& text)
{
	notes.push_back(text.toUTF8_s().c_str());
}

// The server's packets 12 (an object) and 16 (its own code), as if they
// arrived now.
void serverSends(irr::u32 id, const irr::core::ustring16& code)
{
	const std::string utf8 = code.toUTF8_s().c_str();
	CParserSlot& parsers = CGameEngine::peekInstance()->getParsers();
	net::packet object = net::packet::fromU16(12);
	object.append(net::packet::fromU32(id)).append(net::packet::fromU8(0));
	parsers.get()->parse(object);
	net::packet script = net::packet::fromU16(16);
	script.append(net::packet::fromU32(id));
	script.append(net::packet::fromBytes(
		reinterpret_cast<const irr::u8*>(utf8.data()), reinterpret_cast<const irr::u8*>(utf8.data()) + utf8.size()));
	parsers.get()->parse(script);
}

std::string levelOf(const std::vector<std::string>& scripts)
{
	std::string objects;
	for (const std::string& script : scripts)
		objects += "<object><script><![CDATA[" + script + "]]></script></object>\n";
	return "<orvlevel version=\"1\"><sceneobjects>\n" + objects + "</sceneobjects></orvlevel>\n";
}

std::string created(const std::string& name, bool spins = false)
{
	return "void Created(SceneObject@+ self) { note(\"" + name + "\");" + (spins ? " while (true) {}" : "") + " }";
}

// Created sets an object up, so it is never lost to other scripts' time: it
// runs with a run budget of its own, and when the frame's script time is
// spent it waits for the following frames, in order. A frame runs at most
// one Created past the frame's time, so a level of spinning ones cannot
// stall the game.
TEST_F(ScriptGovernor, CreatedCallsWaitForScriptTimeAndRunInOrder)
{
	using namespace AngelScript;
	const irr::u32 ownMs = 200;
	const irr::u32 frameMs = 50;
	start(SClientLimits().set(EL_SCRIPT_RUN_MS, ownMs).set(EL_SCRIPT_FRAME_MS, frameMs));
	const irr::u32 nestedLevels = limitOf(EL_SCRIPT_NESTED_OWN_RUNS) + 2;
	for (irr::u32 level = 0; level < nestedLevels; ++level)
	{
		const std::string next = level + 1 < nestedLevels
			? " Engine.load_level(\"nest" + std::to_string(level + 1) + ".xml\");"
			: "";
		sandbox->folder().write("nest" + std::to_string(level) + ".xml",
			levelOf({"void Created(SceneObject@+ self) { note(\"n" + std::to_string(level) + "\");" + next + " }"}));
	}
	sandbox->folder().write("spin.xml", levelOf({created("a"), created("b", true), created("c"), created("d")}));
	sandbox->folder().write(
		"spinners.xml", levelOf({created("s1", true), created("s2", true), created("s3", true), created("p")}));
	std::vector<std::string> nested;
	for (irr::u32 level = 0; level < nestedLevels; ++level)
		nested.push_back("n" + std::to_string(level));
	const std::vector<std::string> deepest(nested.begin(), nested.begin() + limitOf(EL_SCRIPT_NESTED_OWN_RUNS));

	struct Case
	{
		const char* name;
		std::string firstUpdate; // the client's Update in the first frame
		std::vector<std::vector<std::string>> notesAfterFrame;
	} cases[] = {
		{"a level with a spinning Created", "Engine.load_level(\"spin.xml\");",
			{{"a", "b"}, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}}},
		{"a level of spinning Created calls", "Engine.load_level(\"spinners.xml\");",
			{{"s1"}, {"s1", "s2"}, {"s1", "s2", "s3"}, {"s1", "s2", "s3", "p"}}},
		{"objects the server sends",
			"serverSends(50, '" + created("s", true) + "'); serverSends(51, '" + created("c") + "');",
			{{"s"}, {"s", "c"}}},
		{"levels loaded from Created, deeper than the bound", "Engine.load_level(\"nest0.xml\");", {deepest, nested}},
	};
	asIScriptEngine* scripts = engine().getScriptManager()->getEngine();
	ASSERT_GE(scripts->RegisterGlobalFunction("void note(const string &in)", asFUNCTION(note), asCALL_CDECL), 0);
	ASSERT_GE(scripts->RegisterGlobalFunction(
				  "void serverSends(uint, const string &in)", asFUNCTION(serverSends), asCALL_CDECL),
		0);
	engine().setGameRunning(true);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		notes.clear();
		engine().getClientModule()->load(
			("bool first = true;\nvoid Update(SceneObject@+ self, uint t) { if (!first) return; first = false; " +
				c.firstUpdate + " }\n")
				.c_str(),
			"main");
		for (size_t f = 0; f < c.notesAfterFrame.size(); ++f)
		{
			frame();
			EXPECT_EQ(notes, c.notesAfterFrame[f]) << "after frame " << f + 1;
		}
		EXPECT_EQ(log.count("script: Created of"), 0u) << testing::PrintToString(log.lines);
	}
}

} // namespace
