# Starts the loopback authority for a shell test: start_authority HOME PEERS
# serves HOME/script.json with the test CA made in HOME/tls, records into
# HOME/record.jsonl, and sets server_pid and base (https://127.0.0.1:PORT).
start_authority() {
  local home=$1 peers=$2
  mkdir -p "$home/tls" && bash "$peers/make_test_ca.sh" "$home/tls" >/dev/null || return 1
  python3 "$peers/authority.py" --cert "$home/tls/server.pem" --key "$home/tls/server.key" \
    --script "$home/script.json" --record "$home/record.jsonl" --until-killed < /dev/null \
    > "$home/port.txt" 2> "$home/server.log" &
  server_pid=$!
  for _ in $(seq 50); do grep -q PORT "$home/port.txt" 2>/dev/null && break; sleep 0.1; done
  base="https://127.0.0.1:$(sed -n 's/^PORT //p' "$home/port.txt")"
}

# Points a workstation at the started authority: point_at_authority COMMAND
# runs "COMMAND settings set ..." for the CA file made in $home/tls, the registry-request
# service, the mailer and the web services.
point_at_authority() {
  "$1" settings set SSL cafile "$home/tls/ca.pem"
  "$1" settings set MAILER url "$base/mailer"
  "$1" settings set SITES webservices "$base"
  "$1" settings set sendid host "$base/ra/registryrequest"
}
