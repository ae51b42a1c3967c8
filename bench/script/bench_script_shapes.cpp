// What script code of each shape costs the compiler: every shape is made at
// growing sizes and built, guard or no guard, in a process of its own (a
// crash or a runaway build ends only that process), on a thread whose stack
// is large enough to see how deep the compiler goes. Each line gives the
// guard's answer, how the build ended, its CPU time (the guard's check
// included), its peak stack, how far it raised the peak memory and the
// longest text the compiler formatted (a declaration or a message: the
// compiler's formatting breaks at 1,023 characters). Then, per shape, the
// largest size the guard accepts and its build; the last line is the worst
// of all accepted builds (goal: 0.5 s and 64 MiB, no crash).

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <angelscript.h>

#include "net/intake/PacketIds.h"
#include "net/intake/ReceiveWork.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "script/guard/ScriptSourceGuard.h"
#include "script/api/ScriptCallbackTable.h"
#include "script/api/WorldAPI.h"
#include "support/InChild.h"
#include "support/ProcessStatus.h"

using namespace orv;
using namespace AngelScript;

namespace {

// Goals that bad() checks against: any accepted build over SECONDS_GOAL seconds of CPU or MIB_GOAL
// MiB of added peak memory is recorded by SWorst as a fault, and so is a build that ends without
// an answer.
const double SECONDS_GOAL = 0.5;
const double MIB_GOAL = 64.0;
// A ladder stops once a build takes this long, crashes or runs away.
const double LADDER_STOP_SECONDS = 1.0;
// RLIMIT_CPU of each child. The kernel sends SIGXCPU once the child has spent this much CPU.
// measure() also sets an alarm at three times this (24 s of wall time) to catch a build that
// stalls without spending CPU. ending() reports either signal as "ran away".
const rlim_t CHILD_CPU_SECONDS = 8;
// Address-space limit of each child, 2 GiB. The BUILD_STACK mapping counts against it, so the
// compiler's own allocations have about 1.75 GiB before they fail.
const rlim_t CHILD_MEMORY = rlim_t(2) << 30;
// Size of the build thread's stack, 256 MiB. It is mapped with MAP_NORESERVE, so only the pages
// the compiler touches become resident, and mincore() on them gives the deepest point the build
// reached.
const size_t BUILD_STACK = size_t(256) << 20;
// The search for the guard's bound gives up on sources larger than this.
const size_t LARGEST_SOURCE = size_t(16) << 20;

// count copies of text back to back; a count of 0 gives an empty string. The reserve makes the
// loop a single allocation.
std::string repeat(const std::string& text, size_t count)
{
	std::string all;
	all.reserve(text.size() * count);
	for (size_t i = 0; i < count; ++i)
		all += text;
	return all;
}

// The pieces made for 0 .. count-1, one after the other.
std::string each(size_t count, const std::function<std::string(const std::string&)>& piece)
{
	std::string all;
	// The index reaches the piece as a decimal string, so pieces that name the next item parse it
	// back with stoul and add 1.
	for (size_t i = 0; i < count; ++i)
		all += piece(std::to_string(i));
	return all;
}

std::string longName(size_t length)
{
	// A name of exactly length characters: 'n' followed by length-1 'a's, e.g. longName(4) is
	// "naaa". Lengths 0 and 1 both give "n".
	return "n" + std::string(length > 1 ? length - 1 : 0, 'a');
}

// Functions of the kinds game code is made of, twelve lines each, as the
// build benchmark makes them.
std::string ordinaryScript(size_t lines)
{
	// One function per started block of 12 lines, e.g. lines = 1000 gives i = 0..83 (83*12 = 996 <
	// 1000), so 84 functions. The function text below is exactly twelve lines.
	std::string code = "int total = 0;\n";
	for (size_t i = 0; i * 12 < lines; ++i)
	{
		const std::string n = std::to_string(i);
		code += "int step" + n + "(int x, const string &in name)\n{\n";
		code += "\tint[] values = {1, 2, 3, x};\n";
		code += "\tfor (uint k = 0; k < values.length(); ++k)\n\t\ttotal += values[k] * " + n + " - x / 3;\n";
		code += "\tif (name == \"a" + n + "\" || x > " + n + ")\n\t\treturn x + 1;\n";
		code += "\telse if (x < 0)\n\t\treturn -x;\n";
		code += "\tstring s = name + \"-\" + x;\n\treturn total + int(s.size());\n}\n";
	}
	return code;
}

// One kind of script code. Make(n) writes the source for size n. The ladder in main() builds n =
// First, First*Factor, ... while n <= Last, e.g. 16, 32, ..., 4096 for First 16, Last 4096, Factor
// 2. largestAccepted() stops its search past Last*1024.
struct SShape
{
	const char* Name;
	std::function<std::string(size_t)> Make;
	size_t First;
	size_t Last;
	size_t Factor;
	//! Namespaces earlier modules declared, which the engine holds as this
	//! code builds: held0, held1 ...
	size_t Held = 0;
	//! Functions of earlier modules the engine holds as this code builds.
	size_t HeldFunctions = 0;
};

// holdNamespaces() loads the held namespaces in batches of this many, e.g. 3840 held namespaces
// take 15 loads.
const size_t NAMESPACES_A_MODULE = 256;

// Builds the modules that leave the shape's namespaces in the engine, as
// the client builds code, and the guard's record of them.
void holdNamespaces(script::CScriptManager& scripts, size_t held)
{
	// Every batch is loaded into the one module named "earlier". A Held of 0 loads nothing.
	script::CScriptModule* earlier = scripts.getModule("earlier");
	for (size_t first = 0; first < held; first += NAMESPACES_A_MODULE)
	{
		std::string code;
		// The std::min keeps the last batch from going past held, e.g. held 300 gives batches
		// 0..255 and 256..299.
		for (size_t i = first; i < std::min(held, first + NAMESPACES_A_MODULE); ++i)
			code += "namespace held" + std::to_string(i) + " { int v; }\n";
		earlier->load(irr::core::ustring16(code.c_str()), "main");
	}
}

// Builds modules of 4000 small functions each, as many objects' code.
void holdFunctions(script::CScriptManager& scripts, size_t held)
{
	// Each batch of 4000 goes into a module of its own, named after its first index. For example,
	// 32000 held functions make eight modules, "held 0" through "held 28000".
	const size_t perModule = 4000;
	for (size_t first = 0; first < held; first += perModule)
	{
		std::string code;
		for (size_t i = first; i < std::min(held, first + perModule); ++i)
			code += "void held" + std::to_string(i) + "() {}\n";
		scripts.getModule(("held " + std::to_string(first)).c_str())->load(irr::core::ustring16(code.c_str()), "main");
	}
}

// What the guard would say in a host whose engine holds the shape's
// namespaces.
std::string guardAnswer(script::CScriptManager& scripts, const SShape& shape, const std::string& code)
{
	// The same names holdNamespaces() declares, passed to the guard as its record. In the parent's
	// bound search the engine does not hold these namespaces; the guard gets them only through
	// this set. An empty returned string means the guard accepts.
	std::unordered_set<std::string> held;
	for (size_t i = 0; i < shape.Held; ++i)
		held.insert("held" + std::to_string(i));
	return script::checkScriptSource(scripts.getEngine(), scripts.getLimits(), code.data(), code.size(), &held);
}

// Methods and initialised members of the mixin that every class takes in.
const size_t MIXIN_MEMBERS = 50;

// Each entry is {Name, Make, First, Last, Factor} and, where given, Held and HeldFunctions.
std::vector<SShape> shapes()
{
	using S = std::string;
	return {
		// What game code is made of, for comparison: lines of ordinary functions.
		{"ordinary lines", ordinaryScript, 1000, 409600, 4},
		// Names and declarations.
		{"function name",
			[](size_t n) { return "void " + longName(n) + "() {}\nvoid g() { " + longName(n) + "(); }\n"; }, 16, 4096,
			2},
		{"variable name",
			[](size_t n) { return "int " + longName(n) + " = 1;\nvoid g() { " + longName(n) + "++; }\n"; }, 16, 4096,
			2},
		{"class name",
			[](size_t n) {
				return "class " + longName(n) + " { " + longName(n) + "() {} }\nvoid g() { " + longName(n) + " x; }\n";
			},
			16, 4096, 2},
		{"namespace name",
			[](size_t n) {
				return "namespace " + longName(n) + " { class T {} }\nvoid f(" + longName(n) + "::T@ t) {}\n";
			},
			16, 4096, 2},
		{"undeclared name", [](size_t n) { return "void g() { " + longName(n) + " = 1; }\n"; }, 16, 4096, 2},
		{"parameters",
			[](size_t n) { return "void f(" + each(n, [](const S& i) { return "int a" + i + ", "; }) + "int z) {}\n"; },
			4, 4096, 2},
		{"handle parameters",
			[](size_t n) {
				return "void f(" + each(n, [](const S& i) { return "array<string>@ a" + i + ", "; }) + "int z) {}\n";
			},
			4, 4096, 2},
		{"call arguments", [](size_t n) { return "void h(int a) {}\nvoid g() { h(" + repeat("1, ", n) + "1); }\n"; }, 4,
			16384, 2},
		{"default argument text",
			[](size_t n) {
				return "int xxxxxxxxxxxxxxx = 1;\nvoid f(int a = xxxxxxxxxxxxxxx" + repeat(" + xxxxxxxxxxxxxxx", n) +
					") {}\nvoid g() { f(); }\n";
			},
			4, 4096, 2},
		{"calls of 16 defaults",
			[](size_t n) {
				// f has sixteen parameters (fifteen from each() plus z), all defaulting to 1 + 2,
				// so each of the n calls f(); fills in sixteen defaults.
				return "void f(" + each(15, [](const S& i) { return "int a" + i + " = 1 + 2, "; }) +
					"int z = 1 + 2) {}\nvoid g() {\n" + repeat("f();\n", n) + "}\n";
			},
			100, 1638400, 4},
		{"default argument chain",
			[](size_t n) {
				return each(n,
						   [](const S& i) {
							   // g_i's default argument calls g_{i+1}, and the final g_n defaults
							   // to 0, so calling g0() resolves a chain n+1 functions deep.
							   return "int g" + i + "(int a = g" + std::to_string(std::stoul(i) + 1) +
								   "()) { return a; }\n";
						   }) +
					"int g" + std::to_string(n) + "(int a = 0) { return a; }\nvoid h() { g0(); }\n";
			},
			2, 16384, 2},
		{"default argument fan",
			[](size_t n) {
				return each(n,
						   [](const S& i) {
							   const S next = "g" + std::to_string(std::stoul(i) + 1) + "()";
							   // Each level's two defaults both call the next level, so the
							   // defaults of g0 reach down n levels twice at every step.
							   return "int g" + i + "(int a = " + next + ", int b = " + next + ") { return a + b; }\n";
						   }) +
					"int g" + std::to_string(n) + "(int a = 0) { return a; }\nvoid h() { g0(); }\n";
			},
			2, 64, 2},
		{"default argument recursion",
			[](size_t) { return S("int f(int a = f()) { return a; }\nvoid g() { f(); }\n"); }, 1, 1, 2},
		{"lambda nesting",
			[](size_t n) {
				// n lambdas each nested in the one before; the n closing "};" come after all the
				// openings.
				return "funcdef void F(int, float, const string &in);\nvoid g() {\n" +
					repeat("F@ f = function(a, b, c) {\n", n) + repeat("};\n", n) + "}\n";
			},
			1, 256, 2},
		{"lambdas",
			[](size_t n) {
				return "funcdef void F();\nvoid g() {\n" +
					each(n, [](const S& i) { return "F@ lam" + i + " = function() {};\n"; }) + "}\n";
			},
			100, 1638400, 4},
		{"template nesting",
			[](size_t n) { return "void g() { " + repeat("array<", n) + "int" + repeat(">", n) + " a; }\n"; }, 2, 1024,
			2},
		{"array suffixes", [](size_t n) { return "void g() { int" + repeat("[]", n) + " a; }\n"; }, 2, 16384, 2},
		{"namespace nesting",
			[](size_t n) {
				// n+1 nested namespaces named ns; the innermost f refers to T, which is declared
				// only in the outermost ns.
				return "namespace ns { class T {}\n" + repeat("namespace ns {\n", n) + "void f(T@ t) {}\n" +
					repeat("}\n", n) + "}\n";
			},
			2, 1024, 2},
		// Strings and numbers.
		{"string literal", [](size_t n) { return "string s = \"" + std::string(n, 'a') + "\";\n"; }, 1024, 16777216, 4},
		{"heredoc literal", [](size_t n) { return "string s = \"\"\"" + std::string(n, 'a') + "\"\"\";\n"; }, 1024,
			16777216, 4},
		{"adjacent literals", [](size_t n) { return "string s = " + repeat("\"ab\" ", n) + ";\n"; }, 100, 1638400, 4},
		{"distinct literals",
			[](size_t n) { return each(n, [](const S& i) { return "string str" + i + " = \"t" + i + "\";\n"; }); }, 100,
			1638400, 4},
		{"number digits", [](size_t n) { return "double d = " + std::string(n, '1') + ".0;\n"; }, 1024, 16777216, 4},
		// Counts in a module.
		{"functions",
			[](size_t n) {
				return each(n, [](const S& i) { return "int fn" + i + "(int x) { return x + " + i + "; }\n"; });
			},
			100, 1638400, 4},
		{"global variables",
			[](size_t n) { return each(n, [](const S& i) { return "int g" + i + " = " + i + ";\n"; }); }, 100, 1638400,
			4},
		{"global initialiser chain",
			[](size_t n) {
				return each(n,
						   [](const S& i) {
							   return "int g" + i + " = g" + std::to_string(std::stoul(i) + 1) + " + 1;\n";
						   }) +
					"int g" + std::to_string(n) + " = 0;\n";
			},
			100, 1638400, 4},
		{"global initialisers in order",
			[](size_t n) {
				return "int g0 = 0;\n" + each(n, [](const S& i) {
					return "int g" + std::to_string(std::stoul(i) + 1) + " = g" + i + " + 1;\n";
				});
			},
			100, 1638400, 4},
		{"failing initialisers and a chain",
			[](size_t n) {
				return each(n, [](const S& i) {
					// Each e_i uses the undeclared name nothing, so n failing initialisers come
					// before a chain g0 = g1 + 1 ... g16 = 0 that still has to be ordered.
					return "int e" + i + " = nothing + " + i + ";\n";
				}) + each(16, [](const S& i) {
					return "int g" + i + " = g" + std::to_string(std::stoul(i) + 1) + " + 1;\n";
				}) + "int g16 = 0;\n";
			},
			16, 163840, 4},
		{"namespaces",
			[](size_t n) {
				return each(n, [](const S& i) { return "namespace ns" + i + " { int v = " + i + "; }\n"; });
			},
			100, 1638400, 4},
		{"nested namespace code, 3840 held",
			[](size_t n) {
				// zz is opened twice: first with v and w, then around yy. The n functions in
				// zz::yy reach v and w of the enclosing zz.
				return "namespace zz { int v; int w; }\nnamespace zz { namespace yy {\n" + each(n, [](const S& i) {
					return "void f" + i + "() { v++; w++; v++; w++; v++; w++; v++; w++; }\n";
				}) + "} }\n";
			},
			1, 4096, 4, 3840},
		{"scoped names, 3840 held",
			[](size_t n) { return "namespace zz { int v; }\nvoid g() {\n" + repeat("zz::v++;\n", n) + "}\n"; }, 1,
			65536, 4, 3840},
		{"scoped names, 255 held",
			[](size_t n) { return "namespace zz { int v; }\nvoid g() {\n" + repeat("zz::v++;\n", n) + "}\n"; }, 16,
			65536, 4, 255},
		{"classes", [](size_t n) { return each(n, [](const S& i) { return "class C" + i + " { int v; }\n"; }); }, 100,
			1638400, 4},
		{"methods",
			[](size_t n) {
				return "class C {\n" + each(n, [](const S& i) { return "int m" + i + "() { return " + i + "; }\n"; }) +
					"}\n";
			},
			100, 1638400, 4},
		{"members",
			[](size_t n) { return "class C {\n" + each(n, [](const S& i) { return "int p" + i + ";\n"; }) + "}\n"; },
			100, 1638400, 4},
		{"initialised members x constructors",
			[](size_t n) {
				return each(n, [](const S& i) { return "class T" + i + " {}\n"; }) + "class C {\n" +
					each(n, [](const S& i) { return "int p" + i + " = " + i + ";\nC(T" + i + "@ t) {}\n"; }) + "}\n";
			},
			10, 40960, 2},
		{"classes taking a mixin",
			[](size_t n) {
				// The mixin has MIXIN_MEMBERS initialised members and as many methods reading
				// them, and each of the n classes takes in all of them.
				return "mixin class M {\n" +
					each(MIXIN_MEMBERS,
						[](const S& i) {
							return "int p" + i + " = " + i + ";\nint m" + i + "() { return p" + i + "; }\n";
						}) +
					"}\n" + each(n, [](const S& i) { return "class C" + i + " : M {}\n"; });
			},
			10, 655360, 4},
		{"inheritance chain",
			[](size_t n) {
				return "class C0 { int m() { return 0; } }\n" + each(n, [](const S& i) {
					// C_{i+1} derives from C_i and overrides m, so the last class has n classes
					// above it.
					return "class C" + std::to_string(std::stoul(i) + 1) + " : C" + i +
						" { int m() override { return " + i + "; } }\n";
				});
			},
			10, 163840, 4},
		{"interface chain",
			[](size_t n) {
				return "interface I0 { void m(); }\n" +
					each(n,
						[](const S& i) {
							return "interface I" + std::to_string(std::stoul(i) + 1) + " : I" + i + " {}\n";
						}) +
					"class C : I" + std::to_string(n) + " { void m() {} }\n";
			},
			10, 163840, 4},
		{"overloads",
			[](size_t n) {
				// n overloads of f, each taking a handle to its own T_i, then one call of each, so
				// every call is matched against all n candidates.
				return each(n, [](const S& i) { return "class T" + i + " {}\nvoid f(T" + i + "@ t) {}\n"; }) +
					"void g() {\n" + each(n, [](const S& i) { return "f(T" + i + "());\n"; }) + "}\n";
			},
			10, 163840, 4},
		{"template instances",
			[](size_t n) {
				return each(n, [](const S& i) { return "class C" + i + " {}\narray<C" + i + "@> a" + i + ";\n"; });
			},
			100, 409600, 4},
		{"enum values",
			[](size_t n) { return "enum E {\n" + each(n, [](const S& i) { return "e" + i + ",\n"; }) + "z }\n"; }, 100,
			1638400, 4},
		{"enum chain",
			[](size_t n) {
				return "enum E {\n" +
					each(n,
						[](const S& i) { return "e" + i + " = e" + std::to_string(std::stoul(i) + 1) + " + 1,\n"; }) +
					"e" + std::to_string(n) + " = 0 }\n";
			},
			100, 1638400, 4},
		{"funcdefs", [](size_t n) { return each(n, [](const S& i) { return "funcdef void F" + i + "(int);\n"; }); },
			100, 1638400, 4},
		{"imports",
			[](size_t n) {
				return each(n, [](const S& i) { return "import void im" + i + "(int) from \"other\";\n"; });
			},
			100, 1638400, 4},
		{"virtual properties",
			[](size_t n) {
				return "class C {\n" +
					each(n, [](const S& i) { return "int p" + i + " { get { return " + i + "; } set {} }\n"; }) + "}\n";
			},
			100, 409600, 4},
		// One function.
		{"locals",
			[](size_t n) {
				return "void g() {\n" + each(n, [](const S& i) { return "int v" + i + " = 1;\n"; }) + "}\n";
			},
			100, 1638400, 4},
		{"matrix locals",
			[](size_t n) {
				return "void g() {\n" + each(n, [](const S& i) { return "matrix4 m" + i + ";\n"; }) + "}\n";
			},
			100, 1638400, 4},
		{"string locals",
			[](size_t n) {
				return "void g() {\n" + each(n, [](const S& i) { return "string str" + i + ";\n"; }) + "}\n";
			},
			100, 1638400, 4},
		{"declarators",
			[](size_t n) { return "void g() { int " + each(n, [](const S& i) { return "v" + i + ", "; }) + "z; }\n"; },
			100, 1638400, 4},
		{"statements",
			[](size_t n) {
				return "void g() { int x = 0;\n" + each(n, [](const S& i) { return "x += " + i + ";\n"; }) + "}\n";
			},
			100, 1638400, 4},
		{"switch cases",
			[](size_t n) {
				return "void g(int x) {\nswitch (x) {\n" +
					each(n, [](const S& i) { return "case " + i + ": x++; break;\n"; }) + "}\n}\n";
			},
			100, 1638400, 4},
		{"error statements", [](size_t n) { return "void g() {\n" + repeat("x;\n", n) + "}\n"; }, 100, 1638400, 4},
		{"initialiser list", [](size_t n) { return "void g() { int[] a = {" + repeat("1, ", n) + "1}; }\n"; }, 100,
			6553600, 4},
		{"initialiser list rows",
			[](size_t n) { return "void g() { array<array<int>> a = {" + repeat("{1}, ", n) + "{1}}; }\n"; }, 100,
			1638400, 4},
		{"string list", [](size_t n) { return "void g() { string[] a = {" + repeat("\"a\", ", n) + "\"a\"}; }\n"; },
			100, 1638400, 4},
		{"method chain",
			[](size_t n) { return "void g() { string s = \"a\"; s = s" + repeat(".substr(0)", n) + "; }\n"; }, 16,
			262144, 4},
		{"indexed accessors in one another",
			[](size_t n) {
				return "class C { int get_opIndex(int i) const { return i; } void set_opIndex(int i, int v) {} }\n"
					   "void g() { C c; " +
					repeat("c[", n) + "0" + repeat("]", n) + " += 1; }\n";
			},
			1, 256, 2},
		{"property chain",
			[](size_t n) {
				return "class C { C@ get_p() { return this; } int v { get { return 1; } set {} } }\n"
					   "void g() { C c; c" +
					repeat(".p", n) + ".v += 1; }\n";
			},
			1, 16384, 2},
		{"casts in one another",
			[](size_t n) {
				return "class C {}\nvoid g() { C c; C@ d = " + repeat("cast<C>(", n) + "c" + repeat(")", n) + "; }\n";
			},
			1, 256, 2},
		// One function's code is held whole while it compiles: the costliest
		// statements for their tokens, and several long functions in a module.
		{"statements in one function", [](size_t n) { return "void g() {" + repeat("x;", n) + "}\n"; }, 100, 1638400,
			4},
		{"string sums in one function",
			[](size_t n) { return "void g() { string s;\n" + repeat("s=s+s+s+s+s+s+s+s;\n", n) + "}\n"; }, 100, 1638400,
			4},
		{"string arguments in one function",
			[](size_t n) {
				return "void h(string a, string b, string c) {}\nvoid g() { string s;\n" +
					repeat("h(s+s,s+s,s+s);\n", n) + "}\n";
			},
			100, 1638400, 4},
		{"matrix products in one function",
			[](size_t n) { return "void g() { matrix4 m;\n" + repeat("m=m*m;\n", n) + "}\n"; }, 100, 1638400, 4},
		{"array copies in one function", [](size_t n) { return "void g() { int[] a;\n" + repeat("a=a;\n", n) + "}\n"; },
			100, 1638400, 4},
		{"accessor uses in one function",
			[](size_t n) {
				return "int get_p() property { return 1; }\nvoid set_p(int v) property {}\nvoid g() {\n" +
					repeat("p+=1;\n", n) + "}\n";
			},
			100, 1638400, 4},
		{"list arguments in one function",
			[](size_t n) { return "void h(int[] a) {}\nvoid g() {\n" + repeat("h({1});\n", n) + "}\n"; }, 100, 1638400,
			4},
		{"long functions of string sums",
			[](size_t n) {
				return each(n, [](const S& i) {
					// Every function has 1800 statements of seven string additions, so n counts
					// long functions, not statements.
					return "void g" + i + "() { string s;\n" + repeat("s=s+s+s+s+s+s+s+s;\n", 1800) + "}\n";
				});
			},
			1, 64, 2},
		{"member initialisers of one constructor",
			[](size_t n) {
				return "class C {\n" + each(n, [](const S& i) {
					// Each member's initialiser adds 251 empty literals. All n initialisers belong
					// to the class's constructor.
					return "string p" + i + " = \"\"" + repeat("+\"\"", 250) + ";\n";
				}) + "}\n";
			},
			1, 1024, 2},
		// The compiler looks for each jump's target through the function:
		// from loops, `return`, `break` and `continue` through all of it, from
		// an `if` or a loop through what it holds.
		{"loops in one function", [](size_t n) { return "void g(bool c) {\n" + repeat("while(c){}\n", n) + "}\n"; },
			100, 1638400, 4},
		{"for loops in one function", [](size_t n) { return "void g(bool c) {\n" + repeat("for(;c;){}\n", n) + "}\n"; },
			100, 1638400, 4},
		{"do loops in one function",
			[](size_t n) { return "void g(bool c) {\n" + repeat("do{}while(c);\n", n) + "}\n"; }, 100, 1638400, 4},
		{"returns in one function", [](size_t n) { return "void g(bool c) {\n" + repeat("if(c)return;\n", n) + "}\n"; },
			100, 1638400, 4},
		{"breaks in one loop",
			[](size_t n) { return "void g(bool c) { while(c) {\n" + repeat("if(c)break;\n", n) + "} }\n"; }, 100,
			1638400, 4},
		{"continues in one loop",
			[](size_t n) { return "void g(bool c) { while(c) {\n" + repeat("if(c)continue;\n", n) + "} }\n"; }, 100,
			1638400, 4},
		{"ifs around a long body",
			[](size_t n) {
				// 1000 nested ifs around the n statements, so each jump search from an if covers
				// the whole long body.
				return "void g(bool c) { int x = 0;\n" + repeat("if(c)", 1000) + "{\n" + repeat("x++;\n", n) + "}}\n";
			},
			100, 1638400, 4},
		{"loops around a long body",
			[](size_t n) {
				return "void g(bool c) { int x = 0;\n" + repeat("while(c)", 1000) + "{\n" + repeat("x++;\n", n) +
					"}}\n";
			},
			100, 1638400, 4},
		// A derived class copies what it inherits and looks through it for
		// each of its own members.
		{"members down an inheritance chain",
			[](size_t n) {
				std::string code;
				// 64 classes in a chain, each with n members of its own. C0 has no base because c
				// is 0.
				for (size_t c = 0; c < 64; ++c)
					code += "class C" + std::to_string(c) + (c ? " : C" + std::to_string(c - 1) : "") + " {\n" +
						each(n, [&](const S& i) { return "int p" + std::to_string(c) + "_" + i + ";\n"; }) + "}\n";
				return code;
			},
			1, 16384, 2},
		{"methods down an inheritance chain",
			[](size_t n) {
				std::string code;
				for (size_t c = 0; c < 64; ++c)
					code += "class C" + std::to_string(c) + (c ? " : C" + std::to_string(c - 1) : "") + " {\n" +
						each(n, [&](const S& i) { return "void m" + std::to_string(c) + "_" + i + "() {}\n"; }) + "}\n";
				return code;
			},
			1, 16384, 2},
		{"methods of a wide base, 999 derived",
			[](size_t n) {
				// One base with n methods and 999 classes deriving from it unchanged, so its
				// methods are copied 999 times.
				return "class C0 {\n" + each(n, [](const S& i) { return "void m" + i + "() {}\n"; }) + "}\n" +
					each(999, [](const S& i) { return "class D" + i + " : C0 {}\n"; });
			},
			2, 16384, 2},
		{"members of a wide base, 999 derived",
			[](size_t n) {
				return "class C0 {\n" + each(n, [](const S& i) { return "int p" + i + ";\n"; }) + "}\n" +
					each(999, [](const S& i) { return "class D" + i + " : C0 {}\n"; });
			},
			2, 16384, 2},
		{"members down a short chain",
			[](size_t n) {
				std::string code;
				for (size_t c = 0; c < 4; ++c)
					code += "class C" + std::to_string(c) + (c ? " : C" + std::to_string(c - 1) : "") + " {\n" +
						each(n, [&](const S& i) { return "int p" + std::to_string(c) + "_" + i + ";\n"; }) + "}\n";
				return code;
			},
			16, 65536, 2},
		{"interfaces of one class",
			[](size_t n) {
				return each(n, [](const S& i) { return "interface I" + i + " { void m" + i + "(); }\n"; }) +
					"class C : I0" + each(n, [](const S& i) { return ", I" + i; }) + " {\n" +
					each(n, [](const S& i) { return "void m" + i + "() {}\n"; }) + "}\n";
			},
			10, 163840, 4},
		// What the compiler registers, each compared with those it has.
		{"accessors among functions",
			[](size_t n) {
				// n accessors plus 4096 - n plain functions, always 4096 in all. n never exceeds
				// Last (4096), so the subtraction stays non-negative.
				return each(n, [](const S& i) { return "int get_p" + i + "() property { return 1; }\n"; }) +
					each(4096 - n, [](const S& i) { return "int fn" + i + "() { return 1; }\n"; });
			},
			64, 4096, 2},
		{"overloads of one name",
			[](size_t n) {
				std::string code = each(16, [](const S& i) { return "class T" + i + " {}\n"; });
				// Overload k takes the three base-16 digits of k as its class indices, e.g. k = 17
				// gives T1, T1, T0. The overloads are distinct up to k = 4095.
				for (size_t k = 0; k < n; ++k)
					code += "void f(T" + std::to_string(k % 16) + "@, T" + std::to_string(k / 16 % 16) + "@, T" +
						std::to_string(k / 256 % 16) + "@) {}\n";
				return code;
			},
			16, 4096, 2},
		{"overloads without calls",
			[](size_t n) {
				return each(n, [](const S& i) { return "class T" + i + " {}\nvoid f(T" + i + "@ t) {}\n"; });
			},
			10, 163840, 4},
		{"failed calls among candidates",
			[](size_t n) {
				// Sixteen overloads of h taking class handles, so each h(1) is compared with all
				// sixteen and matches none.
				return each(16, [](const S& i) { return "class T" + i + " {}\nvoid h(T" + i + "@ t) {}\n"; }) +
					"void g() {\n" + repeat("h(1);\n", n) + "}\n";
			},
			100, 1638400, 4},
		{"duplicate functions", [](size_t n) { return repeat("void f() {}\n", n); }, 100, 1638400, 4},
		{"shared functions",
			[](size_t n) { return each(n, [](const S& i) { return "shared void sh" + i + "() {}\n"; }); }, 100, 1638400,
			4},
		{"shared functions, 32000 held",
			[](size_t n) { return each(n, [](const S& i) { return "shared void sh" + i + "() {}\n"; }); }, 16, 16384, 2,
			0, 32000},
		{"shared classes", [](size_t n) { return each(n, [](const S& i) { return "shared class S" + i + " {}\n"; }); },
			100, 1638400, 4},
		{"lists in one another",
			[](size_t n) {
				// An eight-dimensional array whose n+1 rows each hold one value seven braces deep,
				// plus one empty row.
				return "void g() { int[][][][][][][][] a = {" + repeat("{{{{{{{1}}}}}}}, ", n) + "{}}; }\n";
			},
			10, 1638400, 4},
	};
}

// What one child's build yields. Answered is set only when measure() runs to its end. Why holds
// the guard's answer, cut to 95 characters.
struct SFigures
{
	bool Answered = false;
	bool Accepted = false;
	int Result = 0;
	double Seconds = 0.0;
	double StackKiB = 0.0;
	double PeakMiB = 0.0;
	size_t LongestText = 0;
	size_t Bytes = 0;
	char Why[96] = {};
};

double threadSeconds()
{
	// CPU time of the calling thread only. The guard's check on the measuring thread and the build
	// on its own thread are timed apart and summed.
	timespec now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Handed to runBuild(). The build thread writes Result and Seconds, and measure() reads them only
// after pthread_join.
struct SBuild
{
	script::CScriptManager* Scripts;
	script::CScriptModule* Owner;
	asIScriptModule* Module;
	const std::string* Code;
	int Result = 0;
	double Seconds = 0.0;
};

void* runBuild(void* argument)
{
	// beginBuild must come before the section is added and built, and endBuild after Build. The
	// timing covers just these steps, not the thread's start.
	SBuild& build = *static_cast<SBuild*>(argument);
	const double start = threadSeconds();
	// As the client builds, but for the guard: its messages and its globals'
	// initialisers are the module's.
	build.Scripts->beginBuild(build.Owner);
	build.Module->AddScriptSection("main", build.Code->data(), build.Code->size());
	build.Result = build.Module->Build();
	build.Scripts->endBuild();
	build.Seconds = threadSeconds() - start;
	return nullptr;
}

// Longest message text and message count in the current process. Each build runs in a child of its
// own, so each child's figures are its own.
size_t longestText = 0;
size_t messages = 0;
// ORV_SHAPE_MESSAGES=N prints the first N messages of each build.
int messagesToShow = 0;

// Writes every line as the device's logger does, to nowhere: the cost of the
// client's log is the build's.
class CNullLogger : public irr::ILogger
{
public:
	// Every entry point formats its text with fprintf just as a real logger would, so the
	// formatting cost stays in the build's time.
	irr::ELOG_LEVEL getLogLevel() const override { return irr::ELL_INFORMATION; }
	void setLogLevel(irr::ELOG_LEVEL) override {}
	void log(const irr::c8* text, irr::ELOG_LEVEL) override { std::fprintf(sink(), "%s\n", text); }
	void log(const irr::c8* text, const irr::c8* hint, irr::ELOG_LEVEL) override
	{
		std::fprintf(sink(), "%s: %s\n", text, hint);
	}
	void log(const irr::c8* text, const wchar_t* hint, irr::ELOG_LEVEL) override
	{
		std::fprintf(sink(), "%s: %ls\n", text, hint);
	}
	void log(const wchar_t* text, const wchar_t* hint, irr::ELOG_LEVEL) override
	{
		std::fprintf(sink(), "%ls: %ls\n", text, hint);
	}
	void log(const wchar_t* text, irr::ELOG_LEVEL) override { std::fprintf(sink(), "%ls\n", text); }

private:
	static FILE* sink()
	{
		// Opened once, on first use, and shared by every logger in the process.
		static FILE* file = std::fopen("/dev/null", "w");
		return file;
	}
};

// The client's own message sink, after the longest text is kept.
void keepLongest(const asSMessageInfo* message, void* manager)
{
	// Forwards to the manager first, so the client's own message handling is part of the build's
	// cost. manager is the CScriptManager passed to SetMessageCallback.
	static_cast<script::CScriptManager*>(manager)->messageCallback(*message);
	++messages;
	if (!message->message)
		return;
	longestText = std::max(longestText, std::strlen(message->message));
	// Prints while the counter is positive and counts it down, so ORV_SHAPE_MESSAGES=3 shows three
	// messages. Zero or a negative value shows none.
	if (messagesToShow > 0 && messagesToShow--)
		std::fprintf(stderr, "  (r %d, c %d) %.200s\n", message->row, message->col, message->message);
}

// Length of the longest declaration the engine formats for the module's functions and for its
// object types' methods and factories, with object name, namespace and parameter names included.
size_t longestDeclaration(asIScriptModule* module)
{
	size_t longest = 0;
	const auto keep = [&](asIScriptFunction* function) {
		if (function)
			longest = std::max(longest, std::strlen(function->GetDeclaration(true, true, true)));
	};
	for (asUINT i = 0; i < module->GetFunctionCount(); ++i)
		keep(module->GetFunctionByIndex(i));
	for (asUINT t = 0; t < module->GetObjectTypeCount(); ++t)
	{
		asITypeInfo* type = module->GetObjectTypeByIndex(t);
		for (asUINT m = 0; m < type->GetMethodCount(); ++m)
			keep(type->GetMethodByIndex(m));
		for (asUINT f = 0; f < type->GetFactoryCount(); ++f)
			keep(type->GetFactoryByIndex(f));
	}
	return longest;
}

// Builds in the child: a fresh script host, the code made there, the guard
// asked and the code built whatever the guard says.
SFigures measure(const SShape& shape, size_t n)
{
	// The limits come first, so everything the child does afterwards, including making the code,
	// runs under them.
	const rlimit memory{CHILD_MEMORY, CHILD_MEMORY};
	setrlimit(RLIMIT_AS, &memory);
	const rlimit cpu{CHILD_CPU_SECONDS, CHILD_CPU_SECONDS};
	setrlimit(RLIMIT_CPU, &cpu);
	alarm(static_cast<unsigned>(CHILD_CPU_SECONDS * 3));

	SFigures figures;
	CNullLogger logger;
	// A fresh host in the child, with the client's limits and world API, so no state from any
	// other build is present.
	script::CScriptManager scripts(&logger, SClientLimits(), script::registerWorldAPI);
	script::registerScriptCallbacks(scripts, nullptr);
	asIScriptEngine* engine = scripts.getEngine();
	// Replaces the message callback with keepLongest, which passes each message on to the manager.
	engine->SetMessageCallback(asFUNCTION(keepLongest), &scripts, asCALL_CDECL);
	const std::string code = shape.Make(n);
	figures.Bytes = code.size();

	// Held functions are built before the memory baseline, so their cost stays out of PeakMiB.
	// Held namespaces are built after it and are counted.
	holdFunctions(scripts, shape.HeldFunctions);
	void* stack = mmap(
		nullptr, BUILD_STACK, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
	if (stack == MAP_FAILED)
		return figures;
	// Writing 5 to clear_refs resets the process's peak resident size (VmHWM) to its current size,
	// so VmHWM afterwards is the peak from here on.
	std::ofstream("/proc/self/clear_refs") << "5";
	const double rssBefore = bench::statusKiB("VmRSS:");

	holdNamespaces(scripts, shape.Held);
	// Only the guard's check is timed here; building the held namespaces is not.
	const double guardStart = threadSeconds();
	const std::string why = guardAnswer(scripts, shape, code);
	const double guardSeconds = threadSeconds() - guardStart;
	// An empty answer means the guard accepts. The build below runs either way.
	figures.Accepted = why.empty();
	std::snprintf(figures.Why, sizeof figures.Why, "%s", why.c_str());

	script::CScriptModule* owner = scripts.getModule("shape");
	SBuild build{&scripts, owner, owner->getEngineModule(), &code};
	pthread_attr_t attributes;
	pthread_attr_init(&attributes);
	// The build thread runs on the mapped region, so its touched pages can be read back with
	// mincore.
	pthread_attr_setstack(&attributes, stack, BUILD_STACK);
	pthread_t thread;
	// If the thread cannot start, the figures stay unanswered and ending() reports "no answer".
	if (pthread_create(&thread, &attributes, runBuild, &build) != 0)
		return figures;
	pthread_join(thread, nullptr);

	const long page = sysconf(_SC_PAGESIZE);
	// One byte per page of the stack. mincore sets bit 0 for each resident page.
	std::vector<unsigned char> resident(BUILD_STACK / static_cast<size_t>(page));
	mincore(stack, BUILD_STACK, resident.data());
	// The stack grows down from the end of the mapping, so the lowest resident page marks the
	// deepest point. For example, with 4 KiB pages the first resident page at index 65280 of 65536
	// gives 256 pages, or 1024 KiB.
	const auto deepest = std::find_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
	figures.StackKiB = static_cast<double>(resident.end() - deepest) * static_cast<double>(page) / 1024.0;
	// Rise of the peak resident size over the baseline, in MiB.
	figures.PeakMiB = (bench::statusKiB("VmHWM:") - rssBefore) / 1024.0;
	// Seconds counts the guard's check as well as the build.
	figures.Seconds = build.Seconds + guardSeconds;
	figures.Result = build.Result;
	// The longer of any message text and any declaration the module formats.
	figures.LongestText = std::max(longestText, longestDeclaration(build.Module));
	figures.Answered = true;
	return figures;
}

std::string ending(const SFigures& figures, int status)
{
	// Without an answer the child did not finish measure(): a CPU or alarm signal means it ran
	// away, any other signal is a crash named by its abbreviation, and anything else gives no
	// answer.
	if (!figures.Answered)
	{
		if (WIFSIGNALED(status))
		{
			const int signal = WTERMSIG(status);
			if (signal == SIGXCPU || signal == SIGALRM)
				return "ran away";
			return std::string("crash ") + sigabbrev_np(signal);
		}
		return "no answer";
	}
	// A build whose global initialisers failed is reported apart from one with compile errors.
	if (figures.Result == asINIT_GLOBAL_VARS_FAILED)
		return "init failed";
	return figures.Result >= 0 ? "built" : "errors";
}

bool bad(const SFigures& figures)
{
	// A text of 1023 characters or more reaches the compiler's formatting limit, so it counts
	// against the goal.
	return !figures.Answered || figures.Seconds > SECONDS_GOAL || figures.PeakMiB > MIB_GOAL ||
		figures.LongestText >= 1023;
}

SFigures measureInChild(const SShape& shape, size_t n, std::string& end)
{
	int status = 0;
	// The status the child ended with lets ending() tell a crash from a runaway when no figures
	// came back.
	const SFigures figures = bench::inChild([&] { return measure(shape, n); }, SFigures(), &status);
	end = ending(figures, status);
	return figures;
}

// The build's time over what the net layer weighs a server's script packet
// of that code at before it takes it on (its work unit is about a
// microsecond): past 1, the frame that takes it in spends more than its
// budget says.
double overWeight(const SFigures& figures)
{
	// A packet as the net layer would see it: two header bytes, 0 and the main-script id, then one
	// byte for each byte of the code.
	std::vector<irr::u8> packet(2 + figures.Bytes, ' ');
	packet[0] = 0;
	packet[1] = net::ESPI_MAIN_SCRIPT;
	// Build microseconds per work unit. For example, a 0.01 s build weighed at 5000 units gives
	// 10000 / 5000 = 2.
	return figures.Seconds * 1e6 / net::packetWork(packet.data(), packet.size());
}

void print(const SShape& shape, size_t n, const SFigures& figures, const std::string& end, const char* mark)
{
	// Columns match the header main() prints. The guard column is "?" when the child gave no
	// answer.
	std::printf("%-34s %9zu %9zu  %-8s %-12s %8.3f %9.0f %8.1f %6zu %7.2f %s\n", shape.Name, n, figures.Bytes,
		figures.Answered ? (figures.Accepted ? "accepts" : "refuses") : "?", end.c_str(), figures.Seconds,
		figures.StackKiB, figures.PeakMiB, figures.LongestText, overWeight(figures), mark);
	std::fflush(stdout);
}

// The host the guard reads the code for in the search of its bounds.
script::CScriptManager* guardHost = nullptr;

bool accepted(const SShape& shape, size_t n)
{
	// Asks only the guard, in the parent, without building. guardHost decides which held functions
	// the engine holds.
	const std::string code = shape.Make(n);
	return guardAnswer(*guardHost, shape, code).empty();
}

// The largest size of the shape the guard accepts (0: none; the size it
// stopped at when the guard still accepts a source of LARGEST_SOURCE bytes,
// or one far past the shape's ladder).
size_t largestAccepted(const SShape& shape, bool& unbounded)
{
	unbounded = false;
	// Doubling first: low stays accepted and high doubles until the guard refuses high. For
	// example, if sizes up to 300 are accepted, the pass ends with low 256 and high 512.
	if (!accepted(shape, 1))
		return 0;
	size_t low = 1;
	size_t high = 2;
	while (accepted(shape, high))
	{
		low = high;
		// Checked only for sizes the guard accepts: a source over LARGEST_SOURCE or a size past
		// Last*1024 ends the search and reports that size as unbounded.
		if (shape.Make(high).size() > LARGEST_SOURCE || high > shape.Last * 1024)
		{
			unbounded = true;
			return low;
		}
		high *= 2;
	}
	// Bisection between accepted low and refused high, e.g. 256 and 512 narrow to 300 and 301, and
	// low is returned.
	while (high - low > 1)
	{
		const size_t middle = low + (high - low) / 2;
		(accepted(shape, middle) ? low : high) = middle;
	}
	return low;
}

// Worst figures over the builds it is given, each with the shape and size it came from, plus the
// list of faults that decides the exit status.
struct SWorst
{
	double Seconds = 0.0;
	double StackKiB = 0.0;
	double PeakMiB = 0.0;
	size_t LongestText = 0;
	double OverWeight = 0.0;
	std::string SlowestShape, DeepestShape, LargestShape, LongestShape, HeaviestShape;
	std::vector<std::string> Faults;

	void take(const SShape& shape, size_t n, const SFigures& figures, const std::string& end)
	{
		const std::string what = std::string(shape.Name) + " " + std::to_string(n);
		// A build without an answer is only listed as a fault, with how it ended. None of its
		// figures are compared.
		if (!figures.Answered)
		{
			Faults.push_back(what + ": " + end);
			return;
		}
		// The comparisons are strict, so on a tie the first build keeps its place.
		if (figures.Seconds > Seconds)
			Seconds = figures.Seconds, SlowestShape = what;
		if (figures.StackKiB > StackKiB)
			StackKiB = figures.StackKiB, DeepestShape = what;
		if (figures.PeakMiB > PeakMiB)
			PeakMiB = figures.PeakMiB, LargestShape = what;
		if (figures.LongestText > LongestText)
			LongestText = figures.LongestText, LongestShape = what;
		if (overWeight(figures) > OverWeight)
			OverWeight = overWeight(figures), HeaviestShape = what;
		// Over a goal is a fault even when the figures above already name it as the worst.
		if (bad(figures))
			Faults.push_back(what + ": over the goal");
	}
};

} // namespace

int main(int argc, char** argv)
{
	// An argument picks the shapes whose names contain it.
	const char* only = argc > 1 ? argv[1] : nullptr;
	if (const char* show = std::getenv("ORV_SHAPE_MESSAGES"))
		messagesToShow = std::atoi(show);
	std::printf("%-34s %9s %9s  %-8s %-12s %8s %9s %8s %6s %7s\n", "shape", "size", "bytes", "guard", "build", "cpu s",
		"stack KiB", "peak MiB", "text", "/weight");
	// Parent-side host with no logger, used only for the guard's answers in the bound search.
	script::CScriptManager host(nullptr, SClientLimits(), script::registerWorldAPI);
	guardHost = &host;
	SWorst worst;
	for (const SShape& shape : shapes())
	{
		if (only && !std::strstr(shape.Name, only))
			continue;
		// The ladder multiplies n by Factor until it passes Last. It stops early on a build with
		// no answer or one over LADDER_STOP_SECONDS. Only builds the guard accepts reach worst.
		for (size_t n = shape.First; n <= shape.Last; n *= shape.Factor)
		{
			std::string end;
			const SFigures figures = measureInChild(shape, n, end);
			print(shape, n, figures, end, "");
			if (figures.Accepted)
				worst.take(shape, n, figures, end);
			if (!figures.Answered || figures.Seconds > LADDER_STOP_SECONDS)
				break;
		}
		// The guard reads which functions the engine holds from the engine.
		script::CScriptManager heldHost(nullptr, SClientLimits(), script::registerWorldAPI);
		guardHost = &host;
		if (shape.HeldFunctions > 0)
		{
			holdFunctions(heldHost, shape.HeldFunctions);
			guardHost = &heldHost;
		}
		bool unbounded = false;
		const size_t largest = largestAccepted(shape, unbounded);
		// Even the smallest size is refused, so the guard's reason for size 1 is printed instead
		// of a measurement.
		if (largest == 0)
		{
			const std::string smallest = shape.Make(1);
			std::printf("%-34s accepts no size: %s\n", shape.Name, guardAnswer(*guardHost, shape, smallest).c_str());
			continue;
		}
		// The guard accepted the largest size tried, so there is no bound to measure, and this
		// counts as a fault.
		if (unbounded)
		{
			std::printf("%-34s %9zu  the guard accepts it unbounded\n", shape.Name, largest);
			worst.Faults.push_back(std::string(shape.Name) + ": unbounded");
			continue;
		}
		std::string end;
		// The largest accepted size is built again in a child, with the guard asked there against
		// that child's own host.
		const SFigures figures = measureInChild(shape, largest, end);
		print(shape, largest, figures, end, "<- largest accepted");
		if (figures.Answered && !figures.Accepted)
			std::printf("    the guard refuses what it accepted in the search\n");
		worst.take(shape, largest, figures, end);
		// The guard's answer one size past the bound, normally its reason for refusing it.
		const std::string past = shape.Make(largest + 1);
		std::printf("    past it: %s\n", guardAnswer(*guardHost, shape, past).c_str());
	}
	for (const std::string& fault : worst.Faults)
		std::printf("fault: %s\n", fault.c_str());
	std::printf("worst accepted build: %.3f s (%s), stack %.0f KiB (%s), peak %.1f MiB (%s), text %zu (%s), "
				"%.2f times its weight (%s); %s\n",
		worst.Seconds, worst.SlowestShape.c_str(), worst.StackKiB, worst.DeepestShape.c_str(), worst.PeakMiB,
		worst.LargestShape.c_str(), worst.LongestText, worst.LongestShape.c_str(), worst.OverWeight,
		worst.HeaviestShape.c_str(), worst.Faults.empty() ? "within the goal" : "FAULTS above");
	// The exit status is 1 whenever any fault was recorded.
	return worst.Faults.empty() ? 0 : 1;
}
