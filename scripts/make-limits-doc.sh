#!/bin/sh
# Writes the docs' tables of limits from the ledger (src/base/Limits.h): run
# it after changing a limit. A test fails while a page is stale.
# Usage: scripts/make-limits-doc.sh [build folder, default build]
set -e
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
	cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" -j"${ORV_JOBS:-$(nproc)}" --target orv_limits_doc
"$BUILD/orv_limits_doc" docs/package-authors.md docs/players.md
echo "The tables of limits in docs/ are written."
