#!/usr/bin/env bash
# Start-up cost of asking the emulator for its configuration, hack mode on a
# private Xvfb, Release build: from the saver's exec to the game's exec, for
# the classic cabinet (roms/ beside the emulator: only the options probe) and
# for the Debian MAME's layout (no roms/ beside it: the options probe and
# -showconfig side by side). A wrapper in front of the real MAME notes when
# each emulator start is executed.
# Usage: scripts/config_startup.sh [runs]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=build-rel
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" nocturnesaver >/dev/null
work=$(mktemp -d /tmp/ns-config-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/saver" "$work/classic/roms/pong" "$work/debian" "$work/home/mame/roms/pong"
cp "$build/src/nocturnesaver" "$work/saver/"
for layout in classic debian; do
  cat >"$work/$layout/mame" <<EOT
#!/bin/sh
echo "\$(date +%s%N) \$*" >>"$work/execs"
exec /usr/games/mame "\$@"
EOT
  chmod +x "$work/$layout/mame"
done

source scripts/xvfb.sh
start_private_display 130

settings() {  # <emulator>
  printf '%s\r\n' '[FUNCTIONRADIO]' 0 '[LOADINGCHECK]' J '[PATHEDIT]' "$1" '[SWITCHEDIT]' 1 |
    head -c -2 >"$work/saver/NOCTURNESAVER.INI"
}
ms() { awk -v t="$1" -v pat="$2" '$0 ~ pat {printf "%d", ($1 - t) / 1e6; exit}' "$work/execs"; }

echo "layout   run  usage-probe-ms  config-probe-ms  game-exec-ms"
for layout in classic debian; do
  for ((i = 1; i <= runs; i++)); do
    settings "$work/$layout/mame"
    rm -f "$work/execs"
    t=$(date +%s%N)
    HOME=$work/home "$work/saver/nocturnesaver" --root 2>/dev/null & pid=$!
    for _ in $(seq 5000); do grep -q ' pong ' "$work/execs" 2>/dev/null && break; sleep 0.002; done
    printf '%-8s %-4s %-15s %-16s %s\n' "$layout" "$i" "$(ms "$t" -showusage)" "$(ms "$t" -showconfig)" \
      "$(ms "$t" ' pong ')"
    kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  done
done
