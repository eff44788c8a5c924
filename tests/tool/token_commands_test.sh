#!/usr/bin/env bash
# The token commands as outside checks call them, on SoftHSM2 test tokens.
# usage: token_commands_test.sh TOOL PEERS_DIR
set -u
tool=$1
peers=$2
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/workstation.sh"
test_workstation token-test
with_test_tokens
t() { "$tool" --home "$home" token --module "$module" "$@"; }

listing=$(t list)
check "three tokens" "3" "$(grep -c '^serial=' <<<"$listing")"
check "main certificate" "main=ra" "$(grep -A5 '^serial='"$serial"'$' <<<"$listing" | grep '^main=')"
check "certificate line" "cert=ra MARIA NUÑEZ IBAÑEZ - 12345678Z" "$(grep -A5 '^serial='"$serial"'$' <<<"$listing" | grep '^cert=ra')"

ra=$(t ra --serial "$serial")
check "RA number" "AR=7" "$(grep '^AR=' <<<"$ra")"
check "locator as written" "Localizador=007" "$(grep '^Localizador=' <<<"$ra")"
check "name" "Nombre=María" "$(grep '^Nombre=' <<<"$ra")"
check "e-mail" "EMail=operador.ra@ejemplo.es" "$(grep '^EMail=' <<<"$ra")"

TESSALY_PIN=1234 t check-pin --serial "$serial" >/dev/null; check "good PIN" "0" "$?"
err=$(TESSALY_PIN=0000 t check-pin --serial "$serial" 2>&1 >/dev/null); status=$?
check "wrong PIN" "1" "$status"
check "wrong PIN message" "tessaly-tool: Password incorrecto." "$err"
echo 1234 | t check-pin --serial "$serial" >/dev/null; check "PIN from standard input" "0" "$?"

printf '<solicitud>firmada 4711</solicitud>' > "$home/doc.xml"
check "sign answers the destination" "$home/doc.p7s" "$(TESSALY_PIN=1234 t sign --serial "$serial" "$home/doc.xml" "$home/doc.p7s")"
check "openssl accepts the signature" "<solicitud>firmada 4711</solicitud>" \
  "$(openssl cms -verify -inform DER -in "$home/doc.p7s" -CAfile "$home/ca.pem" -binary 2>/dev/null)"
python3 - "$home/doc.p7s" <<'PY'
import sys
p = sys.argv[1]
data = bytearray(open(p, 'rb').read())
i = data.find(b'4711')
data[i] = ord('5')
open(p, 'wb').write(data)
PY
openssl cms -verify -inform DER -in "$home/doc.p7s" -CAfile "$home/ca.pem" -binary >/dev/null 2>&1
check "openssl refuses a changed document" "4" "$?"

summary
