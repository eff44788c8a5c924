#!/usr/bin/env bash
# The authority's notices: once per period at start, any past day on demand, never outside the notice folder.
# usage: notice_commands_test.sh TOOL PEERS_DIR DATA_DIR
set -u
tool=$1
peers=$2
data=$3
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/workstation.sh"
source "$(dirname "$0")/authority.sh"
test_workstation notice-test
index='<avisos><aviso><inicio>20261201</inicio><final>20261210</final><page>aviso1.html</page></aviso><aviso><inicio>20261211</inicio><final>20261220</final><page>aviso2.html</page></aviso><aviso><inicio>20261221</inicio><final>20261222</final><page>../x.html</page></aviso><aviso><inicio>20261223</inicio><final>20261224</final><page>https://127.0.0.1:1/y.html</page></aviso></avisos>'
python3 - "$home/script.json" "$index" <<'PY'
import json, sys
routes = {"/avisos/aviso_arm.xml": {"body": sys.argv[2], "content_type": "text/xml"},
          "/avisos/aviso1.html": {"body": "<html><body>Primer aviso</body></html>", "content_type": "text/html"},
          "/avisos/aviso2.html": {"body": "<html><body>Segundo aviso</body></html>", "content_type": "text/html"}}
json.dump({"routes": routes}, open(sys.argv[1], "w"))
PY
start_authority "$home" "$peers" || exit 1
sed "s|https://[a-z]*\.velorac\.example|$base|g" "$data/URLManager.xml" > "$home/URLManager-plain.xml"
t config encipher "$home/URLManager-plain.xml" "$home/URLManager.xml" >/dev/null
t settings set SSL cafile "$home/tls/ca.pem"

check "the first start of the period shows its notice" "page=aviso1.html
title=Tessaly  Aviso del 03/12/2026" "$(t notice check --today 20261203)"
check "the last look is written as a date" "03/12/2026" "$(t settings get NEWS LASTDATE)"
check "a second start that day shows nothing" "" "$(t notice check --today 20261203)"
check "nor on another day of the same period" "" "$(t notice check --today 20261205)"
check "a new period shows its notice" "page=aviso2.html" "$(t notice check --today 20261211 | head -n 1)"
t settings set NEWS LASTDATE 20261212
check "the last look of older files is read too" "" "$(t notice check --today 20261213)"
check "on demand, a notice already seen" "page=aviso1.html" "$(t notice show 20261202 --html "$home/aviso.html" | head -n 1)"
check "its page" "<html><body>Primer aviso</body></html>" "$(cat "$home/aviso.html")"
check "a day without notice" "tessaly-tool: No existen avisos para el 30/11/2026" "$(t notice show 20261130 2>&1)"
t notice show 20261221 >/dev/null 2>&1; check "a page outside the folder is refused" "1" "$?"
t notice show 20261223 >/dev/null 2>&1; check "an address for a page is refused" "1" "$?"
check "neither was asked for" "0" "$(grep -c 'x.html\|y.html' "$home/record.jsonl")"

t settings set NEWS LASTDATE 10/12/2026
kill "$server_pid"; wait "$server_pid" 2>/dev/null; server_pid=
check "an unreachable index is silent" "" "$(t notice check --today 20261214 2>&1)"
check "and keeps the last look" "10/12/2026" "$(t settings get NEWS LASTDATE)"

summary
