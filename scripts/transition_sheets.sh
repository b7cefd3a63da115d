#!/usr/bin/env bash
# Regenerates the contact sheet of every registered transition in
# docs/transitions/ with the workbench (Release build in build-rel/, default
# 640x480 area, fixed seed) and rewrites the README's list of them, so a newly
# registered effect appears when this is run again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build-rel nocturne-transitions
tool=build-rel/src/workbench/nocturne-transitions
out=docs/transitions

# Sheets of effects no longer registered go too.
mkdir -p "$out"
rm -f "$out"/*.png
"$tool" --all --size 640x480 --seed 1 --out "$out"

block=$(mktemp)
trap 'rm -f "$block"' EXIT
"$tool" --list | while read -r name; do
  printf '![%s](%s/%s.png)\n\n' "$name" "$out" "$name"
done >"$block"
awk -v block="$block" '
  /<!-- transitions:end -->/ { skipping = 0 }
  !skipping { print }
  /<!-- transitions:begin -->/ {
    print ""
    while ((getline line < block) > 0) print line
    skipping = 1
  }
' README.md >README.md.new
mv README.md.new README.md
echo "Sheets in $out/, README list rewritten."
