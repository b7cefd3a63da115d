#!/usr/bin/env bash
# Start-up figures of hack mode on a private 1920 x 1080 Xvfb, Release build:
# from exec to the first art picture on the screen (mode 'Art'), from exec to
# the emulator's exec (mode 'Attract'), and from SIGTERM to no process left.
# Usage: scripts/hack_startup.sh [runs]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=build-rel
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" nocturnesaver first_picture make_demo_art >/dev/null
work=$(mktemp -d /tmp/ns-hack-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT
bash demo/setup.sh "$build" "$work" art >/dev/null
saver=$work/saver/nocturnesaver
# The emulator, behind a wrapper that notes when it is executed.
cat >"$work/cabinet/mame-timed" <<EOT
#!/bin/sh
echo "\$(date +%s%N) \$*" >>"$work/execs"
exec "$work/cabinet/mame" "\$@"
EOT
chmod +x "$work/cabinet/mame-timed"

source scripts/xvfb.sh
start_private_display 110
# xvfb.sh starts 1024 x 768; restart at the size the saver really works at.
kill "$xvfb_pid"; sleep 0.5
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

settings() {  # <mode index> <emulator>
  printf '%s\r\n' '[FUNCTIONRADIO]' "$1" '[LOADINGCHECK]' J '[PATHEDIT]' "$2" '[SWITCHEDIT]' 1 |
    head -c -2 >"$work/saver/NOCTURNESAVER.INI"
}
clear_screen() { xsetroot -solid black 2>/dev/null || true; }
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
stop() {  # <pid>: SIGTERM, then ms until the saver and its children are gone
  local t=$(date +%s%N)
  kill -TERM "$1"
  while kill -0 "$1" 2>/dev/null || pgrep -f "$work/cabinet" >/dev/null; do sleep 0.005; done
  ms_since "$t"
}

echo "run  first-art-ms  end-ms  |  emulator-exec-ms  probe-exec-ms  end-with-emulator-ms"
for ((i = 1; i <= runs; i++)); do
  settings 2 "$work/cabinet/mame"
  clear_screen
  t=$(date +%s%N)
  "$saver" --root & pid=$!
  art=$("$build/demo/first_picture" "$t" 10000 || echo timeout)
  sleep 1
  art_end=$(stop "$pid"); wait "$pid" 2>/dev/null || true

  settings 0 "$work/cabinet/mame-timed"
  rm -f "$work/execs"
  t=$(date +%s%N)
  "$saver" --root & pid=$!
  for _ in $(seq 3000); do grep -q ' -rompath ' "$work/execs" 2>/dev/null && break; sleep 0.002; done
  probe=$(awk -v t="$t" '/-showusage/ {printf "%d", ($1 - t) / 1e6}' "$work/execs")
  game=$(awk -v t="$t" '/ -rompath / {printf "%d", ($1 - t) / 1e6}' "$work/execs")
  sleep 2
  game_end=$(stop "$pid"); wait "$pid" 2>/dev/null || true
  echo "$i    $art          $art_end     |  $game             ${probe:-none}       $game_end"
done
