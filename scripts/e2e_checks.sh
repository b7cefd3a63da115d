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
