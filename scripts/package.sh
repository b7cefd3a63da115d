#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what it installs: the
# program where xscreensaver finds its hacks, the link on the PATH, the
# hack's description, the settings desktop entry, the icon and the man page.
# Also checks that `cmake --install` lays out the same files.
# Usage: scripts/package.sh   -> build-pkg/nocturnesaver_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=build-pkg
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNS_TESTS=OFF -DNS_BENCH=OFF >/dev/null
ninja -C "$build" nocturnesaver
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/nocturnesaver_*.deb | head -1)

expected=(
  ./usr/libexec/xscreensaver/nocturnesaver
  ./usr/bin/nocturnesaver
  ./usr/share/xscreensaver/config/nocturnesaver.xml
  ./usr/share/applications/nocturnesaver-settings.desktop
  ./usr/share/icons/hicolor/scalable/apps/nocturnesaver.svg
  ./usr/share/man/man6/nocturnesaver.6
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
dpkg-deb -f "$deb" Package Version Depends Recommends
((missing)) && exit 1
echo "ok: $deb"
