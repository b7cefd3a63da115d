#!/usr/bin/env bash
# Games in the daemon's window on a nested X server against the emulator's own
# full-screen window, side by side on a private 1024 x 768 Xvfb, Release
# build, mode 'Attract' with pong: from the saver's exec to the first game
# frame on the screen, processor time of saver + emulator + nested server over
# SECONDS (default 60) of play, and the emulator's own average speed. The
# direct run hides Xephyr in a private mount namespace, as on a machine
# without it. As root.
# Usage: scripts/nested_vs_direct.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-rel
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" nocturnesaver >/dev/null
work=$(mktemp -d /tmp/ns-nested.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/saver" "$work/cabinet/roms/pong"
cp "$build/src/nocturnesaver" "$work/saver/"
printf '#!/bin/sh\nexec /usr/games/mame "$@"\n' >"$work/cabinet/mame"
chmod +x "$work/cabinet/mame"
printf '%s\r\n' '[FUNCTIONRADIO]' 0 '[LOADINGCHECK]' J '[PATHEDIT]' "$work/cabinet/mame" '[SWITCHEDIT]' 5 |
  head -c -2 >"$work/saver/NOCTURNESAVER.INI"
printf 'lock:\t\tFalse\n' >"$work/.xscreensaver"
source scripts/xvfb.sh
start_private_display 150
touch "$work/no-xephyr"  # not executable: what the direct run sees instead of Xephyr

python3 - "$work" "$seconds" <<'PY'
import ctypes, os, subprocess, sys, time
work, seconds = sys.argv[1], int(sys.argv[2])
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
d = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(d)
tick = os.sysconf("SC_CLK_TCK")

def lit():  # white pixels of pong's playfield in a band across the screen's middle
    img = x11.XGetImage(d, root, 0, 352, 1024, 64, 0xFFFFFFFF, 2)  # ZPixmap; a small band, not freed
    if not img: return False
    # XImage: the data pointer at offset 16 on x86_64; 32 bits a pixel, rows of 1024
    data = ctypes.cast(ctypes.c_void_p.from_address(img + 16).value, ctypes.POINTER(ctypes.c_uint32))
    hits = sum(1 for i in range(0, 1024 * 64, 3) if data[i] & 0xFFFFFF > 0xA0A0A0)
    return hits > 5

def family(pid):
    kids = {pid}
    grew = True
    while grew:
        grew = False
        for p in os.listdir("/proc"):
            if not p.isdigit() or int(p) in kids: continue
            try: ppid = int(open(f"/proc/{p}/stat").read().rsplit(")", 1)[1].split()[1])
            except Exception: continue
            if ppid in kids: kids.add(int(p)); grew = True
    return kids

def cpu(pids):
    total = 0
    for p in pids:
        try: f = open(f"/proc/{p}/stat").read().rsplit(")", 1)[1].split()
        except Exception: continue
        total += int(f[11]) + int(f[12])
    return total / tick

def xserver_cpu():
    for p in os.listdir("/proc"):
        if p.isdigit():
            try:
                if open(f"/proc/{p}/cmdline").read().startswith("Xvfb\0" + os.environ["DISPLAY"]): return cpu([int(p)])
            except Exception: pass
    return 0.0

print(f"mode     first-frame-ms  cpu-s-saver+mame+xephyr  cpu-s-xvfb  per-minute-s  mame-average-speed")
for mode in ("direct", "nested"):
    win = x11.XCreateSimpleWindow(d, root, 0, 0, 1024, 768, 0, 0, 0)
    x11.XMapWindow(d, win); x11.XSync(d, 0)
    env = dict(os.environ, HOME=work)
    cmd = [f"{work}/saver/nocturnesaver", "--window-id", str(win)]
    if mode == "direct":
        cmd = ["unshare", "-m", "sh", "-c", f"mount --bind {work}/no-xephyr /usr/bin/Xephyr && exec \"$@\"", "sh"] + cmd
    err = open(f"{work}/{mode}.err", "w")
    start = time.monotonic()
    saver = subprocess.Popen(cmd, env=env, stderr=err, stdout=subprocess.DEVNULL)
    first = None
    while time.monotonic() - start < 30:
        if lit(): first = (time.monotonic() - start) * 1000; break
        time.sleep(0.05)
    pids = family(saver.pid)
    c0, x0 = cpu(pids), xserver_cpu()
    time.sleep(seconds)
    pids |= family(saver.pid)
    c1, x1 = cpu(pids), xserver_cpu()
    saver.terminate(); saver.wait(15)
    err.close()
    speed = "?"
    for line in open(f"{work}/{mode}.err"):
        if "Average speed" in line: speed = line.split(":", 1)[1].strip()
    used = c1 - c0
    print(f"{mode:8} {first and round(first) or 'none':<15} {used:<24.2f} {x1 - x0:<11.2f} {used * 60 / seconds:<13.2f} {speed}")
    x11.XDestroyWindow(d, win); x11.XSync(d, 0)
PY
