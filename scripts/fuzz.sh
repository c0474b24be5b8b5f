#!/usr/bin/env bash
# Runs the libFuzzer targets of the readers (fuzz/) for a while each and reports findings.
#   scripts/fuzz.sh SECONDS [TARGET...]      (TARGET: template, fuzz_template, ...; default all)
# Builds build-fuzz/ (clang, sanitizers) when needed. Seeds come from the test data and the
# shipped templates; corpora and findings stay in build-fuzz/fuzz-work/. Exits non-zero when
# a target found a crash, hang, leak or memory blow-up (the input files are listed).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
SECONDS_EACH=$1
shift
ALL=(template prepared inifile deployment csv sqlparams expression script rtf labels)
TARGETS=("$@")
[[ ${#TARGETS[@]} -eq 0 ]] && TARGETS=("${ALL[@]}")
for i in "${!TARGETS[@]}"; do TARGETS[$i]=${TARGETS[$i]#fuzz_}; done

# clang and its libFuzzer runtime, only for this script (the normal build uses gcc).
fuzz_lib=$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null | head -1 || true)
if ! command -v clang++ >/dev/null || [[ -z $fuzz_lib ]]; then
  SUDO=; [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq clang libclang-rt-14-dev
fi

BUILD=${ORVEL_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
export CCACHE_BASEDIR=$ROOT
if [[ ! -f $BUILD/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVEL_FUZZ=ON
fi
cmake --build "$BUILD" --target "${TARGETS[@]/#/fuzz_}" -j "$(nproc)"

WORK=$BUILD/fuzz-work
SEEDS=$WORK/seeds
rm -rf "$SEEDS"
mkdir -p "$SEEDS"
python3 "$ROOT/fuzz/make_seeds.py" "$ROOT" "$SEEDS"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

stamp=$(date +%Y%m%d-%H%M%S)
failed=0
printf '%-12s %12s  %s\n' target executions findings
for t in "${TARGETS[@]}"; do
  exe=$BUILD/fuzz/fuzz_$t
  corpus=$WORK/$t/corpus
  findings=$WORK/$t/findings-$stamp
  mkdir -p "$corpus" "$findings" "$SEEDS/$t"
  case $t in
    template) dict=fr3 ;;
    prepared) dict=fp3 ;;
    script | expression) dict=script ;;
    *) dict=$t ;;
  esac
  dict=$ROOT/fuzz/dict/$dict.dict
  if [[ -f $dict ]]; then dict=(-dict="$dict"); else dict=(); fi
  log=$WORK/$t/run-$stamp.log
  rc=0
  "$exe" "$corpus" "$SEEDS/$t" "${dict[@]}" -max_total_time="$SECONDS_EACH" -timeout=10 \
    -rss_limit_mb=2048 -detect_leaks=1 -print_final_stats=1 \
    -artifact_prefix="$findings/" >"$log" 2>&1 || rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [[ -z $execs ]] && execs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  found=$(find "$findings" -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'leak-*' \
    -o -name 'oom-*' \) | sort)
  if [[ -z $found && $rc -ne 0 ]]; then
    failed=1
    printf '%-12s %12s  %s\n' "$t" "${execs:-?}" "stopped with status $rc, no input kept (log: $log)"
  elif [[ -n $found ]]; then
    failed=1
    printf '%-12s %12s  %s\n' "$t" "${execs:-?}" "$(echo "$found" | wc -l) (log: $log)"
    echo "$found" | sed 's/^/    /'
  else
    rmdir "$findings" 2>/dev/null || true
    printf '%-12s %12s  %s\n' "$t" "${execs:-?}" none
  fi
done
exit $failed
