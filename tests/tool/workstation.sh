# The throw-away workstation of a shell test, for the scripts that set
# $tool and $peers: test_workstation NAME makes $home (removed at exit, with
# the loopback authority of authority.sh when one was started), names it in
# extended.properties and defines t() as the tool over it.
test_workstation() {
  home=$(mktemp -d)
  server_pid=
  trap 'remove_workstation' EXIT
  printf 'extended=%s\n' "$1" > "$home/extended.properties"
  t() { "$tool" --home "$home" "$@"; }
}
remove_workstation() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$home"
}

# The SoftHSM2 test tokens in $home: SOFTHSM2_CONF, $module, and $serial of
# the operator's token.
with_test_tokens() {
  bash "$peers/make_test_tokens.sh" "$home" || exit 1
  export SOFTHSM2_CONF=$home/softhsm2.conf
  module=/usr/lib/softhsm/libsofthsm2.so
  serial=$("$tool" --home "$home" token --module "$module" list | grep -B1 '^label=RA Operador$' | sed -n 's/^serial=//p')
}
