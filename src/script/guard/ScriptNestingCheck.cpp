/*
 * Checks code token by token against the client's nesting limits, keeping a stack of open brackets
 * above a bottom frame that stands for the whole code. Each frame counts the control statements
 * chained in it, and the running statement's operator and `?:` counts are kept beside the stack. A
 * `{` saves those counts into its frame and adds the operators to OperatorsAround, and its `}`
 * restores them. After each token, judge compares the sums with the limits. Tokens must come in
 * source order, and once Why is set every later take returns false.
 */
#include "script/guard/ScriptNestingCheck.h"

namespace orv::script {

namespace {

bool isWord(const SScriptToken& token, std::string_view word)
{
	return (token.Kind == ESTK_KEYWORD || token.Kind == ESTK_NAME) && token.Text == word;
}

} // namespace

bool CScriptNestingCheck::take(const SScriptToken& token)
{
	SFrame& top = Frames.back();
	// Once a statement of this block has ended, the next token that is not a closing bracket
	// starts a new statement with fresh counts. It also drops the finished chain unless that token
	// is `else`: in `if (a) x; y;` the `y` removes the `if` from ChainTotal.
	if (top.Ended && token.Kind != ESTK_CLOSE)
	{
		top.Ended = false;
		Operators = 0;
		Conditionals = 0;
		if (!isWord(token, "else"))
		{
			// ChainTotal stays the sum of every frame's Chain, and close takes away a popped
			// frame's share the same way.
			ChainTotal -= top.Chain;
			top.Chain = 0;
		}
	}
	switch (token.Kind)
	{
	case ESTK_OPEN:
		open(token.Text[0]);
		break;
	case ESTK_CLOSE:
		close();
		break;
	case ESTK_OPERATOR:
		++Operators;
		// Every `?` is also counted among the operators above, so a chain of `?:` weighs on both
		// limits.
		if (token.is("?"))
			++Conditionals;
		break;
	case ESTK_KEYWORD:
	case ESTK_NAME:
		// `else if` is one level.
		if ((isWord(token, "if") && !AfterElse) || isWord(token, "else") || isWord(token, "while") ||
			isWord(token, "for") || isWord(token, "do"))
		{
			++Frames.back().Chain;
			++ChainTotal;
		}
		else if (isWord(token, "and") || isWord(token, "or") || isWord(token, "xor") || isWord(token, "not") ||
			isWord(token, "is"))
		{
			++Operators;
		}
		break;
	default:
		// Only a `;` directly inside braces ends a statement, so the two in `for (;;)` do not.
		if (token.is(";") && Frames.back().Open == '{')
		{
			Frames.back().Ended = true;
		}
		else if (token.is(",") && Frames.back().Open == '{')
		{
			// The items of a list and the names of one declaration build one by one.
			Operators = 0;
			Conditionals = 0;
		}
		break;
	}
	// `&+` in a parameter's type fails an assertion in the compiler, which
	// ends the program; in an expression it means no more than `& +`.
	if (AfterAmpersand && token.is("+"))
		Why = "'+' after '&'";
	// These flags are set after the checks above, so on the next call they describe the token
	// before it.
	AfterAmpersand = token.is("&");
	AfterElse = isWord(token, "else");
	// A refusal recorded by the `&+` test is final, and judge is then skipped.
	return Why.empty() && judge();
}

void CScriptNestingCheck::open(char bracket)
{
	SFrame frame;
	frame.Open = bracket;
	if (bracket == '{')
	{
		frame.OuterOperators = Operators;
		frame.OuterConditionals = Conditionals;
		OperatorsAround += Operators;
		Operators = 0;
		Conditionals = 0;
	}
	Frames.push_back(frame);
}

void CScriptNestingCheck::close()
{
	// The bottom frame is never popped, so a stray `}` is ignored and Frames.back() always exists.
	if (Frames.size() < 2)
		return;
	const SFrame frame = Frames.back();
	Frames.pop_back();
	ChainTotal -= frame.Chain;
	if (frame.Open != '{')
		return;
	OperatorsAround -= frame.OuterOperators;
	Operators = frame.OuterOperators;
	Conditionals = frame.OuterConditionals;
	// A block is a statement of the block around it.
	if (Frames.back().Open == '{')
		Frames.back().Ended = true;
}

bool CScriptNestingCheck::judge()
{
	// Example: three brackets deep, two chained statements, four operators waiting in the
	// statements around and three in this one give 3 + 2 + 4 + 3 = 12 against the
	// statement-nesting limit.
	const std::size_t brackets = Frames.size() - 1;
	if (brackets > Limits[EL_SCRIPT_BRACKET_NESTING])
		Why = "brackets nested deeper than " + std::to_string(Limits[EL_SCRIPT_BRACKET_NESTING]);
	else if (brackets + ChainTotal + OperatorsAround + Operators > Limits[EL_SCRIPT_STATEMENT_NESTING])
		Why = "statements nested deeper than " + std::to_string(Limits[EL_SCRIPT_STATEMENT_NESTING]);
	else if (Operators > Limits[EL_SCRIPT_STATEMENT_OPERATORS])
		Why = "a statement with more than " + std::to_string(Limits[EL_SCRIPT_STATEMENT_OPERATORS]) + " operators";
	else if (Conditionals > Limits[EL_SCRIPT_STATEMENT_CONDITIONALS])
		Why = "a statement with more than " + std::to_string(Limits[EL_SCRIPT_STATEMENT_CONDITIONALS]) +
			" conditional operators";
	return Why.empty();
}

} // namespace orv::script
