#!/usr/bin/env bash
# Processor time of the idle watcher while it watches: nocturnesaver --idle 30
# on a private Xvfb for SECONDS (default 600), with a mouse move every 5 s as
# a user at work makes, then its user and system time from /proc.
# Usage: scripts/idle_cpu.sh <build dir> [seconds]   (a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?build dir}" && pwd)
seconds=${2:-600}
source scripts/xvfb.sh
start_private_display 75
"$build/src/nocturnesaver" --idle 30 2>/dev/null &
watcher=$!
trap 'kill $watcher 2>/dev/null; kill $xvfb_pid 2>/dev/null' EXIT
sleep 1
start=$(date +%s)
while (($(date +%s) - start < seconds)); do
  xdotool mousemove_relative -- 1 1
  sleep 5
done
ticks=$(awk '{print $14 + $15}' "/proc/$watcher/stat")
hz=$(getconf CLK_TCK)
awk -v t="$ticks" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle watcher: %.2f s of processor time in %d s = %.4f %% of a core\n", t / hz, s, 100 * t / hz / s }'
