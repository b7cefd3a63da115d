# A display is free when no running server holds its lock. A server that
# was killed leaves its lock and socket behind; Xvfb takes such a display
# over. A lock without a number yet is a server starting.
display_is_free() {
  local lock=/tmp/.X$1-lock pid
  if [ -e "$lock" ]; then
    pid=$(tr -d ' \n' <"$lock" 2>/dev/null)
    [ -n "$pid" ] && [ ! -d "/proc/$pid" ]
    return
  fi
  [ ! -e /tmp/.X11-unix/X$1 ]
}

# Sourced: starts a private Xvfb on the first free display number from $1,
# exports DISPLAY, and stops the server when the calling script exits. It
# does not reset when its last client leaves: a client that connects during a
# reset can wait for ever, and the tests come and go as clients all the time.
start_private_display() {
  local first=$1 n display=""
  for n in $(seq "$first" $((first + 40))); do
    if display_is_free "$n"; then display=:$n; break; fi
  done
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo -display "$display" >/dev/null 2>&1 || echo "Xvfb on $display did not answer within 5 s" >&2
  export DISPLAY=$display
}
