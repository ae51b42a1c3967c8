/*
 * Follows a script token by token in a stack of scopes (file, namespace, class, enum, property,
 * function, block, list, parenthesis, bracket) and the declaration being read in each. From this
 * it counts what compiling it will cost: names, template instances, functions, locals, cases, list
 * items, overloads, and how long the compiler's printed declarations and call messages can grow.
 * take is fed each token with the nesting check's controlDepth and returns false at the first
 * refusal, keeping only the first reason. finish runs the whole-module checks once at the end.
 * Scopes, Heads, Classes and Estimates refer to one another by vector index, with -1 for none.
 */
#include "script/guard/ScriptOutline.h"

#include <angelscript.h>

#include <algorithm>
#include <unordered_set>

namespace orv::script {

using namespace AngelScript;

namespace {

// The methods of a class an operator may call, by the names the compiler
// looks for: each use is matched against every overload of each.
struct SOperatorMethods
{
	std::string_view Token;
	// Unused slots stay empty and are skipped by takeOperator.
	std::string_view Methods[3];
};
// `==` and `!=` both look up opEquals and the four comparisons opCmp. `[` and `(` arrive as
// opening brackets, which is why operatorMethods also accepts ESTK_OPEN, so every `(` in code
// counts opCall.
const SOperatorMethods OPERATOR_METHODS[] = {{"+", {"opAdd", "opAdd_r"}}, {"-", {"opSub", "opSub_r", "opNeg"}},
	{"*", {"opMul", "opMul_r"}}, {"/", {"opDiv", "opDiv_r"}}, {"%", {"opMod", "opMod_r"}}, {"**", {"opPow", "opPow_r"}},
	{"&", {"opAnd", "opAnd_r"}}, {"|", {"opOr", "opOr_r"}}, {"^", {"opXor", "opXor_r"}}, {"<<", {"opShl", "opShl_r"}},
	{">>", {"opShr", "opShr_r"}}, {">>>", {"opUShr", "opUShr_r"}}, {"==", {"opEquals"}}, {"!=", {"opEquals"}},
	{"<", {"opCmp"}}, {">", {"opCmp"}}, {"<=", {"opCmp"}}, {">=", {"opCmp"}}, {"=", {"opAssign"}},
	{"+=", {"opAddAssign"}}, {"-=", {"opSubAssign"}}, {"*=", {"opMulAssign"}}, {"/=", {"opDivAssign"}},
	{"%=", {"opModAssign"}}, {"**=", {"opPowAssign"}}, {"&=", {"opAndAssign"}}, {"|=", {"opOrAssign"}},
	{"^=", {"opXorAssign"}}, {"<<=", {"opShlAssign"}}, {">>=", {"opShrAssign"}}, {">>>=", {"opUShrAssign"}},
	{"~", {"opCom"}}, {"++", {"opPreInc", "opPostInc"}}, {"--", {"opPreDec", "opPostDec"}},
	{"[", {"opIndex", "get_opIndex", "set_opIndex"}}, {"(", {"opCall"}}};

// The one `-` entry serves both the unary and the binary minus, so opNeg is counted for every `-`.
const SOperatorMethods* operatorMethods(const SScriptToken& token)
{
	if (token.Kind != ESTK_OPERATOR && token.Kind != ESTK_OPEN)
		return nullptr;
	for (const SOperatorMethods& entry : OPERATOR_METHODS)
		if (entry.Token == token.Text)
			return &entry;
	return nullptr;
}

bool isWord(const SScriptToken& token, std::string_view word)
{
	return (token.Kind == ESTK_KEYWORD || token.Kind == ESTK_NAME) && token.Text == word;
}

irr::u32 size32(std::size_t size)
{
	// Clamps rather than wraps: a size of 5000000000 becomes 4294967295, not 705032704, so a huge
	// size can never pass a bound.
	return static_cast<irr::u32>(std::min<std::size_t>(size, 0xFFFFFFFFu));
}

// The words of the language that name a type.
bool isTypeWord(std::string_view word)
{
	static const std::unordered_set<std::string_view> words{"void", "bool", "int", "int8", "int16", "int32", "int64",
		"uint", "uint8", "uint16", "uint32", "uint64", "float", "double", "auto"};
	return words.count(word) != 0;
}

// Words that may stand between a function's parameters and its body.
bool isFunctionTail(const SScriptToken& token)
{
	return isWord(token, "const") || isWord(token, "final") || isWord(token, "override") || isWord(token, "explicit") ||
		isWord(token, "property") || isWord(token, "delete");
}

// Characters the compiler adds around a function's parts when it writes the
// declaration ("const ", "&inout", " = ", ", ", the class's "::"), and around a
// call's argument types in its message ("No matching signatures to '...'").
const irr::u32 PRINTED_AROUND_DECLARATION = 24;
const irr::u32 PRINTED_AROUND_CALL = 40;
// What a template level and a type's marks add to a printed type:
// "array<", ">", "@const" inside, "const " and "@const&" around it.
const irr::u32 PRINTED_PER_TEMPLATE = 13;
const irr::u32 PRINTED_AROUND_TYPE = 13;
// A written `[` prints as "array<" and ">"; a typedef's name as its type
// ("double" at most).
const irr::u32 PRINTED_PER_BRACKET = 5;
const irr::u32 PRINTED_PER_TYPEDEF = 6;

} // namespace

CScriptOutline::CScriptOutline(
	const asIScriptEngine* engine, const SClientLimits& limits, const std::unordered_set<std::string>* heldNamespaces)
	: Engine(engine)
	, Limits(limits)
	, HeldNamespaces(heldNamespaces)
{
	// The bottom scope stands for the whole module, and close never pops it.
	Scopes.emplace_back();
	// The registered types print with the names they were registered under;
	// only templates take `<`.
	const auto takeType = [this](asITypeInfo* type) {
		if (!type || !type->GetName())
			return;
		LongestTypeName = std::max(LongestTypeName, size32(std::char_traits<char>::length(type->GetName())));
		if (type->GetFlags() & asOBJ_TEMPLATE)
			TemplateNames.emplace_back(type->GetName());
	};
	for (asUINT i = 0; i < engine->GetObjectTypeCount(); ++i)
		takeType(engine->GetObjectTypeByIndex(i));
	for (asUINT i = 0; i < engine->GetEnumCount(); ++i)
		takeType(engine->GetEnumByIndex(i));
	for (asUINT i = 0; i < engine->GetFuncdefCount(); ++i)
		takeType(engine->GetFuncdefByIndex(i));
	for (asUINT i = 0; i < engine->GetTypedefCount(); ++i)
		takeType(engine->GetTypedefByIndex(i));
}

bool CScriptOutline::refuse(const std::string& why)
{
	// Only the first reason is kept, and false is always returned, so callers can write `return
	// refuse(...)`.
	if (Why.empty())
		Why = why;
	return false;
}

bool CScriptOutline::count(irr::u32& counter, irr::u64 bound, const char* what)
{
	// Increments before comparing: with a bound of 100, the 100th passes and the 101st refuses.
	// The counter goes on growing after a refusal.
	if (++counter <= bound)
		return true;
	return refuse("more than " + std::to_string(bound) + " " + what);
}

bool CScriptOutline::take(const SScriptToken& token, std::size_t controlDepth)
{
	// Name and type-nesting refusals stop here, before any scope changes. The rest runs in order,
	// with the bracket structure updated last and Previous set at the very end, because every
	// helper reads Previous as the token before this one.
	++Tokens;
	if (!takeName(token) || !takeTypeNesting(token))
		return false;
	takeInFunction(token, controlDepth);
	if (token.is(";") || token.Kind == ESTK_OPERATOR)
		count(StatementsAndOperators, Limits[EL_SCRIPT_STATEMENTS_AND_OPERATORS], "statements and operators");
	SScope& scope = Scopes.back();
	const bool inParameters = scope.Kind == ES_PAREN && scope.Head >= 0;
	// Operators inside a parameter list or a default argument are not counted as method calls.
	if (!inParameters && isBody(scope) && OpenDefaultScope < 0)
		takeOperator(token);
	// Every `::`, and every name two or more namespaces deep, counts as one lookup.
	if (token.is("::") || (token.Kind == ESTK_NAME && scope.NamespaceDepth >= 2))
		++NamespaceLookups;
	// Empty lets close tell `f()` (0 items) from `f(a)` (1), with `f(a, b)` counting 1 comma + 1 =
	// 2.
	if (scope.Kind == ES_PAREN && token.Kind != ESTK_CLOSE && !token.is(","))
		scope.Empty = false;
	// The written text of a parameter list, up to the `)` that ends it.
	if (OpenHead >= 0 && !(token.Kind == ESTK_CLOSE && OpenHead + 1 == static_cast<int>(Scopes.size())))
	{
		SHead& head = Heads[static_cast<std::size_t>(Scopes[static_cast<std::size_t>(OpenHead)].Head)];
		head.Characters += size32(token.Text.size()) + 1 + (token.is("[") ? PRINTED_PER_BRACKET : 0);
		if (token.Kind == ESTK_NAME)
			++head.Names;
	}
	// The text of a default argument, up to the `,` or `)` that ends it.
	if (SDefault* value = openDefault())
	{
		// Only a `,` or `)` at the parameter list's own level ends the default, so the comma in `=
		// f(a, b)` does not.
		const bool ends = OpenDefaultScope + 1 == static_cast<int>(Scopes.size()) &&
			(token.is(",") || token.Kind == ESTK_CLOSE);
		if (!ends)
		{
			++value->Tokens;
			if (token.Kind == ESTK_NAME)
				value->Names.push_back(token.Text);
		}
	}
	// A funcdef in a class is named by the last name before its first `(`, and FuncdefNamed makes
	// this happen once per funcdef.
	if (token.is("(") && scope.Kind == ES_CLASS && scope.Declaration.Funcdef && !scope.Declaration.FuncdefNamed)
		takeClassFuncdef(scope.Declaration);
	if (token.Kind == ESTK_OPEN)
		open(token);
	else if (token.Kind == ESTK_CLOSE)
		close(token);
	else if (scope.Kind == ES_PAREN && scope.Head >= 0)
		takeInParameters(scope, token);
	else if (isBody(scope))
		takeInBody(scope, token);
	else
		takeInDeclaration(scope, token);
	Previous = token;
	return Why.empty();
}

void CScriptOutline::takeOperator(const SScriptToken& token)
{
	// An operator on an object is a call of its method, matched like any.
	if (const SOperatorMethods* entry = operatorMethods(token))
		for (std::string_view method : entry->Methods)
			if (!method.empty())
				++BodyNames[method];
}

void CScriptOutline::takeClassFuncdef(SDeclaration& declaration)
{
	declaration.FuncdefNamed = true;
	// Two alike in one module's classes make the compiler fail an
	// assertion, which ends the program; the name alone is compared, which
	// also refuses two that differ.
	if (!ClassFuncdefs.insert(declaration.LastName).second)
		refuse("funcdefs named '" + std::string(declaration.LastName) + "' in more than one class");
}

void CScriptOutline::takeInFunction(const SScriptToken& token, std::size_t controlDepth)
{
	const SScope& scope = Scopes.back();
	// Tokens of a class member's initialiser, and of brackets opened inside it, are charged to
	// that class, not to a function.
	const int initialises = scope.Kind == ES_CLASS && scope.Declaration.Assigned ? scope.Class : scope.Initialises;
	if (initialises >= 0)
	{
		++Classes[static_cast<std::size_t>(initialises)].InitialiserTokens;
		return;
	}
	if (scope.Function < 0)
		return;
	SScope& function = Scopes[static_cast<std::size_t>(scope.Function)];
	++function.BodyTokens;
	// HeldTokens adds, for each token, how many control statements hold it.
	function.HeldTokens += controlDepth;
	if (isWord(token, "while") || isWord(token, "for") || isWord(token, "do") || isWord(token, "return") ||
		isWord(token, "break") || isWord(token, "continue"))
		++function.FarJumps;
	if (function.BodyTokens > Limits[EL_SCRIPT_FUNCTION_TOKENS])
		refuse("more than " + std::to_string(Limits[EL_SCRIPT_FUNCTION_TOKENS]) + " tokens in one function");
}

void CScriptOutline::closeFunction(const SScope& function)
{
	// Example: 10 jumps in a 2000-token function with 5000 held tokens weigh 10 × 2000 + 5000 =
	// 25000 against the limit.
	if (function.FarJumps * function.BodyTokens + function.HeldTokens > Limits[EL_SCRIPT_JUMP_SEARCH])
		refuse("jumps in one function the compiler would look for through more than " +
			std::to_string(Limits[EL_SCRIPT_JUMP_SEARCH]) + " tokens");
	if (function.Constructs >= 0)
	{
		SClass& owner = Classes[static_cast<std::size_t>(function.Constructs)];
		owner.LongestConstructor = std::max(owner.LongestConstructor, function.BodyTokens);
	}
	// A lambda is parsed with the function it is written in.
	const SScope& outer = Scopes.back();
	if (outer.Function >= 0)
	{
		SScope& around = Scopes[static_cast<std::size_t>(outer.Function)];
		// A lambda's tokens were charged to the lambda alone, so they are added to the enclosing
		// function only now.
		around.BodyTokens += function.BodyTokens;
		if (around.BodyTokens > Limits[EL_SCRIPT_FUNCTION_TOKENS])
			refuse("more than " + std::to_string(Limits[EL_SCRIPT_FUNCTION_TOKENS]) + " tokens in one function");
	}
}

bool CScriptOutline::takeName(const SScriptToken& token)
{
	if (token.Kind != ESTK_NAME)
	{
		// ChainLength is the written length of `a::b::c` so far. `::` adds 2 and any other token
		// resets it: `ns::Type` reaches 2, 4, then 8.
		if (!token.is("::"))
			ChainLength = 0;
		else
			ChainLength += 2;
		return true;
	}
	if (token.Text.size() > Limits[EL_SCRIPT_NAME_CHARACTERS])
		return refuse("a name longer than " + std::to_string(Limits[EL_SCRIPT_NAME_CHARACTERS]) + " characters");
	// A name continues the chain only right after `::`.
	ChainLength = (Previous.is("::") ? ChainLength : 0) + size32(token.Text.size());
	if (ChainLength > Limits[EL_SCRIPT_SCOPED_NAME_CHARACTERS])
		return refuse("a name with its scope longer than " + std::to_string(Limits[EL_SCRIPT_SCOPED_NAME_CHARACTERS]) +
			" characters");
	return true;
}

bool CScriptOutline::takeTypeNesting(const SScriptToken& token)
{
	// The flags are read before being replaced, because they describe the previous token.
	const bool afterTemplateName = AfterTemplateName;
	const bool afterOpenBracket = AfterOpenBracket;
	PreviousClosedTemplate = ClosedTemplate;
	ClosedTemplate = false;
	AfterTemplateName = token.Kind == ESTK_NAME &&
		std::find(TemplateNames.begin(), TemplateNames.end(), token.Text) != TemplateNames.end();
	AfterOpenBracket = token.is("[");
	const auto deeper = [this](irr::u32 nesting) {
		DeepestType = std::max(DeepestType, nesting);
		return nesting <= Limits[EL_SCRIPT_TYPE_NESTING] ||
			refuse("a type nested deeper than " + std::to_string(Limits[EL_SCRIPT_TYPE_NESTING]));
	};
	// `<` opens a template only right after a registered template name, and otherwise it is a
	// comparison.
	if (afterTemplateName && token.is("<"))
	{
		OpenTemplates.push_back(0);
		TemplateStarts.push_back(Previous.Offset);
		LastType = 0;
		return deeper(size32(OpenTemplates.size()));
	}
	// A token made only of `>` closes as many templates as it has characters. In
	// `array<array<int>>`, the `>>` closes the inner one at nesting 1 and then the outer at 1 +
	// max(1, 1) = 2.
	if (!OpenTemplates.empty() && token.Kind == ESTK_OPERATOR &&
		token.Text.find_first_not_of('>') == std::string_view::npos)
	{
		for (std::size_t i = 0; i < token.Text.size() && !OpenTemplates.empty(); ++i)
		{
			const irr::u32 nesting = 1 + std::max(OpenTemplates.back(), LastType);
			OpenTemplates.pop_back();
			LastTypeStart = TemplateStarts.back();
			TemplateStarts.pop_back();
			if (!OpenTemplates.empty())
				OpenTemplates.back() = std::max(OpenTemplates.back(), nesting);
			LastType = nesting;
		}
		ClosedTemplate = true;
		// The instance's text runs from where the last closed template's name began.
		return takeTemplateInstance(LastTypeStart, token);
	}
	if (afterOpenBracket && token.is("]"))
	{
		// `T[]` is array<T>.
		++LastType;
		return deeper(LastType + size32(OpenTemplates.size())) && takeTemplateInstance(LastTypeStart, token);
	}
	// These leave LastType untouched, so in `T@[]` or `const T` the array still builds on T's
	// nesting.
	if (token.is("[") || token.is("@") || isWord(token, "const"))
		return true;
	if (token.Kind == ESTK_NAME || token.Kind == ESTK_KEYWORD)
	{
		// A name right after `::` keeps the start at the chain's first name, so `ns::T` starts at
		// `ns`.
		if (!Previous.is("::"))
			LastTypeStart = token.Offset;
	}
	else if (!token.is("::"))
		LastTypeStart = token.Offset;
	LastType = 0;
	return true;
}

bool CScriptOutline::takeTemplateInstance(std::size_t start, const SScriptToken& end)
{
	// Relies on each token's Text being a view into the whole code at Offset from its start.
	const char* code = end.Text.data() - end.Offset;
	std::string text;
	// Whitespace is dropped, so `array< int >` and `array<int>` count as one type.
	for (std::size_t i = start; i < end.Offset + end.Text.size(); ++i)
		if (code[i] != ' ' && code[i] != '\t' && code[i] != '\r' && code[i] != '\n')
			text += code[i];
	// Only a text not seen before counts toward the limit.
	if (TemplateInstances.insert(text).second && TemplateInstances.size() > Limits[EL_SCRIPT_TEMPLATE_TYPES])
		return refuse("more than " + std::to_string(Limits[EL_SCRIPT_TEMPLATE_TYPES]) + " template types");
	return true;
}

void CScriptOutline::takeLocal(const SScriptToken& token)
{
	// A name right after something that can end a type is taken as a new variable: `int x`,
	// `array<int> x`, `T@ x`.
	const bool afterType = Previous.Kind == ESTK_NAME || Previous.is(">") || Previous.is(">>") || Previous.is(">>>") ||
		Previous.is("]") || Previous.is("@") || (Previous.Kind == ESTK_KEYWORD && isTypeWord(Previous.Text));
	// `int a, b` declares b too. DeclaringAt holds the scope depth of the declaration and is
	// cleared at `;` and `{`.
	const bool anotherDeclarator = DeclaringAt == Scopes.size() && Previous.is(",");
	if (!afterType && !anotherDeclarator)
		return;
	DeclaringAt = Scopes.size();
	// The variable counts toward the innermost function, which is the lambda itself inside a
	// lambda.
	for (auto scope = Scopes.rbegin(); scope != Scopes.rend(); ++scope)
		if (scope->Kind == ES_FUNCTION)
		{
			count(scope->Locals, Limits[EL_SCRIPT_FUNCTION_VARIABLES], "variables in one function");
			return;
		}
}

bool CScriptOutline::isBody(const SScope& scope) const
{
	switch (scope.Kind)
	{
	case ES_FUNCTION:
	case ES_BLOCK:
	case ES_LIST:
	case ES_PAREN:
	case ES_BRACKET:
		return true;
	default:
		// A global variable's initialiser is code that runs.
		return (scope.Kind == ES_FILE || scope.Kind == ES_NAMESPACE || scope.Kind == ES_CLASS) &&
			scope.Declaration.Assigned;
	}
}

int CScriptOutline::enclosingEstimate() const
{
	for (auto scope = Scopes.rbegin(); scope != Scopes.rend(); ++scope)
		if (scope->Kind == ES_FUNCTION)
			return scope->Estimate;
	return -1;
}

CScriptOutline::SDefault* CScriptOutline::openDefault()
{
	if (OpenDefaultScope < 0)
		return nullptr;
	// The open default is always the last one added to the head of the parameter list at
	// OpenDefaultScope.
	return &Heads[static_cast<std::size_t>(Scopes[static_cast<std::size_t>(OpenDefaultScope)].Head)].Defaults.back();
}

void CScriptOutline::takeInDeclaration(SScope& scope, const SScriptToken& token)
{
	SDeclaration& declaration = scope.Declaration;
	if (scope.Kind == ES_PROPERTY)
	{
		// Inside a property's braces, PendingAccessor is set by `get` or `set` and kept across
		// trailing words like `const`.
		if (isWord(token, "get") || isWord(token, "set"))
			PendingAccessor = true;
		else if (!isFunctionTail(token))
			PendingAccessor = false;
		return;
	}
	if (scope.Kind == ES_ENUM)
	{
		takeInEnum(declaration, token);
		return;
	}
	if (token.is(";"))
	{
		endDeclaration(scope, token.Offset);
		return;
	}
	declaration.Characters += size32(token.Text.size()) + 1 + (token.is("[") ? PRINTED_PER_BRACKET : 0);
	if (token.Kind == ESTK_NAME)
		++declaration.Names;
	// Before the parameter list, the words that can be types are counted. A constructor `Foo(` has
	// exactly one and no `~`, so `Foo() override` is refused while `void f() override` has two and
	// passes.
	if (declaration.Head < 0)
	{
		if ((token.Kind == ESTK_NAME && !isWord(token, "shared") && !isWord(token, "external")) ||
			(token.Kind == ESTK_KEYWORD && isTypeWord(token.Text)))
			++declaration.TypeWords;
		declaration.Tilde = declaration.Tilde || token.is("~");
	}
	else if (scope.Kind == ES_CLASS && declaration.TypeWords == 1 && !declaration.Tilde &&
		(isWord(token, "override") || isWord(token, "final")))
	{
		// The compiler fails an assertion on it, which ends the program.
		refuse("a constructor marked '" + std::string(token.Text) + "'");
		return;
	}
	// `property` after the head of a function outside a class marks a global accessor.
	if (declaration.Head >= 0 && isWord(token, "property") && scope.Kind != ES_CLASS)
		count(Accessors, Limits[EL_SCRIPT_GLOBAL_ACCESSORS], "global property accessors");
	const bool declaresType = isWord(token, "class") || isWord(token, "interface") || isWord(token, "enum") ||
		isWord(token, "typedef") || isWord(token, "funcdef");
	if (declaresType)
		count(Types, Limits[EL_SCRIPT_TYPES], "types");
	// In `int a, b;` the comma counts a, and endDeclaration counts b at the `;`.
	if (token.is(",") && scope.Kind == ES_CLASS && scope.Class >= 0)
		++Classes[static_cast<std::size_t>(scope.Class)].Members;
	takeDeclarationWord(scope, token);
}

// An enum's values are compiled as global constants, in the same rounds.
void CScriptOutline::takeInEnum(SDeclaration& declaration, const SScriptToken& token)
{
	// A `,` starts the next value. After `=`, tokens go to the value's global entry: in `A = 1 +
	// B`, A gets three tokens and the name B.
	if (token.is(","))
		declaration = SDeclaration();
	else if (declaration.Assigned && !Globals.empty())
	{
		++Globals.back().Tokens;
		if (token.Kind == ESTK_NAME)
			Globals.back().Names.push_back(token.Text);
	}
	else if (token.Kind == ESTK_NAME)
		declaration.LastName = token.Text;
	else if (token.is("="))
	{
		declaration.Assigned = true;
		Globals.emplace_back();
		Globals.back().Name = declaration.LastName;
	}
}

// What a word of a declaration says it declares, and the names it gives.
void CScriptOutline::takeDeclarationWord(SScope& scope, const SScriptToken& token)
{
	SDeclaration& declaration = scope.Declaration;
	if (isWord(token, "namespace"))
		declaration.Namespace = true;
	else if (isWord(token, "class") || isWord(token, "interface"))
		declaration.Class = true;
	else if (isWord(token, "mixin"))
		declaration.Mixin = true;
	else if (isWord(token, "enum"))
		declaration.Enum = true;
	else if (isWord(token, "typedef"))
		declaration.Typedef = true;
	else if (isWord(token, "funcdef"))
	{
		declaration.Funcdef = true;
		++Funcdefs;
	}
	else if (isWord(token, "shared") || isWord(token, "external"))
		declaration.Shared = true;
	else if (token.is(":") && declaration.Class)
		declaration.Bases = true;
	else if (token.is("=") && declaration.Head < 0)
	{
		declaration.Assigned = true;
		declaration.AssignedAt = token.Offset;
		// Class member initialisers are charged to the class through Initialises, not listed among
		// the globals.
		if (scope.Kind != ES_CLASS)
		{
			Globals.emplace_back();
			Globals.back().Name = declaration.LastName;
			InGlobalInitialiser = true;
		}
	}
	else if (token.Kind == ESTK_NAME)
	{
		// The first name after `namespace`, `class` or `enum` names it, and the names after a
		// class's `:` are its bases. LastName always holds the latest name, which is x in `int x
		// =`.
		if ((declaration.Namespace || declaration.Class || declaration.Enum) && declaration.Name.empty())
		{
			declaration.Name = token.Text;
			if (declaration.Class || declaration.Enum)
				LongestTypeName = std::max(LongestTypeName, size32(token.Text.size()));
		}
		else if (declaration.Bases)
			declaration.BaseNames.push_back(token.Text);
		declaration.LastName = token.Text;
	}
}

void CScriptOutline::endDeclaration(SScope& scope, std::size_t at)
{
	SDeclaration& declaration = scope.Declaration;
	// A typedef's or funcdef's name is its last name before the `;`.
	if ((declaration.Typedef || declaration.Funcdef) && !declaration.LastName.empty())
		LongestTypeName = std::max(LongestTypeName, size32(declaration.LastName.size()));
	if (scope.Kind == ES_CLASS && scope.Class >= 0)
	{
		SClass& owner = Classes[static_cast<std::size_t>(scope.Class)];
		++owner.Members;
		// Compiling an initialiser costs about as much as 16 bytes of
		// ordinary code besides its own text.
		if (declaration.Assigned)
			owner.InitialiserBytes += at - declaration.AssignedAt + 16;
	}
	declaration = SDeclaration();
	// A global initialiser never reaches past its declaration's `;`.
	InGlobalInitialiser = false;
}

void CScriptOutline::takeInBody(SScope& scope, const SScriptToken& token)
{
	if (token.Kind == ESTK_NAME)
	{
		// A call in a default argument is compiled where the default is.
		if (OpenDefaultScope < 0)
			++BodyNames[token.Text];
		if (InGlobalInitialiser && !Globals.empty())
			Globals.back().Names.push_back(token.Text);
	}
	if (InGlobalInitialiser && !Globals.empty())
		++Globals.back().Tokens;
	// Only names inside functions, blocks and brackets can declare locals. At a global scope, a
	// name after a type is a global, not a local.
	if (token.Kind == ESTK_NAME && scope.Kind != ES_FILE && scope.Kind != ES_NAMESPACE && scope.Kind != ES_CLASS)
		takeLocal(token);
	else if (token.is(";"))
		DeclaringAt = 0;
	// Set or cleared on every body token, so only `function` directly before `(` makes that
	// parenthesis a lambda's.
	PendingLambda = isWord(token, "function");
	if (isWord(token, "switch"))
		PendingSwitch = true;
	else if (isWord(token, "case"))
	{
		// A `case` counts toward the nearest enclosing switch block.
		for (auto around = Scopes.rbegin(); around != Scopes.rend(); ++around)
			if (around->Switch)
			{
				count(around->Cases, Limits[EL_SCRIPT_SWITCH_CASES], "cases in one switch");
				break;
			}
	}
	if (scope.Kind == ES_PAREN && token.is(","))
		++scope.Items;
	else if (scope.Kind == ES_LIST && token.is(","))
		count(ListItems, Limits[EL_SCRIPT_LIST_ITEMS], "items of initialiser lists");
	// A global variable's declaration ends at its `;` at the scope it was
	// declared in; `,` in an enum ends a value.
	if ((scope.Kind == ES_FILE || scope.Kind == ES_NAMESPACE || scope.Kind == ES_CLASS) && token.is(";"))
		endDeclaration(scope, token.Offset);
}

void CScriptOutline::takeInParameters(SScope& scope, const SScriptToken& token)
{
	SHead& head = Heads[static_cast<std::size_t>(scope.Head)];
	// A `=` at this level starts a default that the next `,` or `)` ends. In `int a = 10, int b`,
	// the `=` at offset 6 sets DefaultStart 7 and the `,` at 10 adds 3 characters.
	if (token.is(","))
	{
		++scope.Items;
		if (scope.InDefault)
			head.DefaultCharacters += size32(token.Offset - scope.DefaultStart);
		scope.InDefault = false;
		OpenDefaultScope = -1;
	}
	else if (token.is("=") && !scope.InDefault)
	{
		scope.InDefault = true;
		scope.DefaultStart = token.Offset + 1;
		head.Defaults.emplace_back();
		OpenDefaultScope = static_cast<int>(Scopes.size()) - 1;
	}
}

void CScriptOutline::open(const SScriptToken& token)
{
	// The new scope inherits the namespace, the enclosing function and the class being
	// initialised, and the bracket and its context choose its kind.
	SScope& outer = Scopes.back();
	SScope scope;
	scope.NamespacePath = outer.NamespacePath;
	scope.NamespaceName = outer.NamespaceName;
	scope.NamespaceDepth = outer.NamespaceDepth;
	scope.Function = outer.Function;
	scope.Initialises = outer.Kind == ES_CLASS && outer.Declaration.Assigned ? outer.Class : outer.Initialises;
	const char bracket = token.Text[0];
	if (bracket == '[')
	{
		scope.Kind = ES_BRACKET;
	}
	else if (bracket == '(')
	{
		scope.Kind = ES_PAREN;
		// A parenthesis in a declaration scope opens a head only if the declaration has none yet.
		const bool declaring = !isBody(outer) && outer.Kind != ES_ENUM && outer.Kind != ES_PROPERTY;
		if (PendingLambda)
		{
			scope.Lambda = true;
		}
		else if (declaring && outer.Declaration.Head < 0)
		{
			openHead(outer, scope);
		}
		else if (Previous.Kind == ESTK_NAME || Previous.is(">") || Previous.Kind == ESTK_CLOSE)
		{
			scope.NameLength = Previous.Kind == ESTK_NAME ? ChainLength : 0;
		}
	}
	else if (!isBody(outer))
	{
		openDeclarationBody(outer, scope, token);
	}
	else if (ClosedLambda >= 0 && Previous.is(")"))
	{
		openLambdaBody(scope);
	}
	else if (outer.Kind == ES_LIST || Previous.is("=") || Previous.is("(") || Previous.is(",") || Previous.is("return"))
	{
		scope.Kind = ES_LIST;
		count(ListItems, Limits[EL_SCRIPT_LIST_ITEMS], "items of initialiser lists");
	}
	else
	{
		scope.Kind = ES_BLOCK;
		// Only a `{` right after `switch (...)` holds cases.
		scope.Switch = PendingSwitch && Previous.is(")");
	}
	if (bracket == '{')
	{
		PendingSwitch = false;
		DeclaringAt = 0;
	}
	ClosedLambda = -1;
	PendingLambda = false;
	if (scope.Kind == ES_FUNCTION)
	{
		// A function is its own Function, so its tokens are charged to it and no longer to a class
		// initialiser.
		scope.Function = static_cast<int>(Scopes.size());
		scope.Initialises = -1;
	}
	Scopes.push_back(scope);
}

// A function's parameters, a funcdef's or an import's: its head, counted
// among the functions of its class or of the module.
void CScriptOutline::openHead(SScope& outer, SScope& scope)
{
	// The head starts from the text and names of the declaration so far, its return type and name.
	SHead head;
	head.Name = outer.Declaration.LastName;
	head.Characters = outer.Declaration.Characters;
	head.Names = outer.Declaration.Names;
	if (outer.Kind == ES_CLASS && outer.Class >= 0)
	{
		SClass& owner = Classes[static_cast<std::size_t>(outer.Class)];
		// The class's name and "::" are printed before the method's name.
		head.Characters += size32(owner.Name.size()) + 2;
		// A method named like its class, unless it follows `~`, is a constructor.
		if (head.Name == owner.Name && !Previous.is("~"))
			++owner.Constructors;
		++owner.Overloads[head.Name];
	}
	else
	{
		++GlobalOverloads[head.Name];
		if (outer.Declaration.Shared && !outer.Declaration.Funcdef)
			++SharedFunctions;
	}
	count(Functions, Limits[EL_SCRIPT_FUNCTIONS], "functions");
	scope.Head = static_cast<int>(Heads.size());
	outer.Declaration.Head = scope.Head;
	Heads.push_back(head);
	// This is the index the parameter list's scope will have once open pushes it.
	OpenHead = static_cast<int>(Scopes.size());
}

// The body a declaration opens: a namespace's, a class's, an enum's, a
// function's or a virtual property's.
void CScriptOutline::openDeclarationBody(SScope& outer, SScope& scope, const SScriptToken& token)
{
	SDeclaration& declaration = outer.Declaration;
	if (outer.Kind == ES_PROPERTY)
	{
		scope.Kind = ES_FUNCTION;
		// An accessor is printed as get_name / set_name with one value.
		SEstimate estimate{2, 0, size32(outer.Declaration.Name.size()) + PRINTED_AROUND_DECLARATION + 8};
		scope.Estimate = static_cast<int>(Estimates.size());
		Estimates.push_back(estimate);
		PendingAccessor = false;
		count(Functions, Limits[EL_SCRIPT_FUNCTIONS], "functions");
		if (Scopes.size() >= 2 && Scopes[Scopes.size() - 2].Kind == ES_CLASS && Scopes[Scopes.size() - 2].Class >= 0)
			++Classes[static_cast<std::size_t>(Scopes[Scopes.size() - 2].Class)].Members;
		else
			count(Accessors, Limits[EL_SCRIPT_GLOBAL_ACCESSORS], "global property accessors");
	}
	else if (declaration.Namespace)
	{
		scope.Kind = ES_NAMESPACE;
		// `a::b` gives a path of 1, then 1 + 2 + 1 = 4.
		scope.NamespacePath = outer.NamespacePath + (outer.NamespacePath ? 2 : 0) + size32(declaration.Name.size());
		LongestNamespacePath = std::max(LongestNamespacePath, scope.NamespacePath);
		if (scope.NamespacePath > Limits[EL_SCRIPT_SCOPED_NAME_CHARACTERS])
			refuse("namespaces whose names together are longer than " +
				std::to_string(Limits[EL_SCRIPT_SCOPED_NAME_CHARACTERS]) + " characters");
		scope.NamespaceName = (outer.NamespaceName.empty() ? "" : outer.NamespaceName + "::") +
			std::string(declaration.Name);
		++scope.NamespaceDepth;
		// A reopened namespace is counted once.
		Namespaces.insert(scope.NamespaceName);
		if (Namespaces.size() > Limits[EL_SCRIPT_NAMESPACES])
			refuse("more than " + std::to_string(Limits[EL_SCRIPT_NAMESPACES]) + " namespaces");
	}
	else if (declaration.Class)
	{
		scope.Kind = ES_CLASS;
		SClass owner;
		owner.Name = declaration.Name;
		owner.Mixin = declaration.Mixin;
		owner.Bases = declaration.BaseNames;
		owner.BodyStart = token.Offset;
		scope.Class = static_cast<int>(Classes.size());
		Classes.push_back(owner);
	}
	else if (declaration.Enum)
	{
		scope.Kind = ES_ENUM;
	}
	else if (declaration.Head >= 0)
	{
		scope.Kind = ES_FUNCTION;
		const SHead& head = Heads[static_cast<std::size_t>(declaration.Head)];
		scope.Estimate = head.Estimate;
		if (outer.Kind == ES_CLASS && outer.Class >= 0)
		{
			SClass& owner = Classes[static_cast<std::size_t>(outer.Class)];
			++owner.Members;
			// A constructor's body later raises the class's LongestConstructor when it closes.
			if (head.Name == owner.Name && !declaration.Tilde)
				scope.Constructs = outer.Class;
		}
	}
	else if (outer.Kind == ES_ENUM)
	{
		scope.Kind = ES_BLOCK;
	}
	else
	{
		// `int value { get { ... } set { ... } }`
		scope.Kind = ES_PROPERTY;
		scope.Declaration.Name = declaration.LastName;
	}
	// A property keeps its declaration until its `}`, where close resets it.
	if (scope.Kind != ES_PROPERTY)
		declaration = SDeclaration();
	InGlobalInitialiser = false;
}

void CScriptOutline::openLambdaBody(SScope& scope)
{
	scope.Kind = ES_FUNCTION;
	count(Lambdas, Limits[EL_SCRIPT_LAMBDAS], "lambdas");
	count(Functions, Limits[EL_SCRIPT_FUNCTIONS], "functions");
	// A lambda is named after the function it is in: "$" + its declaration.
	const int around = enclosingEstimate();
	// ClosedLambda holds the lambda's parameter count, so `function(a, b)` counts 3, the
	// parameters plus the lambda's name.
	SEstimate estimate{static_cast<irr::u32>(ClosedLambda) + 1, 0, PRINTED_AROUND_DECLARATION + 16};
	if (around >= 0)
	{
		const SEstimate& outerFunction = Estimates[static_cast<std::size_t>(around)];
		estimate.Types += outerFunction.Types;
		estimate.Names += outerFunction.Names;
		estimate.Fixed += outerFunction.Fixed;
	}
	else
	{
		// Or after the global variable it initialises.
		estimate.Fixed += static_cast<irr::u32>(Limits[EL_SCRIPT_NAME_CHARACTERS]);
	}
	scope.Estimate = static_cast<int>(Estimates.size());
	Estimates.push_back(estimate);
}

void CScriptOutline::close(const SScriptToken& token)
{
	if (Scopes.size() < 2)
		return;
	// A copy, since the scope is popped from the vector next.
	SScope scope = Scopes.back();
	Scopes.pop_back();
	SScope& outer = Scopes.back();
	// ClosedLambda lasts only until the next bracket, and openLambdaBody also requires Previous to
	// be `)`.
	ClosedLambda = -1;
	if (scope.Kind == ES_FUNCTION)
		closeFunction(scope);
	if (scope.Kind == ES_PAREN)
	{
		// Commas plus one, or zero for an empty `()`.
		const irr::u32 items = scope.Items + (scope.Empty ? 0 : 1);
		if (scope.Lambda)
		{
			ClosedLambda = static_cast<int>(items);
		}
		else if (scope.Head >= 0)
		{
			SHead& head = Heads[static_cast<std::size_t>(scope.Head)];
			if (scope.InDefault)
				head.DefaultCharacters += size32(token.Offset - scope.DefaultStart);
			OpenDefaultScope = -1;
			OpenHead = -1;
			head.Parameters = items;
			head.Estimate = static_cast<int>(Estimates.size());
			// The written declaration as the compiler prints it back: its
			// types, names and default arguments (without the parameters'
			// names, which are counted all the same).
			Estimates.push_back(
				SEstimate{0, head.Names, head.Characters + head.DefaultCharacters + PRINTED_AROUND_DECLARATION});
		}
		else
		{
			// A call is weighed by its argument count, its name's length, two characters per
			// argument and the message's fixed text.
			Estimates.push_back(SEstimate{items, 0, scope.NameLength + items * 2 + PRINTED_AROUND_CALL});
		}
	}
	else if (scope.Kind == ES_CLASS && scope.Class >= 0)
	{
		// The body's size in bytes, from its `{` to its `}`.
		Classes[static_cast<std::size_t>(scope.Class)].BodyBytes = token.Offset -
			Classes[static_cast<std::size_t>(scope.Class)].BodyStart;
	}
	if (scope.Kind != ES_PAREN && scope.Kind != ES_BRACKET && scope.Kind != ES_LIST && !isBody(outer) &&
		outer.Kind != ES_PROPERTY && outer.Kind != ES_ENUM)
	{
		// A body or a class ends its declaration; a list belongs to the
		// declaration of a variable, which ends at its `;`.
		outer.Declaration = SDeclaration();
		InGlobalInitialiser = false;
	}
}

bool CScriptOutline::finish(std::size_t length)
{
	// The checks run in this order and stop at the first refusal, and none runs if a token was
	// already refused.
	return Why.empty() && checkExpansion(length) && checkDeclarations() && checkDefaults() &&
		checkGlobalInitialisers() && checkInheritance() && checkInheritedMembers() && checkOverloads() &&
		checkNamespaces() && checkSharedFunctions();
}

bool CScriptOutline::checkDeclarations()
{
	// The longest a type can print: its marks, the deepest namespace path and "::", the longest
	// type name, and the template levels. With a path of 10, a name of 20 and depth 2, that is 13
	// + 10 + 2 + 20 + 26 = 71.
	const irr::u64 longestType = PRINTED_AROUND_TYPE + LongestNamespacePath + 2 + LongestTypeName +
		static_cast<irr::u64>(DeepestType) * PRINTED_PER_TEMPLATE;
	const irr::u64 longestPrefix = LongestNamespacePath + 2 + PRINTED_PER_TYPEDEF;
	// Each declaration or call is weighed with every type and name at its longest, plus its own
	// fixed text.
	for (const SEstimate& estimate : Estimates)
		if (estimate.Types * longestType + estimate.Names * longestPrefix + estimate.Fixed >
			Limits[EL_SCRIPT_DECLARATION_CHARACTERS])
			return refuse("a declaration or call the compiler would write in more than " +
				std::to_string(Limits[EL_SCRIPT_DECLARATION_CHARACTERS]) + " characters");
	return true;
}

} // namespace orv::script
