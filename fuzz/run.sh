#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UBSan; libpng and
# libzip built instrumented from Debian's sources when those can be had) and
# runs each target for a while, one after the other, at the lowest priority.
# Prints runs, coverage (edges, features) and findings per target; findings
# are kept in $build/findings/<target>/, the corpora in $build/corpus/<target>/.
# Seeds come from fuzz/seeds/<target>/, a dictionary from fuzz/seeds/<target>.dict.
# fuzz/coverage.sh then shows which of our lines and branches a corpus reaches.
# Usage: bash fuzz/run.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=${NS_FUZZ_BUILD_DIR:-build-fuzz}
mkdir -p "$build"
deps=$PWD/$build/deps

if [ ! -e "$deps/.built" ]; then
  nice -n 19 bash fuzz/build_deps.sh "$deps" ||
    echo "note: instrumented libpng and libzip could not be built; the system's (uninstrumented) are used" >&2
fi
prefix_args=()
if [ -e "$deps/.built" ]; then
  prefix_args=(-DCMAKE_PREFIX_PATH="$deps/prefix")
  export PKG_CONFIG_PATH="$deps/prefix/lib/pkgconfig"
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNS_FUZZ=ON \
  -DNS_TESTS=OFF -DNS_BENCH=OFF "${prefix_args[@]}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
nice -n 19 ninja -C "$build" $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
printf '%-16s %12s %8s %8s %9s\n' target runs edges features findings
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  findings=$build/findings/$t
  log=$build/logs/$t.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  seeds=() dict=()
  [ -d "fuzz/seeds/$t" ] && seeds=("fuzz/seeds/$t")
  [ -f "fuzz/seeds/$t.dict" ] && dict=(-dict="fuzz/seeds/$t.dict")
  nice -n 19 "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 \
    "${dict[@]}" -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$log" 2>&1 || true
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  edges=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo "?")
  features=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo "?")
  found=$(find "$findings" -type f | wc -l)
  printf '%-16s %12s %8s %8s %9s\n' "$t" "$runs" "$edges" "$features" "$found"
done
