#!/usr/bin/env bash
# Runs the report script benchmarks; prints name=value lines.
# Usage: bench/script/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-${BUILD_DIR:-$root/build}}"
for name in bench_script bench_script_report; do
  if [[ ! -x "$build/bench/script/$name" ]]; then
    echo "bench/script: $build/bench/script/$name not built" >&2
    exit 1
  fi
done
QT_QPA_PLATFORM=offscreen "$build/bench/script/bench_script"
QT_QPA_PLATFORM=offscreen "$build/bench/script/bench_script_report"
