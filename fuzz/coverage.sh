#!/usr/bin/env bash
# Shows which lines and branches of our code a target's corpus reaches: builds
# the target with clang's source coverage, replays the seeds and the corpus
# fuzz/run.sh kept (each input once, no fuzzing) and prints llvm-cov's report
# for the named sources (default: every source of ours the target runs).
# Lines never reached are listed, and with -show the annotated sources.
# Usage: bash fuzz/coverage.sh [-show] TARGET [src/... ...]
set -euo pipefail
cd "$(dirname "$0")/.."
show=0
if [ "${1:-}" = -show ]; then show=1; shift; fi
target=${1:?usage: coverage.sh [-show] TARGET [source ...]}
shift
sources=("$@")
fuzz_build=${NS_FUZZ_BUILD_DIR:-build-fuzz}
build=$fuzz_build-coverage
deps=$PWD/$fuzz_build/deps

prefix_args=()
if [ -e "$deps/.built" ]; then
  prefix_args=(-DCMAKE_PREFIX_PATH="$deps/prefix")
  export PKG_CONFIG_PATH="$deps/prefix/lib/pkgconfig"
fi
flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNS_FUZZ=ON \
  -DNS_TESTS=OFF -DNS_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" "${prefix_args[@]}" >/dev/null
nice -n 19 ninja -C "$build" "fuzz_$target" >/dev/null

inputs=()
[ -d "fuzz/seeds/$target" ] && inputs+=("fuzz/seeds/$target")
[ -d "$fuzz_build/corpus/$target" ] && inputs+=("$fuzz_build/corpus/$target")
profile=$build/profile/$target
rm -rf "$profile" && mkdir -p "$profile"
ASAN_OPTIONS=detect_leaks=0 LLVM_PROFILE_FILE="$profile/%p.profraw" \
  nice -n 19 "$build/fuzz/fuzz_$target" -runs=0 "${inputs[@]}" >"$profile/replay.log" 2>&1
llvm-profdata merge -sparse "$profile"/*.profraw -o "$profile/merged.profdata"

binary=$build/fuzz/fuzz_$target
# ccache's base_dir leaves the names as <build>/../src/...: mapped back.
cover=(-instr-profile="$profile/merged.profdata" -path-equivalence="$PWD/$build/..,$PWD")
files=()
if [ ${#sources[@]} -eq 0 ]; then
  mapfile -t files < <(llvm-cov export -summary-only "$binary" "${cover[@]}" |
    grep -oE '"filename":"[^"]+/src/[^"]+"' | sed 's|^"filename":".*/src/|src/|; s/"$//')
else
  files=("${sources[@]}")
fi
files=("${files[@]/#/$PWD/}")
echo "inputs replayed: $(grep -oE 'INITED.*corp: [0-9]+' "$profile/replay.log" | grep -oE '[0-9]+$')"
llvm-cov report "$binary" "${cover[@]}" -show-region-summary=false "${files[@]}" | sed "s|$PWD/||"
for f in "${files[@]}"; do
  echo "never reached in ${f#$PWD/}:"
  llvm-cov show "$binary" "${cover[@]}" "$f" | grep -E '^ *[0-9]+\| *0\|' || echo "  (no line)"
done
if [ $show -eq 1 ]; then
  llvm-cov show "$binary" "${cover[@]}" -show-branches=count "${files[@]}"
fi
