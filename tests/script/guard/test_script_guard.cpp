// Code the compiler could not survive, or that would cost it far more than
// its size, is refused before it compiles: one line names the bound, and the
// module takes its next code as usual. The guard reads the code with the
// engine's own tokenizer.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <angelscript.h>
#include <gtest/gtest.h>

#include "base/packet.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "script/SScriptBinding.h"
#include "script/ScriptCallbacks.h"
#include "script/guard/ScriptSourceGuard.h"
#include "script/guard/ScriptTokens.h"
#include "support/script_world.h"
#include "world/CObjectClass.h"
#include "world/CObjectManager.h"
#include "world/CSceneObject.h"

namespace orv {
namespace {

using test::CScriptWorld;

// Concatenates `count` copies of `text`; a count of 0 gives "".
std::string repeat(const std::string& text, size_t count)
{
	std::string all;
	for (size_t i = 0; i < count; ++i)
		all += text;
	return all;
}

// Functions sum0, sum1 ... each returning a sum of that many terms.
std::string sums(size_t functions, size_t terms)
{
	// Writes `terms` copies of "+a" after the first a. For example, sums(1, 2) gives "int sum0(int
	// a) { return a+a+a; }".
	std::string code;
	for (size_t i = 0; i < functions; ++i)
		code += "int sum" + std::to_string(i) + "(int a) { return a" + repeat("+a", terms) + "; }\n";
	return code;
}

// The pieces made for 0 .. count-1, one after the other.
std::string each(size_t count, const std::function<std::string(const std::string&)>& piece)
{
	// Passes each index as text. For example, each(2, f) is f("0") + f("1").
	std::string all;
	for (size_t i = 0; i < count; ++i)
		all += piece(std::to_string(i));
	return all;
}

std::string next(const std::string& i)
{
	// Used with each's indices to name the following item, so "7" gives "8".
	return std::to_string(std::stoul(i) + 1);
}

size_t countOf(const std::vector<std::string>& lines, const std::string& line)
{
	// Counts whole lines equal to `line`, so a refusal logged twice shows as 2.
	return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// Loads code that may fail to build, which CScriptWorld::load would count as
// a test failure.
void loadAnyway(script::CScriptModule* module, const std::string& code)
{
	// Calls the module's load directly, with "main" as the section name, so a refused or failing
	// build is left for the test to check.
	module->load(irr::core::ustring16(code), "main");
}

TEST(ScriptGuard, DeepNestingIsRefusedBeforeItCompiles)
{
	// The function's own block is one bracket deep before any of a case's brackets.
	const std::string head = "void Created(SceneObject@+ self) { ";
	struct Case
	{
		const char* name;
		std::string code;
		bool builds;
	} cases[] = {
		{"10,000 parentheses", head + "int x = " + repeat("(", 10000) + "1" + repeat(")", 10000) + "; }", false},
		{"10,000 blocks", head + repeat("{", 10000) + repeat("}", 10000) + " }", false},
		{"mixed brackets", head + "int[] a = {1}; int x = " + repeat("a[(", 200) + "0" + repeat(")]", 200) + "; }",
			false},
		{"unclosed", head + repeat("(", 300), false},
		{"at the limit", head + "int x = " + repeat("(", 255) + "1" + repeat(")", 255) + "; }", true},
		{"in strings and comments",
			head + "string s = \"" + repeat("(", 1000) + "\"; s = '" + repeat("[", 1000) + "'; /* " +
				repeat("{", 1000) + " */ // " + repeat("(", 1000) + "\n }",
			true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A fresh world per case, so one case's refusal lines or held code cannot reach the next.
		CScriptWorld world;
		script::CScriptModule* client = world.scripts().getModule("client");
		// Code with Created built first, so the check below shows that a refused build leaves the
		// module without the earlier callback too.
		world.load(client, "void Created(SceneObject@+ self) {}");
		loadAnyway(client, c.code);
		EXPECT_EQ(client->getCallbackId(script::ESC_CREATED) >= 0, c.builds);
		const std::vector<std::string> refusals = world.refusals();
		const std::string refused = "Script of module \"client\" refused: brackets nested deeper than 256";
		// A refused case must log its line exactly once; a case that builds must log none.
		EXPECT_EQ(countOf(refusals, refused), c.builds ? 0u : 1u) << testing::PrintToString(refusals);
	}
}

// Code that would overflow the compiler's native stack or keep it busy for
// seconds, against ordinary code of the same kinds at the bounds. Refused
// code leaves one line, and the module takes its next code as usual.
TEST(ScriptGuard, CodeTheCompilerCannotSurviveIsRefusedAndTheNextBuilds)
{
	// Every case sits inside Created, so a build that succeeds always gives a Created callback to
	// look for.
	const std::string head = "void Created(SceneObject@+ self) { ";
	const std::string nesting = "statements nested deeper than 1024";
	const std::string operators = "a statement with more than 256 operators";
	const std::string conditionals = "a statement with more than 64 conditional operators";
	struct Case
	{
		const char* name;
		std::string code;
		// A `refusal` of "" marks a case that must build: the shapes of the refused cases at
		// ordinary sizes.
		std::string refusal; // empty: builds
	} cases[] = {
		{"5,000 else ifs", head + "int c = 0; if (c == 0) {}" + repeat(" else if (c == 1) {}", 5000) + " }", nesting},
		{"else ifs without blocks",
			head + "int c = 0; if (c == 0) c = 1;" + repeat(" else if (c == 1) c = 2;", 2000) + " }", nesting},
		{"11,700 nested ifs", head + "bool c = false; " + repeat("if (c) ", 11700) + "{} }", nesting},
		{"15,000 nested whiles", head + "bool c = false; " + repeat("while (c) ", 15000) + "{} }", nesting},
		{"nested ifs in blocks",
			head + "bool c = false; " + repeat("{ if (c) if (c) if (c) if (c) ", 250) + "{}" + repeat(" }", 250) + " }",
			nesting},
		{"12,700 chained assignments", head + "int a; a" + repeat(" = a", 12700) + " = 1; }", operators},
		{"5,000 terms", "int a = 1;\nint b = a" + repeat(" + a", 5000) + ";\n" + head + "}", operators},
		{"50,000 signs", head + "int a = " + repeat("-", 50000) + "1; }", operators},
		{"4,000 conditionals", "bool c = true;\nint b = " + repeat("c ? 1 : ", 4000) + "2;\n" + head + "}",
			conditionals},
		{"nested conditionals",
			head + "bool c = true; int b = " + repeat("c ? (", 100) + "2" + repeat(") : 1", 100) + "; }", conditionals},
		{"&+ in a parameter", "void OnEvent(SceneObject&+ self) {}\n" + head + "}", "'+' after '&'"},
		{"& + in an expression", head + "int a = 1 & + 1; }", "'+' after '&'"},
		{"a constructor marked override", "class l { l() override {} }\n" + head + "}",
			"a constructor marked 'override'"},
		{"a function without a type marked final", "class l{a()final;}\n" + head + "}", "a constructor marked 'final'"},
		{"one funcdef in two classes",
			"namespace a { class C { funcdef void F(); } }\nnamespace b { class C { funcdef void F(); } }\n" + head +
				"}",
			"funcdefs named 'F' in more than one class"},
		{"funcdefs of one name and two types in classes",
			"class A { funcdef void F(); }\nclass B { funcdef int F(int a); }\n" + head + "}",
			"funcdefs named 'F' in more than one class"},
		{"funcdefs of two names in classes, one of them also global",
			"class A { funcdef void F(); }\nclass B { funcdef void G(); }\nfuncdef void F();\n" + head + "}", ""},
		{"a method marked override",
			"class B { void a() {} }\nclass l : B { void a() override {} ~l() {} }\n" + head + "}", ""},
		{"1,000 else ifs", head + "int c = 0; if (c == 0) {}" + repeat(" else if (c == 1) {}", 1000) + " }", ""},
		{"1,000 nested ifs", head + "bool c = false; " + repeat("if (c) ", 1000) + "{} }", ""},
		{"250 terms", "int a = 1;\nint b = a" + repeat(" + a", 250) + ";\n" + head + "}", ""},
		{"250 chained assignments", head + "int a; a" + repeat(" = a", 250) + " = 1; }", ""},
		{"60 conditionals", "bool c = true;\nint b = " + repeat("c ? 1 : ", 60) + "2;\n" + head + "}", ""},
		{"10,000 negative numbers", "int[] a = {" + repeat("-1, ", 10000) + "-1};\n" + head + "}", ""},
		{"100 statements of 200 operators", sums(100, 200) + head + "}", ""},
		{"deep brackets and statements",
			head + "int a = 0; " + repeat("{ if (a == 0) ", 250) + "a = 1;" + repeat(" }", 250) + " }", ""},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CScriptWorld world;
		// Type 0 with class "a"; its module and the module of class "blank" are checked along with
		// the client module.
		CSceneObject* object = world.makeObject(1, 0, "a");
		script::CScriptModule* modules[] = {world.scripts().getModule("client"),
			CObjectManager::getInstance()->findObjectClass("blank")->getModule(), object->getModule()};
		for (script::CScriptModule* module : modules)
		{
			// The world logs for all three modules, so only lines added by this load are kept for
			// the checks below.
			const size_t before = world.errors().size();
			const size_t refusedBefore = world.refusals().size();
			loadAnyway(module, c.code);
			std::vector<std::string> logged = world.errors();
			logged.erase(logged.begin(), logged.begin() + static_cast<long>(before));
			std::vector<std::string> refused = world.refusals();
			refused.erase(refused.begin(), refused.begin() + static_cast<long>(refusedBefore));
			// Refused code never reaches the compiler, so it logs no build errors.
			EXPECT_TRUE(logged.empty()) << testing::PrintToString(logged);
			if (c.refusal.empty())
			{
				EXPECT_TRUE(refused.empty()) << testing::PrintToString(refused);
				EXPECT_GE(module->getCallbackId(script::ESC_CREATED), 0);
				continue;
			}
			// describe() names the module as the refusal does, for example module "client".
			EXPECT_EQ(refused, std::vector<std::string>{"Script of " + module->describe() + " refused: " + c.refusal});
			EXPECT_EQ(module->getCallbackId(script::ESC_CREATED), AngelScript::asNO_FUNCTION);
			// The same module builds its next code at once.
			world.load(module, "void Created(SceneObject@+ self) {}");
			EXPECT_GE(module->getCallbackId(script::ESC_CREATED), 0);
		}
	}
}

// Code whose cost to the compiler grows faster than its text, each shape
// just past its bound, made here at its size: each is refused with one line
// naming the bound, the module builds its next code and that code runs in
// the next frame. The same shapes at their bounds build.
TEST(ScriptGuard, CodeThatCostsTheCompilerMoreThanItsTextIsRefused)
{
	const std::string created = "void Created(SceneObject@+ self) {}\n";
	// For example, classes(2, "") gives "class T0 {}\nclass T1 {}\n".
	const auto classes = [](size_t n, const std::string& body) {
		return each(n, [&](const std::string& i) { return "class T" + i + " {" + body + "}\n"; });
	};
	const auto locals = [](size_t n) {
		return "void g() {\n" + each(n, [](const std::string& i) { return "int v" + i + " = 1;\n"; }) + "}\n";
	};
	const auto parameters = [](size_t n) {
		// n parameters plus z, so parameters(2) declares three.
		return "void g(" + each(n, [](const std::string& i) { return "int a" + i + ", "; }) + "int z) {}\n";
	};
	const auto call = [](size_t n) {
		// h takes n + 1 parameters, and g calls it with n + 1 arguments.
		return "void h(" + each(n, [](const std::string& i) { return "int a" + i + ", "; }) +
			"int z) {}\nvoid g() { h(" + repeat("1, ", n) + "1); }\n";
	};
	const auto nested = [](size_t n) {
		return "void g() { " + repeat("array<", n) + "int" + repeat(">", n) + " a; }\n";
	};
	const auto lambdas = [](size_t n) {
		// Each lambda opens inside the one before it, and all of them close at the end, so they
		// nest n deep.
		return "funcdef void F(int, float, const string &in);\nvoid g() {\n" +
			repeat("F@ f = function(a, b, c) {\n", n) + repeat("};\n", n) + "}\n";
	};
	const auto chain = [](size_t n) {
		// For example, chain(2) gives g0(a = g1()), g1(a = g2()) and g2(a = 0). The defaults
		// followed from g0() reach n deep.
		return each(n,
				   [](const std::string& i) { return "int g" + i + "(int a = g" + next(i) + "()) { return a; }\n"; }) +
			"int g" + std::to_string(n) + "(int a = 0) { return a; }\nvoid h() { g0(); }\n";
	};
	const auto fan = [](size_t n) {
		return each(n,
				   [](const std::string& i) {
					   // Each default names the next function twice. Following the defaults from
					   // g0() reaches g1 twice, g2 four times and gn 2^n times.
					   return "int g" + i + "(int a = g" + next(i) + "(), int b = g" + next(i) +
						   "()) { return a + b; }\n";
				   }) +
			"int g" + std::to_string(n) + "(int a = 0) { return a; }\nvoid h() { g0(); }\n";
	};
	const auto globals = [](size_t n) {
		// In reverse order, g0 = g1 + 1 down to gn = 0: each initialiser names a variable declared
		// after it.
		return each(n, [](const std::string& i) { return "int g" + i + " = g" + next(i) + " + 1;\n"; }) + "int g" +
			std::to_string(n) + " = 0;\n";
	};
	const auto enums = [](size_t n) {
		return "enum E {\n" + each(n, [](const std::string& i) { return "e" + i + " = e" + next(i) + " + 1,\n"; }) +
			"e" + std::to_string(n) + " = 0 }\n";
	};
	const auto switchCases = [](size_t n) {
		return "void g(int x) { switch (x) {\n" +
			each(n, [](const std::string& i) { return "case " + i + ": x++; break;\n"; }) + "} }\n";
	};
	const auto mixin = [](size_t n) {
		// The mixin holds 50 members and 50 methods, and each of the n classes takes all of them
		// in.
		return "mixin class M {\n" +
			each(50,
				[](const std::string& i) {
					return "int p" + i + " = " + i + ";\nint m" + i + "() { return p" + i + "; }\n";
				}) +
			"}\n" + each(n, [](const std::string& i) { return "class C" + i + " : M {}\n"; });
	};
	const auto constructors = [&](size_t n) {
		// n member initialisers, compiled once for each of C's n constructors.
		return classes(n, "") + "class C {\n" +
			each(n, [](const std::string& i) { return "int p" + i + " = " + i + ";\nC(T" + i + "@ t) {}\n"; }) + "}\n";
	};
	const auto interfaces = [](size_t n) {
		// I1 derives from I0 and so on to In, which C implements, so the chain is n + 1 deep.
		return "interface I0 { void m(); }\n" +
			each(n, [](const std::string& i) { return "interface I" + next(i) + " : I" + i + " {}\n"; }) +
			"class C : I" + std::to_string(n) + " { void m() {} }\n";
	};
	const auto overloads = [](size_t n) {
		// n overloads of f matched by n calls: 400 give 160,000 matches and 600 give 360,000,
		// either side of 262,144.
		return each(n, [](const std::string& i) { return "class T" + i + " {}\nvoid f(T" + i + "@ t) {}\n"; }) +
			"void g() {\n" + each(n, [](const std::string& i) { return "f(T" + i + "());\n"; }) + "}\n";
	};
	// An operator on an object calls its method of the operator's name.
	const auto operators = [](size_t n) {
		// 256 opAdd overloads: 100 uses make 25,600 matches and 1100 make 281,600, either side of
		// 262,144.
		const std::string targets = each(256, [](const std::string& i) { return "class T" + i + " {}\n"; });
		return targets + "class A {\n" +
			each(256, [](const std::string& i) { return "int opAdd(T" + i + "@ t) { return 0; }\n"; }) +
			"}\nvoid g(A@ a, T0@ t) {\n" + repeat("a + t;\n", n) + "}\n";
	};
	// Matching an object to another class's parameter looks through its
	// methods for a conversion.
	const auto conversions = [](size_t n) {
		// 64 overloads of f, and W has 501 methods. 200 calls give 200 × 64 × 501 = 6,412,800, and
		// 600 calls give 19,238,400, either side of 16,777,216.
		return each(64,
				   [](const std::string& i) { return "class T" + i + " {}\nint f(T" + i + "@ t) { return 0; }\n"; }) +
			"class W { T0@ opImplCast() { return null; }\n" +
			each(500, [](const std::string& i) { return "void m" + i + "() {}\n"; }) + "}\nvoid g(W@ w) {\n" +
			repeat("f(w);\n", n) + "}\n";
	};
	const auto instances = [](size_t n) {
		// One array template type per class: 250 stay within 256, and 300 pass it.
		return each(n, [](const std::string& i) { return "class C" + i + " {}\narray<C" + i + "@> a" + i + ";\n"; });
	};
	const auto manyLambdas = [](size_t n) {
		return "funcdef void F();\n" +
			each(n, [](const std::string& i) { return "void g" + i + "() { F@ l = function() {}; }\n"; });
	};
	const auto functions = [](size_t n) {
		return each(n, [](const std::string& i) { return "void fn" + i + "() {}\n"; });
	};
	const auto members = [](size_t n) {
		return "class C {\n" + each(n, [](const std::string& i) { return "int p" + i + ";\n"; }) + "}\n";
	};
	const auto properties = [](size_t n) {
		return "class C {\n" + each(n, [](const std::string& i) {
			return "int p" + i + " { get { return " + i + "; } set {} }\n";
		}) + "}\n";
	};
	// n + 1 items, so 16,000 gives 16,001 and 17,000 gives 17,001, either side of 16,384.
	const auto list = [](size_t n) { return "int[] a = {" + repeat("1, ", n) + "1};\n"; };
	const auto namespaces = [](size_t n) {
		// n + 1 levels of ns. The scoped name is 4k - 2 characters for k levels: 122 for 30 and
		// 162 for 40, either side of 128.
		return "namespace ns { class T {}\n" + repeat("namespace ns {\n", n) + "void f(T@ t) {}\n" + repeat("}\n", n) +
			"}\n";
	};
	const auto scope = [](size_t n) {
		// The name is "a::" written n times and then b: 121 characters for 40, and 151 for 50.
		return repeat("namespace a {\n", 40) + "int b = 0;\n" + repeat("}\n", 40) + "void g() { " + repeat("a::", n) +
			"b = 1; }\n";
	};
	const auto suffixes = [](size_t n) { return "void g() { int" + repeat("[]", n) + " a; }\n"; };
	// A name of exactly n characters, so 64 builds and 2000 is refused.
	const auto name = [](size_t n) { return "void f" + std::string(n - 1, 'a') + "() {}\n"; };
	const auto defaultText = [](size_t n) {
		return "int xxxxxxxxxxxxxxx = 1;\nvoid f(int a = xxxxxxxxxxxxxxx" + repeat(" + xxxxxxxxxxxxxxx", n) +
			") {}\nvoid g() { f(); }\n";
	};
	const auto forward = [](size_t n) {
		return "int g0 = 0;\n" +
			each(n, [](const std::string& i) { return "int g" + next(i) + " = g" + i + " + 1;\n"; });
	};
	// Initialisers that fail on their own errors are tried again in every
	// round the chain after them takes.
	const auto failing = [&](size_t n) {
		// The failing initialisers come before a 16-long reverse chain.
		return each(n, [](const std::string& i) { return "int e" + i + " = nothing + " + i + ";\n"; }) + globals(16);
	};
	// Calls of a function of sixteen defaults in a module long enough that
	// only the whole bound on defaults holds.
	const auto longModule = [](size_t n) {
		// f has sixteen defaults of three tokens each, and each call to f compiles all of them.
		// The padding function makes the module long enough that only the module-wide bound on
		// default tokens applies.
		return "void pad() { int x = 0;\n" + repeat("x += 1;\n", 1000) + "}\nvoid f(" +
			each(15, [](const std::string& i) { return "int a" + i + " = 1 + 2, "; }) + "int z = 1 + 2) {}\n" +
			"void g() {\n" + repeat("f();\n", n) + "}\n";
	};
	// One function's code is held whole while it compiles, and the compiler
	// looks for each jump's target through it.
	const auto longFunction = [](size_t n) {
		// Each call line is 9 tokens: 3000 lines make 27,000 and 4000 make 36,000, either side of
		// 32,768.
		return "void h(int a, int b, int c) {}\nvoid g() {\n" + repeat("h(1, 2, 3);\n", n) + "}\n";
	};
	const auto loops = [](size_t n) { return "void g(bool c) {\n" + repeat("while (c) {}\n", n) + "}\n"; };
	const auto continues = [](size_t n) {
		return "void g(bool c) { while (c) {\n" + repeat("if (c) continue;\n", n) + "} }\n";
	};
	const auto ifsAround = [](size_t n) {
		// 500 ifs enclose the body, and each jump is looked for through the body, so the cost
		// grows with both.
		return "void g(bool c) { int x = 0;\n" + repeat("if (c) ", 500) + "{\n" + repeat("x++;\n", n) + "} }\n";
	};
	const auto initialisers = [](size_t n) {
		return "class C {\n" +
			each(n, [](const std::string& i) { return "int p" + i + " = 1" + repeat(" + 1", 63) + ";\n"; }) + "}\n";
	};
	// A class derives what its base has and checks its own against it.
	const auto wideBase = [](size_t n) {
		// 101 classes, each with n members, and the squares add up to 101n². 190 gives 3,646,100
		// and 220 gives 4,888,400, either side of 4,194,304.
		return "class C0 {\n" + each(n, [](const std::string& i) { return "void m" + i + "() {}\n"; }) + "}\n" +
			each(100, [](const std::string& i) { return "class D" + i + " : C0 {}\n"; });
	};
	const auto membersDown = [](size_t n) {
		// Class c holds its own n members plus the c·n it inherits. The squares add up to n² ×
		// 89,440: 1,431,040 for n = 4 and 5,724,160 for n = 8.
		std::string code;
		for (size_t c = 0; c < 64; ++c)
			code += "class C" + std::to_string(c) + (c ? " : C" + std::to_string(c - 1) : "") + " {\n" +
				each(n, [&](const std::string& i) { return "int p" + std::to_string(c) + "_" + i + ";\n"; }) + "}\n";
		return code;
	};
	const auto accessors = [](size_t n) {
		return each(n, [](const std::string& i) { return "int get_p" + i + "() property { return 1; }\n"; });
	};
	const auto flatNamespaces = [](size_t n) {
		return each(n, [](const std::string& i) { return "namespace ns" + i + " { int v; }\n"; });
	};
	const auto scoped = [&](size_t n) {
		// 255 namespaces plus zz make 256. 2048 lookups of zz::v make 524,288 and 2049 pass it.
		return flatNamespaces(255) + "namespace zz { int v; }\nvoid g() {\n" + repeat("zz::v++;\n", n) + "}\n";
	};
	// Small code may cost the compiler beyond its text 16 times its tokens
	// and 4096 more.
	const auto beyondText = [&](const std::string& code) {
		// A separate world whose engine only tokenizes the code, with no effect on the world under
		// test.
		CScriptWorld counting;
		size_t tokens = 0;
		script::forEachScriptToken(counting.engine(), code.data(), code.size(), [&](const script::SScriptToken&) {
			++tokens;
			return true;
		});
		return std::to_string(4096 + 16 * tokens);
	};
	// And take in from mixins and compile for each constructor 16 times its
	// bytes and 16 KiB more, within the whole bound.
	const auto beyondBytes = [&](const std::string& code) {
		// Capped at the whole bound, 163,840. For example, 1,000 bytes give 16,384 + 16,000 =
		// 32,384.
		return std::to_string(std::min<size_t>(163840, 16384 + 16 * code.size()));
	};
	struct Case
	{
		const char* name;
		std::function<std::string(size_t)> make;
		size_t within;
		size_t past;
		std::string refusal;
	} cases[] = {
		{"a long function name", name, 64, 2000, "a name longer than 64 characters"},
		{"small functions", functions, 4000, 100000, "more than 163840 bytes of code"},
		{"tiny functions", functions, 4000, 4200, "more than 4096 functions"},
		{"locals in one function", locals, 1000, 1100, "more than 1024 variables in one function"},
		{"parameters", parameters, 40, 300,
			"a declaration or call the compiler would write in more than 960 characters"},
		{"arguments of a call", call, 20, 200,
			"a declaration or call the compiler would write in more than 960 characters"},
		{"a long default argument", defaultText, 8, 60,
			"a declaration or call the compiler would write in more than 960 characters"},
		{"lambdas in one another", lambdas, 3, 40,
			"a declaration or call the compiler would write in more than 960 characters"},
		{"templates in one another", nested, 8, 32, "a type nested deeper than 8"},
		{"array suffixes", suffixes, 8, 20, "a type nested deeper than 8"},
		{"default arguments calling on", chain, 16, 17,
			"default arguments that call functions with default arguments deeper than 16"},
		{"default arguments calling two", fan, 8, 12,
			"calls that compile more than " + beyondText(fan(12) + created) + " tokens of default arguments"},
		{"defaults of many calls in a long module", longModule, 1000, 1025,
			"calls that compile more than 65536 tokens of default arguments"},
		{"global initialisers in their order", forward, 6500, 7300, "more than 163840 bytes of code"},
		{"initialisers failing while a chain waits", failing, 0, 1100,
			"global variables whose initialisers name one another, more than the compiler can order"},
		{"global initialisers in reverse", globals, 30, 100,
			"global variables whose initialisers name one another, more than the compiler can order"},
		{"enum values in reverse", enums, 30, 100,
			"global variables whose initialisers name one another, more than the compiler can order"},
		{"switch cases", switchCases, 500, 600, "more than 512 cases in one switch"},
		{"classes taking a mixin", mixin, 20, 200,
			"more than " + beyondBytes(mixin(200) + created) +
				" bytes of code with what classes take in from mixins and compile for each constructor"},
		{"a mixin in a long module",
			[&](size_t n) { return mixin(n) + each(8000, [](const std::string& i) { return "int v" + i + ";\n"; }); },
			25, 40,
			"more than 163840 bytes of code with what classes take in from mixins and compile for each constructor"},
		{"initialisers and constructors", constructors, 40, 200,
			"more than " + beyondBytes(constructors(200) + created) +
				" bytes of code with what classes take in from mixins and compile for each constructor"},
		{"an interface chain", interfaces, 60, 100, "classes derived from one another deeper than 64"},
		{"overloads and calls", overloads, 400, 600,
			"calls that the compiler matches against more than 262144 overloads in all"},
		{"operators on overloaded methods", operators, 100, 1100,
			"calls that the compiler matches against more than 262144 overloads in all"},
		{"conversions looked for through a wide class", conversions, 200, 600,
			"calls whose overloads the compiler would look for conversions to through more than 16777216 methods in "
			"all"},
		{"template types", instances, 250, 300, "more than 256 template types"},
		{"lambdas", manyLambdas, 1000, 1100, "more than 1024 lambdas"},
		{"members of a class", members, 500, 600, "more than 512 members in one class"},
		{"virtual properties", properties, 250, 300, "more than 512 members in one class"},
		{"classes", [&](size_t n) { return classes(n, ""); }, 1000, 1100, "more than 1024 types"},
		{"list items", list, 16000, 17000, "more than 16384 items of initialiser lists"},
		{"namespaces in one another", namespaces, 30, 40,
			"namespaces whose names together are longer than 128 characters"},
		{"a long scope", scope, 40, 50, "a name with its scope longer than 128 characters"},
		{"namespaces", flatNamespaces, 256, 257, "more than 256 namespaces"},
		{"scoped names among namespaces", scoped, 2048, 2049,
			"2049 names looked up among 256 namespaces, more than 524288 in all"},
		{"statements in small functions",
			[](size_t n) {
				return each(n, [](const std::string& i) {
					// Each function holds 4 statements and 6 operators, 10 in all. 2000 functions
					// count 20,000 and 2100 count 21,000, either side of 20,480.
					return "void fn" + i + "() { string s; s = s + s; s = s + s; s = s + s; }\n";
				});
			},
			2000, 2100, "more than 20480 statements and operators"},
		{"statements in one function", longFunction, 3000, 4000, "more than 32768 tokens in one function"},
		{"loops in one function", loops, 1100, 1300,
			"jumps in one function the compiler would look for through more than 8388608 tokens"},
		{"continues in one loop", continues, 900, 1300,
			"jumps in one function the compiler would look for through more than 8388608 tokens"},
		{"ifs around a long body", ifsAround, 4500, 6000,
			"jumps in one function the compiler would look for through more than 8388608 tokens"},
		{"member initialisers of one constructor", initialisers, 200, 300,
			"more than 32768 tokens in one constructor with the member initialisers it compiles"},
		{"a wide base of many derived classes", wideBase, 190, 220,
			"classes whose members with those they inherit, squared, add up to more than 4194304"},
		{"members down an inheritance chain", membersDown, 4, 8,
			"classes whose members with those they inherit, squared, add up to more than 4194304"},
		{"property accessors", accessors, 500, 520, "more than 512 global property accessors"},
		{"the default argument that calls itself",
			[](size_t) { return std::string("int f(int a = f()) { return a; }\nvoid g() { f(); }\n"); }, 0, 0,
			"default arguments that call their own function"},
	};
	// `within` is the largest size that must build and `past` the smallest that must be refused.
	// Created is appended to both.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CScriptWorld world;
		script::CScriptModule* client = world.scripts().getModule("client");
		// A `within` of 0 marks shapes whose refused size is the only one tried.
		if (c.within > 0)
		{
			loadAnyway(client, c.make(c.within) + created);
			EXPECT_TRUE(world.refusals().empty()) << testing::PrintToString(world.refusals());
			EXPECT_TRUE(world.errors().empty()) << testing::PrintToString(world.errors());
			EXPECT_GE(client->getCallbackId(script::ESC_CREATED), 0) << "within the bounds it builds";
		}
		loadAnyway(client, c.make(c.past) + created);
		// Even after the build within the bound, the refused code leaves exactly one line.
		EXPECT_EQ(world.refusals(), std::vector<std::string>{"Script of module \"client\" refused: " + c.refusal});
		EXPECT_EQ(client->getCallbackId(script::ESC_CREATED), AngelScript::asNO_FUNCTION);

		// A refused build must not stop later frames: a new object's Update runs once in the next
		// frame.
		CSceneObject* object = world.makeObject(1, 0, "a");
		world.load(object->getModule(), "int updates = 0; void Update(SceneObject@+ self, uint t) { updates++; }");
		world.scripts().beginFrame();
		// An empty packet is enough for Update, which takes no data here.
		object->getBinding()->callCallback(script::ESC_UPDATE, net::packet(), object);
		world.scripts().endFrame();
		AngelScript::asIScriptModule* module = object->getModule()->getEngineModule();
		EXPECT_EQ(*static_cast<int*>(module->GetAddressOfGlobalVar(module->GetGlobalVarIndexByName("updates"))), 1);
	}
}

// The engine keeps every namespace code declared until it ends: code that
// would bring it past the bound is refused, while namespaces it holds
// already may be declared again.
TEST(ScriptGuard, NamespacesOfEarlierCodeCountAgainstTheWholeBound)
{
	CScriptWorld world;
	script::CScriptModule* client = world.scripts().getModule("client");
	const std::string created = "void Created(SceneObject@+ self) {}\n";
	// Each pass declares one build's worth of new namespaces in the same module. The module's code
	// is replaced each time, but the engine keeps what each build declared, until the held bound
	// is reached.
	for (size_t first = 0; first < limitOf(EL_SCRIPT_HELD_NAMESPACES); first += limitOf(EL_SCRIPT_NAMESPACES))
	{
		std::string code;
		for (size_t i = first; i < first + limitOf(EL_SCRIPT_NAMESPACES); ++i)
			code += "namespace held" + std::to_string(i) + " { int v; }\n";
		world.load(client, code + created);
	}
	// held7 is already held, so declaring it again adds nothing and builds.
	world.load(client, "namespace held7 { int w; }\n" + created);
	EXPECT_GE(client->getCallbackId(script::ESC_CREATED), 0);

	// One new namespace past the held bound is refused.
	loadAnyway(client, "namespace fresh { int v; }\n" + created);
	EXPECT_EQ(world.refusals(),
		std::vector<std::string>{"Script of module \"client\" refused: namespaces past the 4096 "
								 "that scripts may declare while the client runs"});
	EXPECT_EQ(client->getCallbackId(script::ESC_CREATED), AngelScript::asNO_FUNCTION);
	// Code that declares no namespace still builds.
	world.load(client, created);
	EXPECT_GE(client->getCallbackId(script::ESC_CREATED), 0);
}

// Each type a build declares looks through all the engine holds: once the
// code of all modules declares the bound's worth, no module builds until
// code that holds some goes. Funcdefs count too, though the engine lists no
// module's own.
TEST(ScriptGuard, TypesOfAllModulesCountAgainstOneBound)
{
	struct SKind
	{
		const char* line;
		size_t lines;
		size_t typesPerLine;
	};
	// Funcdefs and template types count too, though the engine lists them
	// under no module.
	const SKind kinds[] = {{"class T%1_%2 {}\n", 500, 1}, {"funcdef void F%1_%2();\n", 500, 1},
		{"class T%1_%2 {} array<T%1_%2> a%1_%2;\n", 200, 2}};
	const auto replaceAll = [](std::string text, const std::string& mark, const std::string& by) {
		// The search goes on after the inserted text, so a replacement is never scanned again.
		for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
			text.replace(at, mark.size(), by);
		return text;
	};
	for (const SKind& kind : kinds)
	{
		SCOPED_TRACE(kind.line);
		CScriptWorld world;
		const std::string created = "void Created(SceneObject@+ self) {}\n";
		const auto declarations = [&](size_t module) {
			std::string code;
			for (size_t i = 0; i < kind.lines; ++i)
				code += replaceAll(replaceAll(kind.line, "%1", std::to_string(module)), "%2", std::to_string(i));
			return code;
		};
		const size_t perModule = kind.lines * kind.typesPerLine;
		// One module more than the bound holds. For example, 500 types per module give 9 modules
		// and 4500 types against 4096. The last module still builds because what is held before it
		// stays under the bound.
		const size_t modules = limitOf(EL_SCRIPT_HELD_TYPES) / perModule + 1;
		for (size_t m = 0; m < modules; ++m)
			world.load(world.scripts().getModule(("m" + std::to_string(m)).c_str()), declarations(m) + created);

		script::CScriptModule* client = world.scripts().getModule("client");
		loadAnyway(client, created);
		EXPECT_EQ(world.refusals(),
			std::vector<std::string>{"Script of module \"client\" refused: the code of all "
									 "scripts declares " +
				std::to_string(modules * perModule) + " types, 4096 at most"});
		EXPECT_EQ(client->getCallbackId(script::ESC_CREATED), AngelScript::asNO_FUNCTION);

		// Code that goes takes its types with it.
		world.load(world.scripts().getModule("m0"), created);
		world.load(client, created);
		EXPECT_GE(client->getCallbackId(script::ESC_CREATED), 0);
	}
}

// The close discards every module, each discard walking what the others
// hold: the modules with code are bounded, and a module's new code takes the
// place of its old.
TEST(ScriptGuard, ModulesWithCodeStayWithinTheirBound)
{
	// Only three modules may hold code in this world.
	CScriptWorld world(SClientLimits().set(EL_SCRIPT_MODULES, 3));
	const std::string created = "void Created(SceneObject@+ self) {}\n";
	for (int m = 0; m < 3; ++m)
		world.load(world.scripts().getModule(("m" + std::to_string(m)).c_str()), created);
	// New code in m0 takes the place of its old, so three modules still hold code.
	world.load(world.scripts().getModule("m0"), created + "int again;\n");

	script::CScriptModule* client = world.scripts().getModule("client");
	// The client would be the fourth.
	loadAnyway(client, created);
	EXPECT_EQ(world.refusals(),
		std::vector<std::string>{"Script of module \"client\" refused: 3 script modules hold code, 3 at most"});
	EXPECT_EQ(client->getCallbackId(script::ESC_CREATED), AngelScript::asNO_FUNCTION);
}

// A shared function is looked for among the functions of all code the
// engine holds: code that builds alone is refused once other code holds as
// many functions, and the module builds its next code.
TEST(ScriptGuard, SharedFunctionsCountTheFunctionsOfAllCode)
{
	CScriptWorld world;
	const std::string created = "void Created(SceneObject@+ self) {}\n";
	// 2500 shared functions build alone in the first module.
	const std::string shared = each(2500, [](const std::string& i) { return "shared void sh" + i + "() {}\n"; }) +
		created;
	script::CScriptModule* first = world.scripts().getModule("first");
	world.load(first, shared);
	EXPECT_GE(first->getCallbackId(script::ESC_CREATED), 0);

	script::CScriptModule* second = world.scripts().getModule("second");
	// The second module's shared functions are looked for among all the functions the engine
	// holds, the first module's included.
	loadAnyway(second, shared);
	ASSERT_EQ(world.refusals().size(), 1u);
	const std::string refusal = world.refusals().front();
	// The count in the middle depends on how many functions the engine holds, so only the prefix
	// and suffix are checked.
	EXPECT_EQ(refusal.rfind("Script of module \"second\" refused: 2500 shared functions looked for among ", 0), 0u)
		<< refusal;
	const std::string end = " script functions, more than 8388608 in all";
	EXPECT_EQ(refusal.substr(refusal.size() - std::min(refusal.size(), end.size())), end) << refusal;
	EXPECT_EQ(second->getCallbackId(script::ESC_CREATED), AngelScript::asNO_FUNCTION);
	world.load(second, created);
	EXPECT_GE(second->getCallbackId(script::ESC_CREATED), 0);
}

// The guard reads code as the engine's tokenizer does: a number with an
// exponent is one token, so a statement of 256 such numbers is within the
// bound on operators, which a reading that took `+` apart would pass.
TEST(ScriptSourceGuard, ReadsTokensAsTheEngineDoes)
{
	CScriptWorld world;
	struct Case
	{
		std::string code;
		std::vector<std::string> tokens;
	} cases[] = {
		{"1.5e+3", {"1.5e+3"}},
		{"a>>=b", {"a", ">>=", "b"}},
		{"x/*c*/+ // d\n\"s\" 'c'", {"x", "+", "\"s\"", "'c'"}},
		{"\"\"\"a\nb\"\"\"", {"\"\"\"a\nb\"\"\""}},
	};
	for (const Case& c : cases)
	{
		std::vector<std::string> tokens;
		// Collects each token's text; returning true asks for the next token.
		script::forEachScriptToken(world.engine(), c.code.data(), c.code.size(), [&](const script::SScriptToken& t) {
			tokens.emplace_back(t.Text);
			return true;
		});
		EXPECT_EQ(tokens, c.tokens) << c.code;
	}
	script::CScriptModule* client = world.scripts().getModule("client");
	// 255 minus signs between 256 numbers stay within the bound of 256 operators. Splitting each
	// exponent's + would add 256 more, making 511.
	world.load(client, "double b = 1.5e+3" + repeat(" - 1.5e+3", 255) + ";\nvoid Created(SceneObject@+ self) {}\n");
	EXPECT_GE(client->getCallbackId(script::ESC_CREATED), 0);
}

TEST(ScriptSourceGuard, CountsBracketsOutsideStringsAndComments)
{
	struct Case
	{
		std::string code;
		// The deepest nesting reached; a closer with nothing open does not take it below zero, so
		// ")))(((" gives 3.
		irr::u32 nesting;
	} cases[] = {
		{"", 0},
		{"f(a[1], {2})", 2},
		{"((()))", 3},
		{")))(((", 3},
		{"\"(((\" ()", 1},
		{"'[[[' ()", 1},
		{"\"a\\\"(((\" ()", 1},
		{"\"\"\"(( \" ((\"\"\" ()", 1},
		{"// (((\n()", 1},
		{"/* ((( */ ()", 1},
		{"/* ((( ", 0},
		{"\"((( ", 0},
		{"({[({[", 6},
	};
	CScriptWorld world;
	// Parentheses, brackets and braces count alike: "({[({[" gives 6. Brackets inside a string or
	// comment, even an unterminated one, are not counted.
	for (const Case& c : cases)
		EXPECT_EQ(script::measureBracketNesting(world.engine(), c.code.data(), c.code.size()), c.nesting) << c.code;
}

} // namespace
} // namespace orv
