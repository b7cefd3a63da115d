#!/usr/bin/env bash
# Lays out the demo cabinet in <target>: the program with its settings file,
# an emulator folder whose executable runs the Debian MAME, the ROM-less
# games, a recorded input file and the art archives.
# Usage: demo/setup.sh <build dir> <target dir> <attract|playback|art|artattract>
set -euo pipefail
build=$1
target=$2
mode=${3:-attract}
here=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$target/saver" "$target/cabinet"
cp "$build/src/nocturnesaver" "$target/saver/nocturnesaver"
cp -r "$here/cabinet/." "$target/cabinet/"
cabinet=$(cd "$target/cabinet" && pwd)
mkdir -p "$cabinet/INP"

# A short recording for pong, made by the emulator itself, so 'Playback' has
# something to replay. Only once: recording takes some seconds.
if [ ! -s "$cabinet/INP/pong.inp" ]; then
  run_mame() { "$cabinet/mame" pong -rompath "$cabinet/roms" -input_directory "$cabinet/INP" \
      -record pong.inp -seconds_to_run 20 -video none -sound none -skip_gameinfo >/dev/null 2>&1; }
  run_mame || echo "warning: could not record INP/pong.inp" >&2
fi

# Original art for the demo games, generated here.
if [ -x "$build/demo/make_demo_art" ]; then
  "$build/demo/make_demo_art" "$cabinet" pong pongd breakout rebound
fi

case $mode in
  attract) function_radio=0 ;;
  playback) function_radio=1 ;;
  art) function_radio=2 ;;
  artattract) function_radio=3 ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

# The settings file as the program writes it: key lines in order, CR LF
# between lines and none after the last.
printf '%s\r\n' '[FILTERRADIO]' 0 '[FUNCTIONRADIO]' "$function_radio" '[LOADINGCHECK]' J \
  '[PATHEDIT]' "$cabinet/mame" '[RIZAVIRCHECKBOX]' J '[SOUNDCHECK]' N '[SWITCHEDIT]' 1 \
  | head -c -2 > "$target/saver/NOCTURNESAVER.INI"
