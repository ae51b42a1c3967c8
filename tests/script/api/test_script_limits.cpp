// What script code a server or a package sends may cost the client: failures
// are logged once naming the module, runs end within their budget, and the
// builds of one load share theirs. What the compile guard refuses is tested
// in tests/script/guard/.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <angelscript.h>
#include <gtest/gtest.h>

#include "base/packet.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "script/SScriptBinding.h"
#include "script/ScriptBudget.h"
#include "script/ScriptBuildGroup.h"
#include "script/ScriptCallbacks.h"
#include "support/script_world.h"
#include "world/CObjectClass.h"
#include "world/CObjectManager.h"
#include "world/CSceneObject.h"

namespace orv {
namespace {

using test::CScriptWorld;

// The ledger's limits with the run's and the frame's script time of a test's own.
SClientLimits budgets(irr::u64 runMs, irr::u64 frameMs)
{
	return SClientLimits().set(EL_SCRIPT_RUN_MS, runMs).set(EL_SCRIPT_FRAME_MS, frameMs);
}

std::string repeat(const std::string& text, size_t count)
{
	std::string all;
	for (size_t i = 0; i < count; ++i)
		all += text;
	return all;
}

size_t countOf(const std::vector<std::string>& lines, const std::string& line)
{
	return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// Loads code that may fail to build, which CScriptWorld::load would count as
// a test failure.
void loadAnyway(script::CScriptModule* module, const std::string& code)
{
	module->load(irr::core::ustring16(code), "main");
}

TEST(ScriptLimits, FailuresAreLoggedOnceNamingModuleSectionAndLine)
{
	CScriptWorld world;
	CSceneObject* object = world.makeObject(5, 0, "five");
	script::CScriptModule* client = world.scripts().getModule("client");
	script::CScriptModule* blank = CObjectManager::getInstance()->findObjectClass("blank")->getModule();
	struct Case
	{
		script::CScriptModule* module;
		std::string code;
		std::string line;
	} cases[] = {
		{object->getModule(), "void Created(SceneObject@+ self)\n{\n  SceneObject@ none;\n  none.get_type();\n}\n",
			"Script of object \"scene_object_5\" (class \"blank\") stopped at main (r 4, c 3) : Null pointer access"},
		{client, "int[] a;\nvoid Created(SceneObject@+ self) { a[3] = 1; }\n",
			"Script of module \"client\" stopped at main (r 2, c 36) : Index out of bounds"},
		{blank, "void Created(SceneObject@+ self) { int x = y; }\n",
			"Script of class \"blank\" did not build: main (r 1, c 44) : No matching symbol 'y'"},
		{client, "int[] a;\nint b = a[1];\nvoid Created(SceneObject@+ self) {}\n",
			"Script of module \"client\" stopped at main (r 2, c 5) : Index out of bounds"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.line);
		for (int load = 0; load < 2; ++load)
		{
			const std::vector<std::string> before = world.errors();
			loadAnyway(c.module, c.code);
			script::SScriptBinding binding;
			binding.setModule(c.module);
			for (int call = 0; call < 3; ++call)
				binding.callCallback(script::ESC_CREATED, net::packet(), nullptr);
			std::vector<std::string> logged = world.errors();
			logged.erase(logged.begin(), logged.begin() + static_cast<long>(before.size()));
			EXPECT_EQ(countOf(logged, c.line), 1u) << "load " << load << ", logged:\n"
												   << testing::PrintToString(logged);
		}
	}
	// A failed initialiser leaves the module without the code's functions.
	EXPECT_EQ(client->getCallbackId(script::ESC_CREATED), AngelScript::asNO_FUNCTION);
}

// Code of globals alone still holds what its globals are (an array's
// template type): the next code replaces it, it is not refused as a module
// still in use.
TEST(ScriptLimits, CodeOfGlobalsAloneIsReplacedByTheNext)
{
	CScriptWorld world;
	script::CScriptModule* client = world.scripts().getModule("client");
	const char* globalsOnly[] = {"array<array<int>> grid = {{1}, {2, 3}};", "int v = 0;", "enum E { A, B }"};
	for (const char* code : globalsOnly)
	{
		SCOPED_TRACE(code);
		world.load(client, code);
		world.load(client, "void Created(SceneObject@+ self) {}");
		EXPECT_GE(client->getCallbackId(script::ESC_CREATED), 0);
		world.load(client, code);
		EXPECT_EQ(client->getCallbackId(script::ESC_CREATED), AngelScript::asNO_FUNCTION) << "the new code replaced it";
	}
}

// AngelScript's parser looks one character past a type's name for the
// brackets of a template: code that ends inside one had it read a byte past
// its copy of the section (valgrind's replay of the fuzz corpus saw it). The
// code builds, or fails, as written all the same.
TEST(ScriptLimits, CodeThatEndsInsideATokenBuildsOrFailsAsWritten)
{
	CScriptWorld world;
	script::CScriptModule* client = world.scripts().getModule("client");
	struct Case
	{
		std::string code;
		bool builds;
	} cases[] = {
		{"int x = 1;", true},
		{"void Created(SceneObject@+ self) {}", true},
		{"class K { int v; array<i", false},
		{"array<int", false},
		{"array<", false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		const std::vector<std::string> before = world.errors();
		loadAnyway(client, c.code);
		std::vector<std::string> logged = world.errors();
		logged.erase(logged.begin(), logged.begin() + static_cast<long>(before.size()));
		EXPECT_EQ(logged.empty(), c.builds) << testing::PrintToString(logged);
	}
}

TEST(ScriptLimits, HangingAndRecursingRunsEndAndTheNextRunGoesOn)
{
	// The recursion's time budget only ends a broken run: the nesting cap
	// comes first whatever the machine's speed.
	struct Case
	{
		const char* name;
		const char* body;
		const char* ending;
		irr::u32 runMs;
	} cases[] = {
		{"endless loop", "while (true) {}", "out of time after 1000 ms", 1000},
		{"loop in a call", "spin();", "out of time after 1000 ms", 1000},
		{"endless recursion", "dive(0);", "Stack overflow", 600000},
		{"branching recursion", "fan(64);", "out of time after 1000 ms", 1000},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CScriptWorld world(budgets(c.runMs, limitOf(EL_SCRIPT_FRAME_MS)));
		CSceneObject* object = world.makeObject(1, 0, "a");
		world.load(object->getModule(),
			std::string("int updates = 0; bool stuck = false;\n"
						"void spin() { for (;;) {} }\n"
						"int dive(int n) { return dive(n + 1) + 1; }\n"
						"int fan(int n) { return n == 0 ? 1 : fan(n - 1) + fan(n - 1); }\n"
						"void Update(SceneObject@+ self, uint t) {\n"
						"  if (!stuck) { stuck = true; ") +
				c.body + " }\n  updates++; }\n");
		script::SScriptBinding* binding = object->getBinding();
		for (int call = 0; call < 3; ++call)
			binding->callCallback(script::ESC_UPDATE, net::packet(), object);

		AngelScript::asIScriptModule* module = object->getModule()->getEngineModule();
		EXPECT_EQ(*static_cast<int*>(module->GetAddressOfGlobalVar(module->GetGlobalVarIndexByName("updates"))), 2);
		const std::vector<std::string> errors = world.errors();
		ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
		EXPECT_EQ(errors[0].find("Script of object \"scene_object_1\" (class \"blank\") stopped at main (r "), 0u)
			<< errors[0];
		EXPECT_NE(errors[0].find(c.ending), std::string::npos) << errors[0];
		EXPECT_EQ(object->getReferenceCount(), 1) << "the ended run let go of its handles";
	}
}

TEST(ScriptLimits, HangingInitialiserEndsTheLoad)
{
	CScriptWorld world;
	script::CScriptModule* client = world.scripts().getModule("client");
	loadAnyway(client,
		"int forever() { while (true) {} return 0; }\n"
		"int x = forever();\n"
		"void Created(SceneObject@+ self) {}\n");
	EXPECT_EQ(client->getCallbackId(script::ESC_CREATED), AngelScript::asNO_FUNCTION);
	const std::vector<std::string> errors = world.errors();
	const std::string outOfTime = "out of time after " + std::to_string(limitOf(EL_SCRIPT_RUN_MS)) + " ms";
	EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
				  [&](const std::string& e) {
					  return e.find("Script of module \"client\" stopped at main (r 1, c ") == 0 &&
						  e.find(outOfTime) != std::string::npos;
				  }),
		1)
		<< testing::PrintToString(errors);

	// The module takes code again as usual.
	world.load(client, "int created = 0; void Created(SceneObject@+ self) { created++; }");
	EXPECT_GE(client->getCallbackId(script::ESC_CREATED), 0);
}

// The builds one level load asks for share one budget: once it is spent the
// rest of the load's code is refused in one line, and code asked for after
// the load builds again. Groups made inside one join it.
TEST(ScriptLimits, TheBuildsOfOneLoadShareOneBudget)
{
	CScriptWorld world;
	const std::string created = "void Created(SceneObject@+ self) {}\n";
	script::CScriptModule* first = world.scripts().getModule("first");
	script::CScriptModule* second = world.scripts().getModule("second");
	{
		const script::CScriptBuildGroup load;
		world.load(first, created);
		EXPECT_GE(first->getCallbackId(script::ESC_CREATED), 0);
		{
			const script::CScriptBuildGroup included;
			script::CScriptBuildGroup::add(std::chrono::milliseconds(limitOf(EL_SCRIPT_LOAD_BUILD_MS)));
		}
		EXPECT_TRUE(script::CScriptBuildGroup::spent(world.scripts().getLimits()));
		loadAnyway(first, created);
		loadAnyway(second, created);
		EXPECT_EQ(first->getCallbackId(script::ESC_CREATED), AngelScript::asNO_FUNCTION);
		EXPECT_EQ(second->getCallbackId(script::ESC_CREATED), AngelScript::asNO_FUNCTION);
	}
	EXPECT_EQ(world.refusals(),
		std::vector<std::string>{"Script of module \"first\" refused: the scripts of this load took 5000 ms to build, "
								 "and its further code is not built"});
	EXPECT_FALSE(script::CScriptBuildGroup::spent(world.scripts().getLimits()));
	world.load(second, created);
	EXPECT_GE(second->getCallbackId(script::ESC_CREATED), 0);
}

// Code of nothing but errors has a message for each statement: a build
// logs its first ones and counts the rest in one line, and the next build
// logs its own again.
TEST(ScriptLimits, ABuildLogsItsFirstMessagesAndCountsTheRest)
{
	CScriptWorld world;
	script::CScriptModule* client = world.scripts().getModule("client");
	const std::string errors = "void g() {\n" + repeat("x;\n", 1000) + "}\n";
	for (int build = 0; build < 2; ++build)
	{
		const size_t before = world.scriptLines().size();
		loadAnyway(client, errors);
		std::vector<std::string> lines = world.scriptLines();
		lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
		const auto compilerLines = std::count_if(
			lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("main (r ", 0) == 0; });
		EXPECT_EQ(compilerLines, static_cast<long>(limitOf(EL_SCRIPT_BUILD_MESSAGES)));
		const std::string counted = " more messages of the compiler are not shown";
		ASSERT_FALSE(lines.empty());
		EXPECT_EQ(lines.back().rfind("Script of module \"client\": ", 0), 0u) << lines.back();
		EXPECT_NE(lines.back().find(counted), std::string::npos) << lines.back();
		EXPECT_LE(lines.size(), 2 * limitOf(EL_SCRIPT_BUILD_MESSAGES) + 1);
	}
	world.load(client, "void Created(SceneObject@+ self) {}\n");
	EXPECT_GE(client->getCallbackId(script::ESC_CREATED), 0);
}

} // namespace
} // namespace orv
