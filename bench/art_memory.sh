#!/usr/bin/env bash
# The saver's peak memory and processor share in mode 'Art', Release build, on
# a private Xvfb of the given size, with every art archive holding one huge
# picture (16384 x 2048, inside the 2^25-pixel limit) beside small ones:
# peak resident memory (VmHWM) and processor time over SECONDS.
# Usage: bench/art_memory.sh [WIDTHxHEIGHT] [seconds]   (defaults 1920x1080, 60)
# The private display is the first free one from $ART_MEMORY_DISPLAY (190);
# $ART_MEMORY_SAVER names a saver built elsewhere (an earlier commit's) instead.
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1920x1080}
seconds=${2:-60}
build=build-rel
binary=${ART_MEMORY_SAVER:-$build/src/nocturnesaver}
if [ -z "${ART_MEMORY_SAVER:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  ninja -C "$build" nocturnesaver >/dev/null
fi
work=$(mktemp -d /tmp/ns-art-memory.XXXXXX)
saver=
xvfb_pid=
cleanup() {
  if [ -n "$saver" ]; then kill "$saver" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/saver" "$work/cabinet/roms/pong"
cp "$binary" "$work/saver/nocturnesaver"
touch "$work/cabinet/mame"
python3 - "$work/cabinet" <<'PY'
import os, struct, sys, zipfile, zlib
def png(w, h, seed):
    raw = bytearray()
    row = bytes(((x * 7 + seed) & 255) for x in range(w * 3))
    for y in range(h):
        raw += b"\0" + row
    def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))
huge, small = png(16384, 2048, 1), png(320, 240, 2)
for kind in ("cabinets", "flyers", "marquees", "titles", "cpanels", "snap"):
    os.makedirs(f"{sys.argv[1]}/{kind}", exist_ok=True)
    with zipfile.ZipFile(f"{sys.argv[1]}/{kind}/{kind}.zip", "w") as z:
        z.writestr("huge.png", huge)
        z.writestr("pong.png", small)
PY
printf '%s\r\n' '[FUNCTIONRADIO]' 2 '[PATHEDIT]' "$work/cabinet/mame" | head -c -2 >"$work/saver/NOCTURNESAVER.INI"
source scripts/xvfb.sh
start_private_display "${ART_MEMORY_DISPLAY:-190}"
# Its trap would stop only the server: the saver and the folder go too.
trap cleanup EXIT
kill "$xvfb_pid"; sleep 0.5
Xvfb "$DISPLAY" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$work/saver/nocturnesaver" /s 2>/dev/null &
saver=$!
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
t0=$(ticks "$saver"); x0=$(ticks "$xvfb_pid")
sleep "$seconds"
t1=$(ticks "$saver"); x1=$(ticks "$xvfb_pid")
hz=$(getconf CLK_TCK)
peak=$(awk '/VmHWM/ {print $2}' "/proc/$saver/status")
echo "size $size over ${seconds} s: peak $((peak / 1024)) MB," \
  "saver $(( (t1 - t0) * 1000 / hz / seconds / 10 ))% of a core, X server $(( (x1 - x0) * 1000 / hz / seconds / 10 ))%"
