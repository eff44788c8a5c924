#!/usr/bin/env bash
# Times the desktop program's start on a store of DOSSIERS (100,000 by default), under
# Xvfb, with a SoftHSM2 token and a server test against the loopback
# authority: settings and server test up to the log-in, then the store and the
# window from the log-in to the first shown window (the certificate and PIN
# dialogs are not counted), from the program's own trace; and its resident
# memory with the window open.
# usage: bench/start_timing.sh [BUILD_DIR] [DOSSIERS] (a release build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
dossiers=${2:-100000}
tool=$build/src/tool/tessaly-tool
home=$(mktemp -d)
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$home"; }
trap cleanup EXIT
password=clave-de-medida
t() { "$tool" --home "$home" "$@"; }

cp "$root/data/workstation/extended.properties" "$home/"
t config encipher "$root/data/URLManager.xml" "$home/URLManager.xml" >/dev/null
t settings set others country es
t settings set DB password "$password"
mkdir -p "$home/tokens" && bash "$root/tests/peers/make_test_tokens.sh" "$home/tokens" >/dev/null
export SOFTHSM2_CONF=$home/tokens/softhsm2.conf
t settings set PKCS11 module /usr/lib/softhsm/libsofthsm2.so
store=$(t store init)
source "$root/bench/fill_big_store.sh"
fill_big_store "$store" "$password" "$dossiers"

echo '{"routes": {"/": {"body": "ok"}}}' > "$home/script.json"
source "$root/tests/tool/authority.sh"
start_authority "$home" "$root/tests/peers"
t settings set SSL cafile "$home/tls/ca.pem"
echo "$base/" > "$home/ListUrlToCheck.cfg"
# Off line: the web services of the installation are not on the loopback
# authority, and a name that does not resolve would time the resolver, not the start.
t settings set "" WithoutConexion 1

for run in 1 2 3; do
  rm -f "$home/tessaly_logger.txt"
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
    '$build/src/app/tessaly' --home '$home' /log & pid=\$!
    sleep 4; xdotool key Return; sleep 1; xdotool type 1234; xdotool key Return; sleep 4
    echo \"  resident: \$(( \$(awk '{print \$2}' /proc/\$pid/statm) * $(getconf PAGESIZE) / 1048576 )) MB\"
    kill \$pid" 2>/dev/null
  echo "run $run:"
  grep -o 'start: .* ms.*' "$home/tessaly_logger.txt" | sed 's/^/  /'
done
