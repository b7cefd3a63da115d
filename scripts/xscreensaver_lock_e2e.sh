#!/usr/bin/env bash
# The locked screen with a game in it, end to end with the real xscreensaver
# on a private Xvfb, as a user of its own with a password (the daemon locks
# for no account it cannot authenticate; the user is removed afterwards):
#   - mode 'Attract' with "lock: True": the game runs on a nested X server
#     inside the daemon's window and shows there;
#   - a key press brings up the unlock dialog above the game (its light grey
#     panel fills the middle of the screen, which the game leaves black);
# (That nothing is left when the daemon ends the saver is checked by
# scripts/xscreensaver_e2e.sh, whose screen is not locked.)
# Usage: scripts/xscreensaver_lock_e2e.sh <build dir>   (as root; exit 77: skipped)
# NS_E2E_SHOTS=<folder> keeps the screenshots.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?build dir}" && pwd)
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to make a user"; exit 77; }
command -v xscreensaver >/dev/null || { echo "SKIP: xscreensaver is not installed"; exit 77; }
command -v Xephyr >/dev/null || { echo "SKIP: Xephyr is not installed"; exit 77; }

source scripts/e2e_checks.sh

user=nslock$$
work=$(mktemp -d /tmp/ns-lock-e2e.XXXXXX)
chmod 755 "$work"
home=$work/home
useradd -M -d "$home" -s /bin/sh "$user" || { echo "SKIP: cannot add a user"; exit 77; }
echo "$user:Nocturne-e2e-$$" | chpasswd
uid=$(id -u "$user")
mkdir -p "$home" "$work/libexec" "$work/cabinet/roms/pong"
cp "$build/src/nocturnesaver" "$work/libexec/"
printf '#!/bin/sh\nexec /usr/games/mame "$@"\n' >"$work/cabinet/mame"
chmod 755 "$work/cabinet/mame"
printf '%s\r\n' '[FUNCTIONRADIO]' 0 '[LOADINGCHECK]' J '[PATHEDIT]' "$work/cabinet/mame" '[SWITCHEDIT]' 5 |
  head -c -2 >"$work/libexec/NOCTURNESAVER.INI"
printf 'mode:\t\tone\nselected:\t0\nlock:\t\tTrue\nlockTimeout:\t0:00:00\nsplash:\t\tFalse\nfade:\t\tFalse\nunfade:\t\tFalse\nprograms:\t"Nocturne ScreenSaver" %s --root \\n\n' \
  "$work/libexec/nocturnesaver" >"$home/.xscreensaver"
chown -R "$user:$user" "$home"
chmod -R a+rX,go-w "$work"
shots=${NS_E2E_SHOTS:-$work/shots}
mkdir -p "$shots"

source scripts/xvfb.sh
start_private_display 170
daemon_pid=
cleanup() {
  [ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null
  pkill -KILL -u "$uid" 2>/dev/null
  sleep 0.3
  userdel "$user" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
as_user() {
  setpriv --reuid="$uid" --regid="$uid" --clear-groups env -i HOME="$home" USER="$user" LOGNAME="$user" \
    DISPLAY="$DISPLAY" PATH=/usr/bin:/bin ASAN_OPTIONS=detect_leaks=0 "$@"
}
shot() { DISPLAY=$DISPLAY "$build/demo/screenshot" "$shots/$1.png"; }
# Pixels of the dialog's light grey panel in the middle of the screen (per mille).
dialog_share() { screen_stat grey; }
bright_pixels() { screen_stat bright; }
screen_stat() {
  python3 - "$1" <<'PY'
import sys
import ctypes
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]
d = x.XOpenDisplay(None)
img = x.XGetImage(d, x.XDefaultRootWindow(d), 256, 320, 512, 128, 0xFFFFFFFF, 2)
data = ctypes.cast(ctypes.c_void_p.from_address(img + 16).value, ctypes.POINTER(ctypes.c_uint32))
grey = bright = 0
for i in range(0, 512 * 128, 7):
    p = data[i]
    r, g, b = (p >> 16) & 255, (p >> 8) & 255, p & 255
    grey += 190 <= r <= 245 and abs(r - g) < 8 and abs(g - b) < 8
    bright += r > 160 and g > 160 and b > 160
print(grey * 1000 // len(range(0, 512 * 128, 7)) if sys.argv[1] == "grey" else bright)
PY
}
# The game's white lines and ball in a band across the middle of the screen.
game_shows() { test "$(bright_pixels)" -gt 5; }

check "the daemon answers" start_xscreensaver_daemon "$work/daemon.log"
as_user xscreensaver-command -lock >/dev/null
check "locked: the game runs" wait_for 300 pgrep -u "$uid" -f /usr/games/mame
check "locked: on a nested server" wait_for 100 pgrep -u "$uid" -x Xephyr
check "locked: the game shows" wait_for 300 game_shows
sleep 2
shot locked-game
before=$(dialog_share)
DISPLAY=$DISPLAY xdotool key space
sleep 3
shot unlock-dialog
after=$(dialog_share)
check "a key brings up the unlock dialog above the game (grey share $before -> $after per mille)" \
  test "$after" -gt 500 -a "$before" -lt 100
if ((failures)); then echo "--- daemon log"; cat "$work/daemon.log"; fi
exit $((failures ? 1 : 0))
