#!/usr/bin/env bash
# request xml as outside checks call it: a dossier prepared with the tool,
# the operator's certificate on a SoftHSM2 test token.
# usage: request_commands_test.sh TOOL PEERS_DIR
set -u
tool=$1
peers=$2
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/workstation.sh"
test_workstation request-test
with_test_tokens
# The value of the first item of LIST in FILE whose identifier is OID.
item() {
  python3 - "$@" <<'PY'
import sys, xml.etree.ElementTree as ET
path, items, oid = sys.argv[1:4]
for item in ET.parse(path).getroot().iter(items):
    children = list(item)
    if children and children[0].text == oid:
        print(children[1].text)
        break
PY
}

t store init >/dev/null
code=$(t dossier new --ar 7 --type AB "Denominacion=Construcciones Ñandú SL" NIFtitular=B12345674 iso=es \
  EMail=Info@Nandu.es Poblacion=Cádiz extratitular.DocumentoRepresentante=12345678Z \
  extratitular.NombreRepresentante=José extratitular.Apellido1Representante=Álvarez \
  alumnoscurso.keyCurso=C-101 alumnoscurso.Nombre=Eva | sed -n 's/^Codigo=//p')
printf '%%PDF-1.4\n' > "$home/scan.pdf"
t dossier add "$code" --ar 7 ExtensionDoc TipoDoc=DNI "Archivo=$home/scan.pdf" "Documento=Documento de identidad" \
  OID=2.999.1.20.9
t dossier add "$code" --ar 7 alumnoscurso keyCurso=C-101 Nombre=Iñaki
: > "$home/OidsLess_AB.cfg"

out=$(t request xml "$code" --serial "$serial" --module "$module" "$home/out")
check "request xml: one line per document" "written=$home/out/pkcs.xml
written=$home/out/pkcs_admin.xml
written=$home/out/pkcs_leyends.xml
written=$home/out/pkcs_curso.xml" "$out"
for file in pkcs pkcs_admin pkcs_leyends pkcs_curso; do
  check "$file.xml declaration" '<?xml version="1.0" encoding="UTF-8"?>' "$(head -n 1 "$home/out/$file.xml")"
  python3 -c "import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])" "$home/out/$file.xml"
  check "$file.xml is well-formed" "0" "$?"
done
check "owner-only documents" "600" "$(stat -c %a "$home/out/pkcs.xml")"
check "RA extension from the token" "007" "$(item "$home/out/pkcs.xml" Extension 2.999.1.19.1)"
check "locator" "$code-7" "$(item "$home/out/pkcs.xml" Extension 2.999.1.19)"
check "common name" "12345678Z José Álvarez (R: B12345674)" "$(item "$home/out/pkcs.xml" Attribute 2.5.4.3)"
check "subject upper-cased" "CONSTRUCCIONES ÑANDÚ SL" "$(item "$home/out/pkcs.xml" Attribute 2.5.4.10)"
check "attached document" "DNI.pdf" "$(python3 -c "import sys, xml.etree.ElementTree as E; print(E.parse(sys.argv[1]).find('.//Document/DocumentoRef').text)" "$home/out/pkcs.xml")"
check "two students" "2" "$(item "$home/out/pkcs_curso.xml" Attribute ALUMNOS)"

rm "$home/OidsLess_AB.cfg"
check "missing suppression list" "warning=Archivo no hallado:$home/OidsLess_AB.cfg" \
  "$(t request xml "$code" --serial "$serial" --module "$module" "$home/again" | grep '^warning=')"

# The package: built and signed on the token, checked as the authority checks it.
t settings set PKCS11 module "$module"
: > "$home/OidsLess_AB.cfg"
out=$(TESSALY_PIN=1234 t request package "$code" --serial "$serial" --password-out "$home/pw")
zip=$(sed -n 's/^package=//p' <<<"$out")
check "package named after the locator" "$home/pkcs_$code-7.zip" "$zip"
check "locator line" "locator=$code-7" "$(grep '^locator=' <<<"$out")"
check "entries: nine fixed, the course, the scan" "11" "$(grep -c '^entry=' <<<"$out")"
check "password file owner-only" "600" "$(stat -c %a "$home/pw")"
check "password never printed" "0" "$(grep -c "$(cat "$home/pw")" <<<"$out")"
verified=$(t package verify "$zip" --ca "$home/ca.pem" --password-file "$home/pw"); status=$?
check "package verify" "0 client=ok signer=ok" "$status $(tail -n 2 <<<"$verified" | tr '\n' ' ' | sed 's/ $//')"
t package verify "$zip" --password-file "$home/pw" > "$home/unchecked"
check "without a CA the signer is unchecked, never sound" "1 signer=unchecked" "$? $(tail -n 1 "$home/unchecked")"
mkdir "$home/unpacked" && (cd "$home/unpacked" && python3 -c "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall()" "$zip")
check "openssl accepts the request" "0" "$(openssl cms -verify -inform DER -in "$home/unpacked/$code-7_pkcs.sig" -CAfile "$home/ca.pem" -binary >/dev/null 2>&1; echo $?)"
echo 00000000 > "$home/wrong"
t package verify "$zip" --ca "$home/ca.pem" --password-file "$home/wrong" >/dev/null; check "wrong password" "1" "$?"
python3 - "$zip" "$home/tampered.zip" "$home/slip.zip" <<'PY'
import sys, zipfile
source, tampered, slip = sys.argv[1:4]
with zipfile.ZipFile(source) as z, zipfile.ZipFile(tampered, "w") as t, zipfile.ZipFile(slip, "w") as s:
    for info in z.infolist():
        data = z.read(info.filename)
        if info.filename.endswith("_pkcs_admin.sig"):
            data = data[:200] + bytes([data[200] ^ 1]) + data[201:]
        t.writestr(info.filename, data)
        s.writestr(info.filename, z.read(info.filename))
    s.writestr("../" + info.filename, b"x")
PY
check "tampered entry" "FAIL" "$(t package verify "$home/tampered.zip" --ca "$home/ca.pem" | grep _pkcs_admin.sig | cut -d' ' -f2)"
python3 - "$zip" "$home/twice.zip" "$home/noacta.zip" <<'PY' 2>/dev/null
import sys, zipfile
source, twice, noacta = sys.argv[1:4]
with zipfile.ZipFile(source) as z, zipfile.ZipFile(twice, "w") as t, zipfile.ZipFile(noacta, "w") as n:
    for info in z.infolist():
        t.writestr(info.filename, z.read(info.filename))
        if not info.filename.endswith("_pkcs_acta.sig"):
            n.writestr(info.filename, z.read(info.filename))
    request = [i.filename for i in z.infolist() if i.filename.endswith("_pkcs.sig")][0]
    t.writestr(request, z.read(request))
PY
check "an entry twice is refused" "1 entry=$code-7_pkcs.sig FAIL a second entry of this name" \
  "$(t package verify "$home/twice.zip" --ca "$home/ca.pem" > "$home/verified"; echo $?) $(grep '_pkcs.sig FAIL' "$home/verified")"
check "a package without its acta is refused" "1 entry=$code-7_pkcs_acta.sig FAIL missing" \
  "$(t package verify "$home/noacta.zip" --ca "$home/ca.pem" > "$home/verified"; echo $?) $(grep '_acta.sig' "$home/verified")"
t package verify "$home/slip.zip" --ca "$home/ca.pem" >/dev/null; check "zip-slip name refused" "1" "$?"
check "zip-slip entry named" "FAIL" "$(t package verify "$home/slip.zip" --ca "$home/ca.pem" | grep '^entry=\.\./' | cut -d' ' -f2)"
check "no work files left" "" "$(ls "$home" | grep -E '\.(slc|doc)$')"
TESSALY_PIN=0000 t request package "$code" --serial "$serial" >/dev/null 2>&1; check "wrong PIN builds nothing" "1" "$?"

# The loopback authority judges the package as the real one: signatures, entries, locator, repeats.
mkdir -p "$home/tls" && bash "$peers/make_test_ca.sh" "$home/tls" >/dev/null || exit 1
printf '{"routes": {"/ra/registryrequest": {"verify": "%s"}, "/bad": {"verify": "%s", "class": "authorization"},
  "/ra/uploaddocument": {"pdf": "%s"}}}' "$home/ca.pem" "$home/ca.pem" "$home/ca.pem" > "$home/script.json"
python3 "$peers/authority.py" --cert "$home/tls/server.pem" --key "$home/tls/server.key" --script "$home/script.json" \
  --record "$home/record.jsonl" --until-killed < /dev/null > "$home/port.txt" 2> "$home/server.log" &
server_pid=$!
for _ in $(seq 50); do grep -q PORT "$home/port.txt" 2>/dev/null && break; sleep 0.1; done
base="https://127.0.0.1:$(sed -n 's/^PORT //p' "$home/port.txt")"
t settings set SSL cafile "$home/tls/ca.pem"
t settings set MAILER url "$base/mailer"
t settings set sendid host "$base/ra/registryrequest"
check "the authority accepts the package" "result=accepted" "$(t request send "$zip")"
check "a repeat is refused" "class=localizator" "$(t request send "$zip" | head -n 1)"
cp "$home/tampered.zip" "$home/pkcs_$code-8.zip"
check "a tampered package is refused" "class=cms" "$(t request send "$home/pkcs_$code-8.zip" | head -n 1)"
t settings set sendid host "$base/bad"
check "a class on request" "message=El certificado se reconoce pero el registrador no tiene permisos para publicar XMLs." \
  "$(t request send "$zip" | tail -n 1)"

# The power of attorney: PDF-signed on the operator's token, onto the subscriber's token, uploaded.
python3 - "$home/poder.pdf" <<'PY'
import sys
content = b"BT /F1 24 Tf 72 720 Td (Poder notarial) Tj ET"
objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
           b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content)]
pdf, offsets = b"%PDF-1.4\n", []
for number, body in enumerate(objects, 1):
    offsets.append(len(pdf))
    pdf += b"%d 0 obj\n%s\nendobj\n" % (number, body)
table = len(pdf)
pdf += b"xref\n0 5\n0000000000 65535 f \n" + b"".join(b"%010d 00000 n \n" % o for o in offsets)
pdf += b"trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % table
open(sys.argv[1], "wb").write(pdf)
PY
check "sign-pdf" "$home/signed.pdf" \
  "$(TESSALY_PIN=1234 t token --module "$module" sign-pdf --serial "$serial" --location es "$home/poder.pdf" "$home/signed.pdf")"
mkdir "$home/nss" && certutil -N -d "sql:$home/nss" --empty-password && \
  certutil -A -d "sql:$home/nss" -n tessaly-test-ca -t "CT,C,C" -i "$home/ca.pem"
pdfsig_out=$(pdfsig -nssdir "sql:$home/nss" "$home/signed.pdf")
check "pdfsig: signature valid" "1" "$(grep -c 'Signature Validation: Signature is Valid.' <<<"$pdfsig_out")"
check "pdfsig: signer trusted through the test CA" "1" "$(grep -c 'Certificate Validation: Certificate is Trusted.' <<<"$pdfsig_out")"
check "pdfsig: the whole document" "1" "$(grep -c 'Total document signed' <<<"$pdfsig_out")"
check "package verify-pdf" "signature=ok" "$(t package verify-pdf "$home/signed.pdf" --ca "$home/ca.pem" | head -n 1)"
TESSALY_PIN=0000 t token --module "$module" sign-pdf --serial "$serial" "$home/poder.pdf" "$home/x.pdf" >/dev/null 2>&1
check "sign-pdf with a wrong PIN" "1 no" "$? $([ -e "$home/x.pdf" ] && echo yes || echo no)"

holder=$(t token --module "$module" list | grep -B1 '^label=RA Representante$' | sed -n 's/^serial=//p')
t settings set UPLOADPDF url "$base/ra/uploaddocument"
t dossier add "$code" --ar 7 ExtensionDoc TipoDoc=PoderR. "Archivo=$home/poder.pdf" "Documento=Poder" OID=2.999.1.20.9
out=$(TESSALY_PIN=1234 t request package "$code" --serial "$serial" --device-serial "$holder")
check "power of attorney uploaded and accepted" "warning=Resultado del Envio: OK Poder $code-7" \
  "$(grep '^warning=Resultado' <<<"$out")"
check "power of attorney not packed" "0" "$(grep -c '^entry=PoderR' <<<"$out")"
check "power of attorney on the subscriber's token" "1" \
  "$(pkcs11-tool --module "$module" --token-label "RA Representante" --list-objects --type data 2>/dev/null | grep -c "$code-7_PoderR_$code-7_IMG2.slc.pdf")"
out=$(TESSALY_PIN=1234 t request package "$code" --serial "$serial" --device-serial "$holder" --offline)
check "off line the power stays behind" "warning=El archivo con el poder no se encuentra" "$(grep '^warning=' <<<"$out")"

err=$(t request xml 4711 --serial "$serial" --module "$module" "$home/none" 2>&1); status=$?
check "unknown dossier" "1 tessaly-tool: no dossier 4711" "$status $err"
t request xml "$code" --serial FFFF --module "$module" "$home/none" >/dev/null 2>&1
check "unknown token" "1" "$?"
check "nothing written on failure" "no" "$([ -e "$home/none" ] && echo yes || echo no)"
summary
