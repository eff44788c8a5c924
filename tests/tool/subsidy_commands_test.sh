#!/usr/bin/env bash
# The subsidy application as outside checks call it: the answers, the data
# check, the information file as openssl deciphers it, the forms signed on a
# SoftHSM2 token and the upload to the loopback authority.
# usage: subsidy_commands_test.sh TOOL PEERS_DIR
set -u
tool=$1
peers=$2
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/workstation.sh"
test_workstation subsidy-test
with_test_tokens
t settings set PKCS11 module "$module"
t store init >/dev/null
sql() { printf "PRAGMA key='quorbelmintaxes';\n.headers off\n%s\n" "$1" | sqlcipher "$home/DB/flashP.tdb" | grep -v '^ok$'; }
# The plain text of an information file, deciphered by openssl: AES-128-OFB, key MD5(salt + pass phrase).
decipher() {
  local salt iv key
  salt=$(head -c 8 "$1" | xxd -p)
  iv=$(tail -c +9 "$1" | head -c 16 | xxd -p)
  key=$( (head -c 8 "$1"; printf 'Lm4#Wz8e%%Kq+\xe4') | openssl dgst -md5 -r | cut -c1-32)
  tail -c +25 "$1" | openssl enc -d -aes-128-ofb -K "$key" -iv "$iv"
}

code=$(t dossier new --ar 7 --type AB "CommonName=PÉREZ & HIJOS SL" NIFtitular=B12345674 email=info@perez.es \
  NIFresponsable=12345678Z Nombre=José Apellido1=Pérez Apellido2=Gil "DirFiscal=Calle Mayor 1" Poblacion=Cádiz \
  Provincia=Cádiz CP=11001 | sed -n 's/^Codigo=//p')
message=$(t subsidy check "$code" 2>&1); status=$?
check "a missing telephone is named" "1 Introduzca el valor de Teléfono" "$status $message"
t dossier set "$code" --ar 7 Telefono1=956000000
check "the data complete" "0" "$(t subsidy check "$code" >/dev/null 2>&1; echo $?)"

# Aid rows 1 and 3 only, stored twice: keys 4 to 15, 17 to 20 and 25 to 28, once each.
answers=(4=12 5=7486 6=250000 7=90000 8=SI 9=NO 10=6 11=4 12=SI 13=11001 14=1200 15=30
  17=Junta 18=Formación 19=1000 20=S 25=Ayuntamiento 26=Obras 27=500 28=P)
t subsidy answers "$code" "${answers[@]}" >/dev/null
t subsidy answers "$code" "${answers[@]}" >/dev/null
check "the stored keys, once each" "4 5 6 7 8 9 10 11 12 13 14 15 17 18 19 20 25 26 27 28" \
  "$(sql "SELECT idKEY FROM subvencion2007 WHERE id = $code ORDER BY idKEY;" | tr '\n' ' ' | sed 's/ $//')"
t subsidy answers "$code" 16=x >/dev/null 2>&1
check "a key the subsidy does not know is refused" "1" "$?"

out=$(t subsidy generate "$code" --serial "$serial"); status=$?
zip=$(sed -n 's/^zip=//p' <<<"$out")
check "unsigned: made, not sent" "0 result=not-sent" "$status $(grep '^result=' <<<"$out")"
check "unsigned: the package holds the information file only" "subvencion_$code-7.xmlc" \
  "$(python3 -c 'import sys, zipfile; print(" ".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")"
check "owner-only folder and files" "700 600 600 600" \
  "$(stat -c %a "$home/pdfsubvencion" "$zip" "$(sed -n 's/^xmlc=//p' <<<"$out")" "$(sed -n 's/^pdf=//p' <<<"$out")" | tr '\n' ' ' | sed 's/ $//')"
decipher "$(sed -n 's/^xmlc=//p' <<<"$out")" > "$home/info.xml"
check "line 1 and CR LF" '<?xml version="1.0" encoding="ISO-8859-1"?>\r' "$(head -n 1 "$home/info.xml" | sed 's/\r$/\\r/')"
check "the company name escaped, in Latin-1" '<element id="CommonName">PÉREZ &amp; HIJOS SL</element>' \
  "$(iconv -f ISO-8859-1 -t UTF-8 "$home/info.xml" | tr -d '\r' | grep 'id="CommonName"')"
check "question 29" '<element id="question_29">346</element>' "$(tr -d '\r' < "$home/info.xml" | grep 'question_29')"
check "the fixed project text, as the service knows it" "1" "$(iconv -f ISO-8859-1 -t UTF-8 "$home/info.xml" | grep -c 'ahorro de constes')"
check "sixteen minimis items after the declaration" "1 16" \
  "$(grep -c 'minimis_otrasubvencion">1<' "$home/info.xml") $(grep -c 'id="minimis_[0-3]_[0-3]"' "$home/info.xml")"
check "aid 2 empty, aid 3 filled" '<element id="minimis_1_0"></element> <element id="minimis_2_0">Ayuntamiento</element>' \
  "$(tr -d '\r' < "$home/info.xml" | grep -E 'minimis_(1|2)_0' | tr '\n' ' ' | sed 's/ $//')"
check "the tool's plain XML is the file's" "$(iconv -f ISO-8859-1 -t UTF-8 "$home/info.xml")" \
  "$(t subsidy xml "$code" --serial "$serial")"
check "the forms carry the answers" "1 1" \
  "$(pdftotext "$(sed -n 's/^pdf=//p' <<<"$out")" - | grep -c '^7486$') $(pdftotext "$(sed -n 's/^minimis=//p' <<<"$out")" - | grep -c '^Ayuntamiento$')"

# Signed: both forms, verified by pdfsig against the test CA; the package in the Part's order.
out=$(TESSALY_PIN=1234 t subsidy generate "$code" --serial "$serial" --sign); status=$?
check "signed: both forms" "0 2" "$status $(grep -c '^signed=' <<<"$out")"
check "signed: the package's order" "entry=subvencion_$code-7_signed.pdf
entry=subvencion_$code-7_minimis_signed.pdf
entry=subvencion_$code-7.xmlc" "$(grep '^entry=' <<<"$out")"
mkdir "$home/nss" && certutil -N -d "sql:$home/nss" --empty-password && \
  certutil -A -d "sql:$home/nss" -n tessaly-test-ca -t "CT,C,C" -i "$home/ca.pem"
for form in $(sed -n 's/^signed=//p' <<<"$out"); do
  check "pdfsig: $(basename "$form") valid" "1" \
    "$(pdfsig -nssdir "sql:$home/nss" "$form" | grep -c 'Signature Validation: Signature is Valid.')"
done
TESSALY_PIN=0000 t subsidy generate "$code" --serial "$serial" --sign >/dev/null 2>&1
check "a wrong PIN signs nothing" "1" "$?"

# Sent to the loopback authority: the POST to the subsidy service carries the package.
cat > "$home/script.json" <<JSON
{"routes": {"/subvencion2007/processARRequest.do": [{"body": "<OK/>"}, {"body": "<RESPUESTA error=\"generic\"/>"},
            {"body": "<RESPUESTA error=\"xml\"/>"}]}}
JSON
source "$(dirname "$0")/authority.sh"
start_authority "$home" "$peers" || exit 1
t settings set SSL cafile "$home/tls/ca.pem"
t settings set SITES database "$base"
out=$(TESSALY_PIN=1234 t subsidy generate "$code" --serial "$serial" --sign --send 2>/dev/null); status=$?
check "sent and accepted" "0 result=accepted message=El proceso ha finalizado." \
  "$status $(grep -E '^(result|message)=' <<<"$out" | tr '\n' ' ' | sed 's/ $//')"
check "the service received the package" "POST PK" "$(python3 -c '
import json, sys
for line in open(sys.argv[1]):
    r = json.loads(line)
    if r["path"] == "/subvencion2007/processARRequest.do":
        print(r["method"], r["body"][:2])' "$home/record.jsonl")"
check "the body is the package" "$(wc -c < "$home/pdfsubvencion/subvencion_$code-7.zip")" "$(python3 -c '
import json, sys
r = [json.loads(l) for l in open(sys.argv[1])][-1]
print(len(r["body"].encode("latin-1")))' "$home/record.jsonl")"
out=$(t subsidy generate "$code" --serial "$serial" --send 2>/dev/null); status=$?
check "a generic refusal reads Error de conexión" "1 result=refused message=Error de conexión" \
  "$status $(grep -E '^(result|message)=' <<<"$out" | tr '\n' ' ' | sed 's/ $//')"
out=$(t subsidy generate "$code" --serial "$serial" --send 2>/dev/null)
check "a refusal of another class reads its text" "message=El formato del XML del paquete no es válido." \
  "$(grep '^message=' <<<"$out")"
kill "$server_pid"; wait "$server_pid" 2>/dev/null; server_pid=
out=$(t subsidy generate "$code" --serial "$serial" --send 2>/dev/null); status=$?
check "no service: not sent, the package kept" "1 result=not-sent yes" \
  "$status $(grep '^result=' <<<"$out") $([ -s "$home/pdfsubvencion/subvencion_$code-7.zip" ] && echo yes)"

check "the classes" "512" "$(t subsidy cnae | wc -l)"
check "the first, the call centres and the last" "0111-Cultivo de cereales y otros cultivos
7486-Actividades de centro de llamadas
9900-Organismos extraterritoriales" "$(t subsidy cnae | sed -n '1p;/^7486/p;$p')"
check "by prefix" "7486-Actividades de centro de llamadas" "$(t subsidy cnae 7486)"
summary
