#!/usr/bin/env bash
# End to end for the idle watcher (--idle) on a private Xvfb with no window
# manager, as on a cabinet PC:
#   - no input for the idle time: the saver starts full screen and shows art;
#   - ESC ends it, and the watcher watches again (it starts again later);
#   - input (xdotool) keeps it off;
#   - a program that suspends the server's screen saver (XScreenSaverSuspend,
#     as video players do) keeps it off, and so does a full-screen window;
#   - SIGTERM ends the watcher, no process is left, and the server gets its
#     own screen-saver timeout back;
#   - the watcher hands "--mode art" on to the saver, which shows art though
#     the settings say 'Attract', and the settings file is never written.
# Usage: scripts/idle_e2e.sh <build dir>
# The hidden --idle-seconds stands in for --idle MINUTES.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?build dir}" && pwd)
idle=4

source scripts/e2e_checks.sh
# True when the command stays false for the whole time.
stays_off() {  # <tenths of a second> <command...>
  local n=$1; shift
  for ((i = 0; i < n; i++)); do "$@" >/dev/null 2>&1 && return 1; sleep 0.1; done
  return 0
}

work=$(mktemp -d /tmp/ns-idle-e2e.XXXXXX)
bash demo/setup.sh "$build" "$work" art >/dev/null 2>&1
program=$work/saver/nocturnesaver
ini=$work/saver/NOCTURNESAVER.INI
# The settings say 'Attract'; the command line says 'Art' for these runs only.
python3 - "$ini" <<'PY'
import sys
lines = open(sys.argv[1], 'rb').read().split(b'\r\n')
lines[lines.index(b'[FUNCTIONRADIO]') + 1] = b'0'
open(sys.argv[1], 'wb').write(b'\r\n'.join(lines))
PY
ini_before=$(md5sum <"$ini")
shots=${NS_E2E_SHOTS:-$work/shots}
mkdir -p "$shots"

source scripts/xvfb.sh
start_private_display 76
watcher_pid=
helper_pid=
cleanup() {
  [ -n "$helper_pid" ] && kill "$helper_pid" 2>/dev/null
  [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null && wait "$watcher_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export ASAN_OPTIONS=detect_leaks=0

saver_pids() { pgrep -f "$program /s"; }
no_saver() { ! saver_pids; }
# ESC once the saver has its window and keys (a key before that is only input).
end_saver() {
  "$build/demo/first_picture" "$(date +%s%N)" 15000 >/dev/null
  sleep 1
  xdotool key Escape
  check "ESC ends it" wait_for 100 no_saver
}
shot() { "$build/demo/screenshot" "$shots/$1.png"; }
not_black() { "$build/demo/first_picture" "$(date +%s%N)" 15000 >/dev/null; }
# The server's screen-saver timeout in seconds, through Xlib.
server_timeout() {
  python3 - <<'PY'
import ctypes
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XGetScreenSaver.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 4
d = x.XOpenDisplay(None)
v = [ctypes.c_int() for _ in range(4)]
x.XGetScreenSaver(d, *[ctypes.byref(i) for i in v])
print(v[0].value)
PY
}
# Holds the server's screen saver suspended, as a video player does, until killed.
suspend_saver() {
  python3 - <<'PY' &
import ctypes, time
x = ctypes.CDLL("libX11.so.6"); xss = ctypes.CDLL("libXss.so.1")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XFlush.argtypes = [ctypes.c_void_p]
xss.XScreenSaverSuspend.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
xss.XScreenSaverSuspend(d, 1)
x.XFlush(d)
time.sleep(3600)
PY
  helper_pid=$!
}

before=$(server_timeout)
"$program" --idle-seconds $idle --mode art >"$work/watcher.log" 2>&1 &
watcher_pid=$!

check "no input for ${idle} s: the saver starts" wait_for $(((idle + 10) * 10)) saver_pids
check "it shows art full screen (not black)" not_black
shot idle-1
sleep 3
check "--mode art is handed on: no emulator runs" eval "! pgrep -f /usr/games/mame"
xdotool key Escape
check "ESC ends the saver" wait_for 100 no_saver
check "watching again: the saver starts again" wait_for $(((idle + 10) * 10)) saver_pids
end_saver

# Input every second for three idle times.
keep_busy() { for ((k = 0; k < idle * 3; k++)); do xdotool mousemove_relative -- 1 1; sleep 1; done; }
keep_busy &
busy_pid=$!
check "input keeps the saver off" stays_off $((idle * 30)) saver_pids
wait "$busy_pid"

suspend_saver
sleep 0.5
check "a suspended server screen saver keeps it off" stays_off $((idle * 25)) saver_pids
kill "$helper_pid"; wait "$helper_pid" 2>/dev/null; helper_pid=
check "after the suspension ends it starts again" wait_for $(((idle + 10) * 10)) saver_pids
end_saver

xmessage -geometry 1024x768+0+0 "a full-screen program" &
helper_pid=$!
check "a full-screen window keeps it off" stays_off $((idle * 25)) saver_pids
kill "$helper_pid"; wait "$helper_pid" 2>/dev/null; helper_pid=

kill -TERM "$watcher_pid"
check "SIGTERM ends the watcher" wait_for 100 bash -c "! kill -0 $watcher_pid"
watcher_pid=
check "no process is left" eval "! pgrep -f '$work/saver/nocturnesaver|/usr/games/mame'"
check "the server has its own timeout back ($before s)" test "$(server_timeout)" = "$before"
check "the settings file was not written" test "$(md5sum <"$ini")" = "$ini_before"

if ((failures)); then echo "--- watcher log"; cat "$work/watcher.log"; fi
exit $((failures ? 1 : 0))
