#!/usr/bin/env bash
# The README's table of real-clock figures: every transition run by the
# workbench on a private Xvfb through both of the saver's present paths (the
# picture control of /s, the foreign window of /p and hack mode) at 1920x1080
# and 3840x2160, in a Release build. Prints the Markdown table on standard
# output; the raw workbench lines go to $OUT (default bench-real-clock/).
# Measure on a quiet machine (here: through /work/bin/ns-quiet, if present).
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${TOOL:-build-rel/src/workbench/nocturne-transitions}
out=${OUT:-bench-real-clock}
first=${DISPLAY_FROM:-71}
mkdir -p "$out"
quiet=()
[ -x /work/bin/ns-quiet ] && quiet=(/work/bin/ns-quiet)

xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
# TABULATE_ONLY=1 only writes the table again from the lines already in $OUT.
for size in 1920x1080 3840x2160; do
  [ "${TABULATE_ONLY:-0}" = 1 ] && break
  # A private server whose screen holds the window, on the first free number.
  display=""
  for n in $(seq "$first" $((first + 40))); do
    if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then display=:$n; break; fi
  done
  Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  for path in control window; do
    DISPLAY=$display "${quiet[@]}" "$tool" --all --size "$size" --real-clock "$path" --out "$out/sheets" \
      >"$out/$size-$path.txt" 2>/dev/null
  done
  kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done

# One row per effect: per size its virtual length, the real length on each
# path (and its ratio to the virtual one), and the median / first frame's
# processor cost (program + X server) on the foreign-window path, with the
# cost of the preparation that the saver makes during the previous picture's
# hold (the first frame counts from its end).
awk '
  function field(line, name,   i, n, parts, kv) {
    n = split(line, parts, " ")
    for (i = 2; i <= n; ++i) { split(parts[i], kv, "="); if (kv[1] == name) return kv[2] }
    return ""
  }
  FNR == 1 { file++ }
  {
    name = $1; key = file
    if (!(name in seen)) { seen[name] = 1; order[++count] = name }
    # An effect may make more frames on a larger area: each size has its own virtual length.
    virtual[name, key] = field($0, "virtual_ms")
    real[name, key] = field($0, "real_ms")
    cost[name, key] = field($0, "cost_median_ms") " / " field($0, "cost_first_ms") " / " field($0, "prepare_cost_ms")
  }
  END {
    print "| Transition | 1920x1080 virtual ms | control | window | cost ms median / first / made ahead | 3840x2160 virtual ms | control | window | cost ms median / first / made ahead |"
    print "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= count; ++i) {
      n = order[i]
      printf "| %s", n
      for (k = 1; k <= 4; ++k) {
        if (k % 2 == 1) printf " | %d", virtual[n, k]
        v = virtual[n, k] > 0 ? virtual[n, k] : 1
        printf " | %d (%.1fx)", real[n, k], real[n, k] / v
        if (k % 2 == 0) printf " | %s", cost[n, k]
      }
      print " |"
    }
  }
' "$out/1920x1080-control.txt" "$out/1920x1080-window.txt" "$out/3840x2160-control.txt" "$out/3840x2160-window.txt"
