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
  display=""
  for n in $(seq 60 89); do
    if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then display=:$n; break; fi
  done
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  export DISPLAY=$display
  echo "No display: running under Xvfb $display for $seconds s, screenshots in $shots"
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
