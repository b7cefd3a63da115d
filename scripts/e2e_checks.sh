# Sourced by the end-to-end scripts: one line per check ("ok" or "FAIL"),
# the count of failures, and polling for a condition.
failures=0
check() {  # <description> <command...>
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
wait_for() {  # <tenths of a second> <command...>
  local n=$1; shift
  for ((i = 0; i < n; i++)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
start_xscreensaver_daemon() {  # <log file>; needs as_user; sets daemon_pid
  # Now and then the daemon hangs before it takes its display (seen once in
  # 60 s on a clean machine, never on a second start): one more start then.
  local attempt
  for attempt in 1 2; do
    as_user xscreensaver -no-splash -verbose >>"$1" 2>&1 &
    daemon_pid=$!
    # Under load the daemon can take well over 10 s to answer its first command.
    wait_for 300 as_user xscreensaver-command -time && return 0
    echo "the daemon did not answer within 30 s (state $(ps -o stat=,wchan= -p "$daemon_pid" | tr -s ' ')); started again"
    kill -KILL "$daemon_pid" 2>/dev/null
  done
  return 1
}
