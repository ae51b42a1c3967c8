#pragma once
// How much a server may make the client create or hold, kind by kind: rows of
// the ledger (base/Limits.h), as the client's limits set them. A packet that
// would pass one is refused whole, with one "net" line for the kind until the
// next connection (base/Refusal.h), and the session goes on. The file
// transfers carry bounds of their own (net/CFileTransfers.h).

#include "base/ClientLimits.h"

#include <cstddef>
#include <string>

namespace orv {
namespace net {

class CServerBounds
{
public:
	explicit CServerBounds(const SClientLimits& limits) : Limits(limits) {}

	//! The bound of that row.
	std::size_t operator[](ELimit bound) const { return Limits.size(bound); }

	//! Whether `held` plus `adding` stays within the bound, one of the rows a server is held to:
	//! the server's own, the script code of one module and the world's shape bounds. When it does
	//! not, the refusal of `refused` (the packet's subject: "object (5)", "class attribute hp of
	//! class ball") is reported on "net", once for each kind until the next connection.
	bool admit(ELimit bound, std::size_t held, std::size_t adding, const std::string& refused) const;

	const SClientLimits& getLimits() const { return Limits; }

private:
	SClientLimits Limits;
};

} // namespace net
} // namespace orv
