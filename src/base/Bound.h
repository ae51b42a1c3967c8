#pragma once
// The one bound type: what one kind of thing holds or spends, taken before
// it is held and given back when it is let go, against a limit of the
// ledger (base/Limits.h). A refusal is reported one way (base/Refusal.h):
// the first of the bound's kind since the session began is said, later ones
// are counted.

#include <irrTypes.h>

#include <string>

namespace orv {

//! Whether `adding` more fits beside `held` within `limit`, where the held
//! amount is counted elsewhere; false when `held` is past the limit already.
constexpr bool fitsWithin(irr::u64 held, irr::u64 adding, irr::u64 limit)
{
	return held <= limit && adding <= limit - held;
}

class CBound
{
public:
	//! A bound that refuses on `channel`, its refusals counted as `kind` ("content: pictures").
	constexpr CBound(irr::u64 limit, const char* channel, const char* kind) : Limit(limit), Channel(channel), Kind(kind)
	{
	}

	//! Takes the amount; false, taking nothing, when it does not fit.
	bool take(irr::u64 amount)
	{
		if (!fits(amount))
			return false;
		Held += amount;
		return true;
	}
	//! Takes the amount, or reports the refusal with the line `makeLine()`
	//! builds (only when refused) and answers false.
	template <typename MakeLine> bool takeOrRefuse(irr::u64 amount, MakeLine makeLine)
	{
		if (take(amount))
			return true;
		refuse(makeLine());
		return false;
	}
	//! Gives back an amount taken earlier.
	void give(irr::u64 amount) { Held = amount < Held ? Held - amount : 0; }

	bool fits(irr::u64 amount) const { return fitsWithin(Held, amount, Limit); }
	irr::u64 room() const { return Held < Limit ? Limit - Held : 0; }
	irr::u64 getHeld() const { return Held; }
	irr::u64 getLimit() const { return Limit; }
	const char* getKind() const { return Kind; }

	//! Reports a refusal of this bound's kind: said once a session, counted always.
	void refuse(const std::string& line) const;

private:
	irr::u64 Limit;
	irr::u64 Held = 0;
	const char* Channel;
	const char* Kind;
};

} // namespace orv
