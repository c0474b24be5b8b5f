#!/usr/bin/env bash
# Runs the road-name benchmark on the running test database; prints name=value lines.
# Usage: bench/roadname/run.sh [BUILD_DIR]
#   BUILD_DIR defaults to $ORVEL_BENCH_BUILD, else build. The table size is
#   $ORVEL_BENCH_ROADS (default 6000000 buildings), the import file
#   $ORVEL_BENCH_IMPORT_ROWS (default 500000 lines). The generated table is kept
#   while the server runs, so a second run skips the generation.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-${ORVEL_BENCH_BUILD:-$root/build}}"
exe="$build/bench/roadname/orvel-bench-roadname"
if [[ ! -x "$exe" ]]; then
  echo "bench/roadname: $exe not built" >&2
  exit 1
fi
QT_QPA_PLATFORM=offscreen "$exe" --rows "${ORVEL_BENCH_ROADS:-6000000}" \
  --import-rows "${ORVEL_BENCH_IMPORT_ROWS:-500000}"
