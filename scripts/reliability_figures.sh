#!/usr/bin/env bash
# Figures of the saver against a hostile or careless user, for one saver
# binary: processes left 1 s after kill -9 of the saver (run mode and hack
# mode), what a new start leaves of a run killed together with its keepers,
# and how often a 50 MB settings file is opened and how long the settings
# window and the first game take with it. The emulator is the Debian MAME
# behind a wrapper that keeps a background child of its own.
# Usage: scripts/reliability_figures.sh [saver binary] [display]
#   (default build-rel/src/nocturnesaver, display :78)
set -euo pipefail
cd "$(dirname "$0")/.."
saver_built=${1:-build-rel/src/nocturnesaver}
display=${2:-:78}
work=$(mktemp -d /tmp/ns-reliability.XXXXXX)
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
# Every process started here names the work folder: ended by id.
end_ours() { for p in $(pgrep -f "$work/"); do kill -KILL "$p" 2>/dev/null || true; done; sleep 0.3; }
cleanup() {
  end_ours
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$work/saver" "$work/cabinet/roms/pong" "$work/home"
export HOME=$work/home
unset XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_STATE_HOME XDG_CACHE_HOME
cp "$saver_built" "$work/saver/nocturnesaver"
saver=$work/saver/nocturnesaver
cp /bin/sleep "$work/cabinet/keepalive"
cat >"$work/cabinet/mame" <<EOT
#!/bin/sh
echo "\$(date +%s%N) \$*" >>"$work/execs"
/usr/games/mame "\$@" -video soft -inipath "$work/cabinet" &
"$work/cabinet/keepalive" 600 &
wait
EOT
chmod +x "$work/cabinet/mame"

settings() {  # <extra bytes file or empty>
  {
    printf '%s\r\n' '[FUNCTIONRADIO]' 0 '[LOADINGCHECK]' N '[PATHEDIT]' "$work/cabinet/mame" '[SOUNDCHECK]' N \
      '[SWITCHEDIT]' 5 '[ZZPADDING]'
    [ -n "${1:-}" ] && cat "$1"
    printf 'END'
  } >"$work/saver/NOCTURNESAVER.INI"
}
left() { pgrep -f "$work/(cabinet|saver)" | grep -v "^$1\$" | wc -l; }  # <pid not to count>
wait_for_game() { for _ in $(seq 1500); do pgrep -f "$work/cabinet/keepalive" >/dev/null && return; sleep 0.01; done; }

echo "== processes left 1 s after kill -9 of the saver (emulator and its wrapper's child)"
settings ""
for mode in /s --root; do
  "$saver" "$mode" >/dev/null 2>&1 & pid=$!
  wait_for_game
  sleep 1
  before=$(left "$pid")
  kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
  sleep 1
  echo "$mode: running before $before, left after 1 s: $(left 0)"
  end_ours
done

echo "== a run killed together with its keepers (kill -9 of its process group), then a new start"
setsid "$saver" /s >/dev/null 2>&1 & pid=$!
wait_for_game
sleep 1
kill -KILL -- "-$pid" 2>/dev/null || true
sleep 1
orphans=$(pgrep -f "$work/cabinet" | tr '\n' ' ')
echo "left by the killed run: $(echo $orphans | wc -w)"
"$saver" /s >/dev/null 2>&1 & pid=$!
sleep 3
still=0
# A zombie (no command line left) has ended.
for p in $orphans; do [ -n "$(tr -d '\0' <"/proc/$p/cmdline" 2>/dev/null)" ] && still=$((still + 1)); done
echo "of those, still running 3 s after a new start: $still"
kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
end_ours

echo "== a 50 MB settings file"
python3 - "$work/padding" <<'EOT'
import sys
line = b"X" * 98 + b"\r\n"
with open(sys.argv[1], "wb") as f:
    f.write(line * (50 * 1024 * 1024 // len(line)))
EOT
settings "$work/padding"
ls -l "$work/saver/NOCTURNESAVER.INI" | awk '{printf "size %d bytes\n", $5}'
for i in 1 2 3; do
  t=$(date +%s%N)
  "$saver" /c >/dev/null 2>&1 & pid=$!
  until xdotool search --onlyvisible --name "Nocturne ScreenSaver Settings" >/dev/null 2>&1; do sleep 0.01; done
  echo "settings window shown after $((($(date +%s%N) - t) / 1000000)) ms"
  kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
done
strace -f --seccomp-bpf -e trace=openat -o "$work/trace" "$saver" /c >/dev/null 2>&1 & pid=$!
xdotool search --sync --onlyvisible --name "Nocturne ScreenSaver Settings" >/dev/null
sleep 0.5
echo "opens of the settings file by /c: $(grep -c 'NOCTURNESAVER.INI' "$work/trace")"
kill -KILL "$pid" 2>/dev/null; end_ours; wait "$pid" 2>/dev/null || true
for i in 1 2; do
  rm -f "$work/execs"
  t=$(date +%s%N)
  "$saver" /s >/dev/null 2>&1 & pid=$!
  for _ in $(seq 6000); do grep -q ' pong' "$work/execs" 2>/dev/null && break; sleep 0.01; done
  game=$(awk -v t="$t" '/ pong/ {printf "%d", ($1 - t) / 1e6; exit}' "$work/execs")
  echo "/s: the emulator started after ${game:-no start} ms"
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  end_ours
done
