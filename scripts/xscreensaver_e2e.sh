#!/usr/bin/env bash
# End to end with the real xscreensaver daemon on a private Xvfb, as the
# unprivileged user "nobody" (the daemon runs no hacks as root), with the
# program in a folder that user cannot write, as an installed copy is:
#   - --add-to-xscreensaver puts our line first in ~/.xscreensaver;
#   - mode 'Art': the daemon starts us with XSCREENSAVER_WINDOW, the screen
#     shows changing pictures, deactivating ends us;
#   - mode 'Attract': the emulator runs on a nested server inside the
#     daemon's window and its game is on the screen;
#     deactivating ends saver and emulator, no process left;
#   - settings from beside the program are the starting values, the run log
#     is in the user's state folder.
# Usage: scripts/xscreensaver_e2e.sh <build dir>   (as root; exit 77: skipped)
# NS_E2E_SHOTS=<folder> keeps the screenshots.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?build dir}" && pwd)
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to run as another user"; exit 77; }
command -v xscreensaver >/dev/null || { echo "SKIP: xscreensaver is not installed"; exit 77; }

source scripts/e2e_checks.sh

work=$(mktemp -d /tmp/ns-xss-e2e.XXXXXX)
chmod 755 "$work"
bash demo/setup.sh "$build" "$work" art >/dev/null 2>&1
mkdir -p "$work/libexec" && cp "$build/src/nocturnesaver" "$work/libexec/"
cp "$work/saver/NOCTURNESAVER.INI" "$work/libexec/"  # the administrator's starting values
chmod -R a+rX,go-w "$work"
home=$work/home
mkdir -p "$home" && chown 65534:65534 "$home"
shots=${NS_E2E_SHOTS:-$work/shots}
mkdir -p "$shots"

source scripts/xvfb.sh
start_private_display 130
daemon_pid=
cleanup() {
  [ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null
  pkill -KILL -u 65534 -f "$work" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A sanitizer build checks for leaks at exit, which is slow and not what is measured here.
as_user() {
  setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
    ASAN_OPTIONS=detect_leaks=0 "$@"
}
saver_pids() { pgrep -u 65534 -f "$work/libexec/nocturnesaver --root"; }
emulator_pids() { pgrep -u 65534 -f "/usr/games/mame"; }
# The bound only tells "ended" from "hung": how fast is measured by
# scripts/hack_startup.sh, not here, where a shared machine and the sanitizer
# build make times noisy.
ms_until_gone() {  # prints the ms from deactivation until no saver or emulator is left (5 s at most)
  local t=$(date +%s%N)
  as_user xscreensaver-command -deactivate >/dev/null 2>&1
  for ((i = 0; i < 500; i++)); do
    saver_pids >/dev/null || emulator_pids >/dev/null || break
    sleep 0.01
  done
  echo $((($(date +%s%N) - t) / 1000000))
}
shot() { DISPLAY=$DISPLAY "$build/demo/screenshot" "$shots/$1.png"; }
not_black() { "$build/demo/first_picture" "$(date +%s%N)" 3000 >/dev/null; }
set_mode() {  # the user's settings file, as the settings window writes it
  local ini=$home/.config/nocturnesaver/NOCTURNESAVER.INI
  python3 - "$ini" "$1" <<'PY'
import sys
path, mode = sys.argv[1], sys.argv[2].encode()
lines = open(path, 'rb').read().split(b'\r\n')
lines[lines.index(b'[FUNCTIONRADIO]') + 1] = mode
open(path, 'wb').write(b'\r\n'.join(lines))
PY
}

printf 'mode:\t\tone\nselected:\t0\nlock:\t\tFalse\nsplash:\t\tFalse\nfade:\t\tFalse\nunfade:\t\tFalse\n' >"$home/.xscreensaver"
chown 65534:65534 "$home/.xscreensaver"
as_user "$work/libexec/nocturnesaver" --add-to-xscreensaver >/dev/null
check "our line is the first program of ~/.xscreensaver" \
  bash -c "grep -A1 -m1 '^programs:' '$home/.xscreensaver' | grep -q 'nocturnesaver --root'"
sed -i "s|\" nocturnesaver --root|\" $work/libexec/nocturnesaver --root|" "$home/.xscreensaver"

check "the daemon answers" start_xscreensaver_daemon "$work/daemon.log"

# Mode 'Art'.
as_user xscreensaver-command -activate >/dev/null
check "the daemon starts the saver" wait_for 100 saver_pids
pid=$(saver_pids | head -1)
check "with XSCREENSAVER_WINDOW set" grep -qz '^XSCREENSAVER_WINDOW=' "/proc/$pid/environ"
sleep 3
shot art-1; sleep 2.5; shot art-2
check "art: the screen is not black" not_black
check "art: the screen changes" bash -c "! cmp -s '$shots/art-1.png' '$shots/art-2.png'"
ms=$(ms_until_gone)
check "art: deactivating ends the saver ($ms ms)" test "$ms" -lt 5000
check "settings from beside the program are the starting values" \
  grep -q "$work/cabinet/mame" "$home/.config/nocturnesaver/NOCTURNESAVER.INI"

# Mode 'Attract'.
set_mode 0
as_user xscreensaver-command -activate >/dev/null
check "attract: the emulator runs" wait_for 150 emulator_pids
# The game runs on a nested X server inside the daemon's window, not on our display.
check "attract: a nested server runs in the daemon's window" wait_for 200 pgrep -u 65534 -x Xephyr
game_display=$(tr '\0' '\n' <"/proc/$(emulator_pids | head -1)/environ" 2>/dev/null | grep '^DISPLAY=')
check "attract: the game is on the nested display ($game_display)" \
  test -n "$game_display" -a "$game_display" != "DISPLAY=$DISPLAY"
sleep 3
shot attract
check "attract: the screen shows the game (not black)" not_black
ms=$(ms_until_gone)
check "attract: deactivating ends saver and emulator ($ms ms)" test "$ms" -lt 5000
check "no process is left" bash -c "! pgrep -u 65534 -f '$work/libexec|/usr/games/mame|Xephyr'"
log=$home/.local/state/nocturnesaver/mamelog.txt
check "the run log is in the user's state folder" grep -q ' -rompath ' "$log"
check "nothing was written beside the program" \
  test "$(ls "$work/libexec")" = "$(printf 'NOCTURNESAVER.INI\nnocturnesaver')"

if ((failures)); then
  echo "--- daemon log"; tail -30 "$work/daemon.log"; echo "--- run log"; tr -d '\r' <"$log" 2>/dev/null
fi
exit $((failures ? 1 : 0))
