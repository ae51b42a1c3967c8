/*
 * Checks script code against the client limits before it compiles: its byte length first, then
 * every token through the nesting check and the outline together, then the outline's whole-module
 * bounds.
 */
#include "script/guard/ScriptSourceGuard.h"

#include "script/guard/ScriptNestingCheck.h"
#include "script/guard/ScriptOutline.h"
#include "script/guard/ScriptTokens.h"

namespace orv::script {

std::string checkScriptSource(const AngelScript::asIScriptEngine* engine, const SClientLimits& limits, const char* code,
	std::size_t length, std::unordered_set<std::string>* heldNamespaces, irr::u32* unlistedTypes)
{
	if (length > limits[EL_SCRIPT_SOURCE_BYTES])
		return "more than " + std::to_string(limits[EL_SCRIPT_SOURCE_BYTES]) + " bytes of code";
	CScriptNestingCheck nesting(limits);
	CScriptOutline outline(engine, limits, heldNamespaces);
	// The walk stops at the first token either check refuses, and the outline sees only tokens the
	// nesting check took.
	forEachScriptToken(engine, code, length,
		[&](const SScriptToken& token) { return nesting.take(token) && outline.take(token, nesting.controlDepth()); });
	if (!nesting.why().empty())
		return nesting.why();
	if (!outline.why().empty() || !outline.finish(length))
		return outline.why();
	// Namespaces join the held set only once every check has passed.
	if (heldNamespaces)
		heldNamespaces->insert(outline.namespaces().begin(), outline.namespaces().end());
	if (unlistedTypes)
		*unlistedTypes = outline.unlistedTypes();
	return outline.why();
}

irr::u32 measureBracketNesting(const AngelScript::asIScriptEngine* engine, const char* code, std::size_t length)
{
	irr::u32 depth = 0;
	irr::u32 deepest = 0;
	forEachScriptToken(engine, code, length, [&](const SScriptToken& token) {
		// A close at depth 0 is ignored, so stray closers cannot wrap the unsigned depth: `)((`
		// gives 2.
		if (token.Kind == ESTK_OPEN && ++depth > deepest)
			deepest = depth;
		else if (token.Kind == ESTK_CLOSE && depth > 0)
			--depth;
		return true;
	});
	return deepest;
}

} // namespace orv::script
