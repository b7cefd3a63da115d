#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. Tests that need a display get their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${NS_BUILD_DIR:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNS_SANITIZE=ON >/dev/null
ninja -C "$build"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# A private X display for the tests that need one.
source scripts/xvfb.sh
start_private_display 90

ctest --test-dir "$build" --output-on-failure -j2 "$@"

# The gfx and effect tests once more at each lower processor level this
# machine has, so that its AVX2 and plain paths run too (NS_CPU caps them).
levels=(plain)
grep -qw avx512f /proc/cpuinfo && levels+=(avx2)
grep -qw avx2 /proc/cpuinfo || levels=()
# Two shards at a time, one per core.
for level in "${levels[@]}"; do
  for program in test_gfx test_art; do
    echo "== $program with NS_CPU=$level"
    pids=()
    for shard in 0 1; do
      NS_CPU=$level QT_QPA_PLATFORM=offscreen GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$shard \
        "$build/tests/$program" --gtest_brief=1 &
      pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid"; done
  done
done
