#!/usr/bin/env bash
# Runs the saver on the bundled demo cabinet. With a display it runs there
# until ESC; without one it runs under Xvfb for DEMO_SECONDS (default 150)
# and saves a screenshot every few seconds.
# Usage: scripts/demo.sh [attract|playback|art|artattract]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
mode=${1:-attract}
build=build-demo
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNS_TESTS=OFF -DNS_BENCH=OFF >/dev/null
ninja -C "$build" nocturnesaver make_demo_art screenshot
target=$PWD/$build/demo-cabinet
bash demo/setup.sh "$build" "$target" "$mode"
saver=$target/saver/nocturnesaver

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Running on $DISPLAY: press N for the next game, ESC to end."
  "$saver" /s
else
  seconds=${DEMO_SECONDS:-150}
  shots=$target/screenshots
  rm -rf "$shots" && mkdir -p "$shots"
  source scripts/xvfb.sh
  start_private_display 60
  echo "No display: running under Xvfb $DISPLAY for $seconds s, screenshots in $shots"
  "$saver" /s &
  saver_pid=$!
  for ((t = 0; t < seconds; t += 5)); do
    sleep 5
    kill -0 $saver_pid 2>/dev/null || break
    "$build/demo/screenshot" "$shots/shot-$(printf %03d $((t + 5))).png" || true
  done
  xdotool key Escape || true
  for _ in $(seq 100); do kill -0 $saver_pid 2>/dev/null || break; sleep 0.1; done
  kill $saver_pid 2>/dev/null || true
  wait $saver_pid 2>/dev/null || true
  echo "Run log ($target/saver/mamelog.txt):"
  cat "$target/saver/mamelog.txt" 2>/dev/null | tr -d '\r' || true
fi
