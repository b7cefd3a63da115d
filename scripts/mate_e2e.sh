#!/usr/bin/env bash
# End to end with the MATE screensaver daemon (mate-screensaver, which starts
# themes from applications/screensavers/ as Xfce's and Cinnamon's do) on a
# private Xvfb, as the unprivileged user "nobody" in a private D-Bus session,
# with the program where the package installs it (the daemon runs theme
# programs from its known hack folders only, /usr/libexec/xscreensaver among
# them; a private mount puts this build there for the daemon alone):
#   - the package's theme file, as it is, is found and chosen;
#   - activating starts us with XSCREENSAVER_WINDOW set, and the screen
#     shows changing art;
#   - deactivating ends us, and no process of ours is left.
# Usage: scripts/mate_e2e.sh <build dir>   (as root; exit 77: skipped)
# NS_E2E_SHOTS=<folder> keeps the screenshots.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?build dir}" && pwd)
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to run as another user"; exit 77; }
command -v mate-screensaver >/dev/null || { echo "SKIP: mate-screensaver is not installed"; exit 77; }
command -v dbus-daemon >/dev/null || { echo "SKIP: dbus-daemon is not installed"; exit 77; }

source scripts/e2e_checks.sh

work=$(mktemp -d /tmp/ns-mate-e2e.XXXXXX)
chmod 755 "$work"
bash demo/setup.sh "$build" "$work" art >/dev/null 2>&1
hacks=/usr/libexec/xscreensaver
[ -d "$hacks" ] || { echo "SKIP: no $hacks to mount over"; exit 77; }
mkdir -p "$work/libexec" && cp "$build/src/nocturnesaver" "$work/libexec/"
cp "$work/saver/NOCTURNESAVER.INI" "$work/libexec/"
# The package's theme, as installed, but running this build.
chmod -R a+rX,go-w "$work"
home=$work/home
themes=$home/.local/share/applications/screensavers
mkdir -p "$themes"
cp desktop/nocturnesaver-theme.desktop "$themes/nocturnesaver.desktop"
chown -R 65534:65534 "$home"
shots=${NS_E2E_SHOTS:-$work/shots}
mkdir -p "$shots"

source scripts/xvfb.sh
start_private_display 77
bus_pid=
daemon_pid=
cleanup() {
  [ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null
  pkill -KILL -u 65534 -f "$work|$hacks/nocturnesaver" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A session bus of the user's own, as a desktop session has.
bus=$(setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" PATH=/usr/bin:/bin \
  dbus-daemon --session --fork --print-address=1 --print-pid=1 --address="unix:path=$home/bus")
bus_address=$(head -1 <<<"$bus")
bus_pid=$(sed -n 2p <<<"$bus")
as_user() {
  setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
    DBUS_SESSION_BUS_ADDRESS="$bus_address" XDG_CURRENT_DESKTOP=MATE \
    ASAN_OPTIONS=detect_leaks=0 "$@"
}
saver_pids() { pgrep -u 65534 -f "$hacks/nocturnesaver --root"; }
no_saver() { ! saver_pids; }
shot() { "$build/demo/screenshot" "$shots/$1.png"; }
not_black() { "$build/demo/first_picture" "$(date +%s%N)" 15000 >/dev/null; }

# The theme chosen as the one to run, the lock off, as the preferences dialog would.
as_user gsettings set org.mate.screensaver mode single
as_user gsettings set org.mate.screensaver themes "['screensavers-nocturnesaver']"
as_user gsettings set org.mate.screensaver lock-enabled false
check "the settings are stored" \
  bash -c "[ \"\$(setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME='$home' DBUS_SESSION_BUS_ADDRESS='$bus_address' gsettings get org.mate.screensaver themes)\" = \"['screensavers-nocturnesaver']\" ]"

# The daemon in a mount namespace of its own, in which our folder is the hack folder.
unshare -m --propagation private sh -c "mount --bind '$work/libexec' $hacks && exec \"\$0\" \"\$@\"" \
  setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
  DBUS_SESSION_BUS_ADDRESS="$bus_address" XDG_CURRENT_DESKTOP=MATE ASAN_OPTIONS=detect_leaks=0 \
  mate-screensaver --no-daemon --debug >"$work/daemon.log" 2>&1 &
daemon_pid=$!
check "the daemon answers" wait_for 600 as_user mate-screensaver-command --query

as_user mate-screensaver-command --activate >/dev/null
check "activating starts the saver" wait_for 150 saver_pids
pid=$(saver_pids | head -1)
check "with XSCREENSAVER_WINDOW set" grep -qz '^XSCREENSAVER_WINDOW=' "/proc/$pid/environ"
check "the screen shows art (not black)" not_black
shot mate-1; sleep 3; shot mate-2
check "the screen changes" bash -c "! cmp -s '$shots/mate-1.png' '$shots/mate-2.png'"
as_user mate-screensaver-command --deactivate >/dev/null
check "deactivating ends the saver" wait_for 100 no_saver
check "no process is left" eval "! pgrep -u 65534 -f '$hacks/nocturnesaver|/usr/games/mame'"

if ((failures)); then echo "--- daemon log"; tail -30 "$work/daemon.log"; fi
exit $((failures ? 1 : 0))
