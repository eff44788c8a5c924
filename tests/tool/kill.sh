# Kills the tool's own process at random moments. Needs $tool and $home.
# kill_tool_after MAX_MS ARGS...: starts "$tool --home $home ARGS" in the
# background with no shell between (so $! is the tool itself), sends SIGKILL
# after a random part of MAX_MS milliseconds and counts in $landed the kills
# that ended a running tool (wait answers 137 for those). The tool's standard
# output goes to $kill_output (none by default).
landed=0
kill_tool_after() {
  local max_ms=$1
  shift
  "$tool" --home "$home" "$@" >"${kill_output:-/dev/null}" 2>/dev/null &
  local pid=$!
  local ms=$((RANDOM % max_ms))
  sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  local status=$?
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the tool ($pid) survived its kill"
    exit 1
  fi
  [ "$status" -eq 137 ] && landed=$((landed + 1))
  return 0
}

# At least one kill of the run ended a running tool.
check_kills_landed() {
  check "the kills landed on a running tool" "yes" "$([ "$landed" -gt 0 ] && echo yes || echo "no ($landed)")"
}
