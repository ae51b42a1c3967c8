#pragma once
// The limits one client runs with: a value of every row of the ledger
// (base/Limits.h), the ledger's defaults unless whoever makes the client
// chooses others. The engine is given one at creation and hands it to each
// part it makes; a test builds the limits it needs and makes its engine or
// part with them.

#include <irrTypes.h>

#include <array>
#include <cstddef>

#include "base/Limits.h"

namespace orv {

struct SClientLimits
{
	//! The ledger's defaults.
	constexpr SClientLimits() : Values()
	{
		for (std::size_t i = 0; i < EL_COUNT; ++i)
			Values[i] = LIMITS[i].value;
	}

	constexpr irr::u64 operator[](ELimit id) const { return Values[id]; }
	//! The value as a count or size of memory.
	constexpr std::size_t size(ELimit id) const { return static_cast<std::size_t>(Values[id]); }

	//! Another value for one row; returns this, so a test writes its limits in one expression.
	constexpr SClientLimits& set(ELimit id, irr::u64 value)
	{
		Values[id] = value;
		return *this;
	}

	std::array<irr::u64, EL_COUNT> Values;
};

} // namespace orv
