#pragma once
// The docs' tables of limits, written from the ledger (base/Limits.h).

#include <string>

#include "base/LimitRow.h"

namespace orv {
namespace tools {

//! A row's value as the docs write it: "65,536", "256 MiB", "1,000 ms".
std::string formatLimitValue(irr::u64 value, ELimitUnit unit);

//! The Markdown table of the ledger's rows shown on that page (one
//! ELimitPage); empty for a page the ledger does not know.
std::string writeLimitsTable(irr::u32 page);

//! The page's text with the table between each pair of marker lines
//! "<!-- limits: NAME -->" and "<!-- end of limits -->" written anew; NAME
//! is authors, totals or servers. False, saying why in `complaint`, for a
//! marker without its end or with an unknown name.
bool rewriteLimitsTables(const std::string& page, std::string& written, std::string& complaint);

} // namespace tools
} // namespace orv
