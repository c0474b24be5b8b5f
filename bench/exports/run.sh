#!/usr/bin/env bash
# Runs the spreadsheet export benchmark; prints name=value lines.
# Usage: bench/exports/run.sh [BUILD_DIR]   (default: build). The list has 10000 rows
# whatever row count scripts/bench.sh is given: LibreOffice converts the same rows.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-${BUILD_DIR:-$root/build}}"
exe="$build/bench/exports/bench_exports"
if [[ ! -x "$exe" ]]; then
  echo "bench/exports: $exe not built" >&2
  exit 1
fi
QT_QPA_PLATFORM=offscreen "$exe" 10000
