#!/usr/bin/env bash
# Generate ID and the off-line queue against the loopback authority, the
# operator's certificate on a SoftHSM2 test token.
# usage: issue_commands_test.sh TOOL PEERS_DIR
set -u
tool=$1
peers=$2
export TESSALY_PIN=1234
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/workstation.sh"
test_workstation issue-test
with_test_tokens
t settings set PKCS11 module "$module"
holder=$(t token list | grep -B1 '^label=RA Representante$' | sed -n 's/^serial=//p')
t store init >/dev/null
source "$(dirname "$0")/dossier.sh"
new_dossier() { new_complete_dossier; }
state() { t dossier show "$1" | sed -n 's/^titular.estado_expediente=//p' | cut -c1-2; }
: > "$home/OidsLess_AA.cfg"

cat > "$home/script.json" <<JSON
{"routes": {"/ra/registryrequest": {"verify": "$home/ca.pem"},
            "/refuse/registryrequest": {"verify": "$home/ca.pem", "class": "authorization"},
            "/known/registryrequest": {"verify": "$home/ca.pem", "class": "localizator"},
            "/user/registryrequest": {"verify": "$home/ca.pem", "class": "user"},
            "/mailer": {"body": "<OK/>"},
            "/es/ServiciosWeb/WSfact2016/process.php": {"body": "OK"}}}
JSON
source "$(dirname "$0")/authority.sh"
start_authority "$home" "$peers" || exit 1
point_at_authority t

# On line: accepted, the dossier issued, the secured copy kept, the mail and billing posted.
code=$(new_dossier)
out=$(t issue "$code" --serial "$serial" --print-to "$home/printed"); status=$?
check "online issue" "0 locator=$code-7 result=sent" "$status $(grep -E '^(locator|result)=' <<<"$out" | tr '\n' ' ' | sed 's/ $//')"
check "dossier issued" "00" "$(state "$code")"
check "secured copy" "$home/SeguridadPeticion/pkcs_$code-7.zip" "$(sed -n 's/^secured=//p' <<<"$out")"
check "the authority recorded the package" "1" "$(grep -c '"path": "/ra/registryrequest"' "$home/record.jsonl")"
mail=$(grep '"path": "/mailer"' "$home/record.jsonl" | grep 'destino=ana@example.es')
check "password mail to the subscriber" "1" "$(grep -c . <<<"$mail")"
digits=$(t dossier show "$code" | sed -n 's/^titular.C944=\*\*\*\*//p')
check "the mail carries the second half of the password" "1" \
  "$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.stdin.read()).count("<b>" + sys.argv[1] + "</b>"))' "$digits" <<<"$mail")"
check "billing post" "1" "$(grep -c 'WSfact2016' "$home/record.jsonl")"
check "masked password kept" "****" "$(t dossier show "$code" | sed -n 's/^titular.C944=//p' | cut -c1-4)"
check "form, contract and letter printed" "carta.pdf contrato.pdf formulario.pdf" "$(ls "$home/printed" | tr '\n' ' ' | sed 's/ $//')"
check "the letter's user is the request locator" "Usuario $code-7" \
  "$(pdftotext -layout "$home/printed/carta.pdf" - | grep -o "Usuario *$code-7" | tr -s ' ')"
check "printed lines after the result" "$home/printed/formulario.pdf" "$(grep '^printed=' <<<"$out" | head -n 1 | cut -d= -f2)"
check "each printed file is a PDF" "%PDF %PDF %PDF" "$(for f in "$home"/printed/*.pdf; do head -c 4 "$f"; echo; done | tr '\n' ' ' | sed 's/ $//')"
check "nothing queued" "" "$(t pending list)"

# The tool issues only what the window would: an incomplete dossier is told why, and nothing is sent.
incomplete=$(t dossier new --ar 7 --type AA Nombre=Ana iso=es | sed -n 's/^Codigo=//p')
out=$(t issue "$incomplete" --serial "$serial" 2>&1); status=$?
check "an incomplete dossier is not issued" "1 Antes de Generar ID debe corregir los siguientes apartados:" \
  "$status $(head -n 1 <<<"$out" | tr -d '\r')"
check "nothing of it reached the authority" "0" "$(grep -c "${incomplete}-7_pkcs.sig" "$home/record.jsonl")"

# A REA dossier carries the number of documents scanned for it, signed.
code_rea=$(new_dossier)
t dossier set "$code_rea" --ar 7 perfiles.REAPRE=1 >/dev/null
check "a profile is set like a field" "0" "$?"
printf '[REA]\nNDIGITALIZACIONES_%s=3\n' "$code_rea" > "$home/tessaly-tool_rea.ini"
t issue "$code_rea" --serial "$serial" >/dev/null 2>&1
entry() { python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); n = [e for e in z.namelist() if e.startswith("REF_REA_")]; print(n[0]) if len(sys.argv) < 3 else sys.stdout.buffer.write(z.read(sys.argv[2]))' "$@"; }
rea=$(entry "$home/SeguridadPeticion/pkcs_$code_rea-7.zip")
check "REA: the scanned-documents entry" "1" "$(grep -c '_IMG[0-9]*.slc$' <<<"$rea")"
check "REA: its signed count" "NDIGITALIZADOS=3" \
  "$(entry "$home/SeguridadPeticion/pkcs_$code_rea-7.zip" "$rea" | openssl cms -verify -inform DER -noverify 2>/dev/null | tr -d '\r')"

# Refused by the authority: cancelled with code 2, the dossier unchanged.
code2=$(new_dossier)
t settings set sendid host "$base/refuse/registryrequest"
out=$(t issue "$code2" --serial "$serial" 2>/dev/null); status=$?
check "refused: cancel code 2" "1 result=cancelled code=2" "$status $(sed -n 2p <<<"$out")"
check "refused: the authority's words" \
  "message=El certificado se reconoce pero el registrador no tiene permisos para publicar XMLs." "$(sed -n 3p <<<"$out")"
check "refused: dossier still pending" "10" "$(state "$code2")"

# Off line: queued whole; published later with the operator's second signature.
out=$(t issue "$code2" --serial "$serial" --offline); status=$?
check "offline issue" "0 result=queued" "$status $(sed -n 2p <<<"$out")"
check "pending list" "$code2-7" "$(t pending list)"
check "queued dossier still pending" "10" "$(state "$code2")"
check "no stray files in the queue" "pkcs_$code2-7.zip" "$(ls -A "$home/pendientes")"
cp "$home/pendientes/pkcs_$code2-7.zip" "$home/queued-copy.zip"
t settings set sendid host "$base/user/registryrequest"
out=$(t pending publish --serial "$serial" 2>/dev/null); status=$?
check "refused for its user: error, package kept" "1 errors=1 pkcs_$code2-7.zip" \
  "$status $(tail -n 1 <<<"$out") $(ls "$home/pendientes")"
t settings set sendid host "$base/ra/registryrequest"
out=$(t pending publish --serial "$serial"); status=$?
check "published" "0 published=$code2-7 errors=0" "$status $(tr '\n' ' ' <<<"$out" | sed 's/ $//')"
check "queue empty after publication" "" "$(ls -A "$home/pendientes")"
check "published dossier issued" "00" "$(state "$code2")"
grep '"path": "/ra/registryrequest"' "$home/record.jsonl" | tail -n 1 > "$home/last.json"
python3 - "$home/last.json" "$home/published" <<'PY'
import io, json, sys, zipfile
record = json.loads(open(sys.argv[1]).read())
body = record["body"].encode("latin-1")
start = body.find(b"PK\x03\x04")
with zipfile.ZipFile(io.BytesIO(body[start:])) as z:
    z.extractall(sys.argv[2])
PY
request=$(ls "$home/published"/*_pkcs.sig 2>/dev/null | head -n 1)
signers=$(openssl cms -cmsout -print -inform DER -in "$request" 2>/dev/null | grep -c 'd.issuerAndSerialNumber:')
check "published request carries two signatures" "2" "$signers"
check "openssl verifies both" "0" \
  "$(openssl cms -verify -inform DER -in "$request" -CAfile "$home/ca.pem" -binary -out /dev/null 2>/dev/null; echo $?)"

# A request the authority already holds (accepted before its dossier could be
# marked) answers "localizator": its dossier is recorded as sent.
code4=$(new_dossier)
t issue "$code4" --serial "$serial" --offline >/dev/null
t settings set sendid host "$base/known/registryrequest"
out=$(t pending publish --serial "$serial"); status=$?
check "known request recorded as sent" "0 published=$code4-7 errors=0 00" \
  "$status $(tr '\n' ' ' <<<"$out" | sed 's/ $//') $(state "$code4")"
t settings set sendid host "$base/ra/registryrequest"

# A package filed under another request's name is refused: no dossier is marked for it.
cp "$home/queued-copy.zip" "$home/pendientes/pkcs_$code4-7.zip"
out=$(t pending publish --serial "$serial" 2>/dev/null); status=$?
check "a package under another name is refused with its reason" \
  "1 error=$code4-7 el paquete es de la petición $code2-7, no de $code4-7" "$status $(head -n 1 <<<"$out")"
t pending delete "$code4-7"

# Queue safety: a package with an entry that climbs out of the folder is refused, nothing written outside.
python3 - "$home/queued-copy.zip" "$home/pendientes/pkcs_$code2-9.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as source, zipfile.ZipFile(sys.argv[2], "w") as slip:
    for info in source.infolist():
        slip.writestr(info.filename, source.read(info.filename))
    slip.writestr("../../escaped.txt", b"outside")
PY
out=$(t pending publish --serial "$serial" 2>/dev/null); status=$?
check "zip-slip package refused" "1 errors=1" "$status $(tail -n 1 <<<"$out")"
check "nothing escaped" "0" "$(find /tmp "${TMPDIR:-/tmp}" "$home" -maxdepth 3 -name escaped.txt 2>/dev/null | wc -l)"
check "refused package stays queued" "$code2-9" "$(t pending list)"
t pending delete "$code2-9"; check "pending delete" "0 " "$? $(t pending list)"
t pending delete "$code2-9" 2>/dev/null; check "delete of an unknown package" "1" "$?"

# The device copy: the client copy and the signed contract on the drive.
code3=$(new_dossier)
mkdir -p "$home/usb"
t issue "$code3" --serial "$serial" --device-serial "NOEXISTE-1" >/dev/null 2>&1
check "the serial of a token that is not there is refused" "1 10" "$? $(state "$code3")"
out=$(t issue "$code3" --serial "$serial" --device-serial "$holder" --drive "$home/usb"); status=$?
check "issue with a drive" "0 copied=yes" "$status $(grep '^copied=' <<<"$out")"
check "client files on the drive" "$code3-7.sig $code3-7_contrato.slc" \
  "$(ls "$home/usb/Halvard/CA/data/4Activate/data" | sort | tr '\n' ' ' | sed 's/ $//')"

TESSALY_PIN=0000 t issue "$(new_dossier)" --serial "$serial" >/dev/null 2>&1
check "wrong PIN issues nothing" "1" "$?"
summary
