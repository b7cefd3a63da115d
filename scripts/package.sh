#!/usr/bin/env bash
# Builds the Debian package with CPack, hardened as Debian builds packages,
# and checks what it installs: the program where xscreensaver finds its
# hacks, the link on the PATH, the hack's settings, the MATE/Xfce theme, the
# settings desktop entry, the idle watcher's autostart entry and user unit,
# the workbench, the icon, the manual pages and the Debian documents. Also
# checks that `cmake --install` lays out the same files, that the binaries
# are stripped and hardened, and that lintian finds no error and no warning.
# Usage: scripts/package.sh   -> build-pkg/nocturnesaver_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=build-pkg
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNS_TESTS=OFF -DNS_BENCH=OFF -DNS_HARDEN=ON >/dev/null
ninja -C "$build" nocturnesaver nocturne-transitions desktop_docs
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/nocturnesaver_*.deb | head -1)

expected=(
  ./usr/libexec/xscreensaver/nocturnesaver
  ./usr/bin/nocturnesaver
  ./usr/bin/nocturne-transitions
  ./usr/share/xscreensaver/config/nocturnesaver.xml
  ./usr/share/applications/screensavers/nocturnesaver.desktop
  ./usr/share/applications/nocturnesaver-settings.desktop
  ./usr/share/nocturnesaver/nocturnesaver-idle.desktop
  ./usr/lib/systemd/user/nocturnesaver-idle.service
  ./usr/share/icons/hicolor/scalable/apps/nocturnesaver.svg
  ./usr/share/man/man6/nocturnesaver.6.gz
  ./usr/share/man/man6/nocturne-transitions.6.gz
  ./usr/share/doc/nocturnesaver/copyright
  ./usr/share/doc/nocturnesaver/changelog.gz
)
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
staged=$(mktemp -d)
trap 'rm -rf "$staged"' EXIT
DESTDIR=$staged cmake --install "$build" --prefix /usr >/dev/null
missing=0
for f in "${expected[@]}"; do
  grep -qx "$f" <<<"$listing" || { echo "missing in $deb: $f"; missing=1; }
  [ -e "$staged/${f#./}" ] || { echo "missing after cmake --install: $f"; missing=1; }
done
[ "$(readlink "$staged/usr/bin/nocturnesaver")" = ../libexec/xscreensaver/nocturnesaver ] ||
  { echo "usr/bin/nocturnesaver does not point at the hack"; missing=1; }
grep -q '<command arg="--root"/>' "$staged/usr/share/xscreensaver/config/nocturnesaver.xml" ||
  { echo "the XML lacks the --root command"; missing=1; }
grep -qx 'Exec=nocturnesaver /c' "$staged/usr/share/applications/nocturnesaver-settings.desktop" ||
  { echo "the desktop entry does not open the settings"; missing=1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$staged/usr/share/applications/nocturnesaver-settings.desktop"
fi

# The packaged binaries: stripped, and hardened (PIE, RELRO bound at start, fortified calls).
unpacked=$staged/deb
dpkg-deb -x "$deb" "$unpacked"
for bin in usr/libexec/xscreensaver/nocturnesaver usr/bin/nocturne-transitions; do
  f=$unpacked/$bin
  readelf -S "$f" | grep -q '\.debug_info\|\.symtab' && { echo "$bin is not stripped"; missing=1; }
  readelf -h "$f" | grep -q 'Type:.*DYN' || { echo "$bin is not position-independent"; missing=1; }
  readelf -l "$f" | grep -q GNU_RELRO || { echo "$bin has no RELRO"; missing=1; }
  readelf -d "$f" | grep -q 'BIND_NOW\|FLAGS.*NOW' || { echo "$bin is not bound now"; missing=1; }
done
# Fortified calls show only where the compiler cannot prove a size: check the flags instead.
grep -q -- '-D_FORTIFY_SOURCE=2 -fstack-protector-strong' "$build/compile_commands.json" ||
  { echo "the package build lacks the hardening flags"; missing=1; }

dpkg-deb -f "$deb" Package Version Depends Recommends
# Every error and warning fails; informational tags are shown, not counted.
lintian --fail-on error,warning --info "$deb" || { echo "lintian: errors or warnings"; missing=1; }
((missing)) && exit 1
echo "ok: $deb"
