#!/usr/bin/env bash
# document as outside checks call it: the printed documents of a dossier as
# Windows-1252 HTML and as PDF, read back with pdftotext.
# usage: document_commands_test.sh TOOL PEERS_DIR
set -u
tool=$1
peers=$2
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/workstation.sh"
test_workstation document-test
with_test_tokens
t settings set PKCS11 module "$module"
t store init >/dev/null
code=$(t dossier new --ar 7 --type AB "Denominacion=Pérez & Hijos <SL>" NIFtitular=B12345674 iso=es \
  "CommonName=Pérez & Hijos <SL>" Poblacion=Logroño extratitular.NombreRepresentante=Íñigo \
  extratitular.Apellido1Representante=Muñoz extratitular.C334=CAT | sed -n 's/^Codigo=//p')

check "form as HTML" "written=$home/f.html" "$(t document "$code" formulario --serial "$serial" --html "$home/f.html")"
check "Windows-1252 bytes" "ok" "$(iconv -f WINDOWS-1252 -t UTF-8 "$home/f.html" | grep -q 'Pérez &amp; Hijos &lt;SL&gt;' && echo ok)"
check "Catalan from the dossier" "ok" "$(iconv -f WINDOWS-1252 -t UTF-8 "$home/f.html" | grep -q "Sol&middot;licitud" && echo ok)"
check "operator from the token" "ok" "$(iconv -f WINDOWS-1252 -t UTF-8 "$home/f.html" | grep -q 'MARIA NUÑEZ IBAÑEZ' && echo ok)"

check "contract as PDF" "written=$home/c.pdf" "$(t document "$code" contrato --serial "$serial" --lang ESP --pdf "$home/c.pdf")"
text=$(pdftotext "$home/c.pdf" - | tr '\n' ' ')
check "PDF text keeps the values" "ok" "$(grep -q 'MARIA NUÑEZ IBAÑEZ' <<<"$text" && grep -q 'Pérez & Hijos <SL>' <<<"$text" && echo ok)"
check "Spanish when asked" "ok" "$(grep -q 'Contrato de suscripción' <<<"$text" && echo ok)"
check "owner-only" "600" "$(stat -c %a "$home/c.pdf")"

# The second half is no run of digits, so the letter's random locator and
# serials cannot hold it by chance.
t document "$code" carta --serial "$serial" --password 1234zqxw --html "$home/l.html" >/dev/null
check "letter shows half the password" "1234****" "$(iconv -f WINDOWS-1252 -t UTF-8 "$home/l.html" | grep -o '1234\*\*\*\*' | head -1)"
check "never the second half" "0" "$(grep -c zqxw "$home/l.html")"
for kind in actaident actatestim acta cartamandatario proforma; do
  t document "$code" $kind --serial "$serial" --pdf "$home/$kind.pdf" >/dev/null
  check "$kind" "%PDF" "$(head -c 4 "$home/$kind.pdf")"
done
# The invoice counts the dossier's digitised documents as its REA count holds them.
printf '[REA]\r\nNDIGITALIZACIONES_%s=3\r\n' "$code" > "$home/tessaly-tool_rea.ini"
t document "$code" proforma --serial "$serial" --html "$home/proforma.html" >/dev/null
check "proforma counts the digitised documents" "1" \
  "$(grep -c '<td>3</td><td>DOCUMENTO DIGITALIZADO</td>' "$home/proforma.html")"

# A form of every family, as PDF.
for type in AA AB CO EP ES FA RJ RE RA FC RD SL SD AD EE SE SK AP; do
  each=$(t dossier new --ar 7 --type $type "Nombre=Eva $type" | sed -n 's/^Codigo=//p')
  t document "$each" formulario --serial "$serial" --pdf "$home/$type.pdf" >/dev/null
  check "form of $type" "Eva $type" "$(pdftotext "$home/$type.pdf" - | grep -o "Eva $type" | head -1)"
done

other=$(t dossier new --ar 7 --type SL extensiontitular.SSL_TipoSSL=9 | sed -n 's/^Codigo=//p')
err=$(t document "$other" formulario --serial "$serial" --html "$home/none.html" 2>&1 >/dev/null); status=$?
check "type outside the families" "1 TIPO NO CONTROLADO" "$status $(grep -v QStandardPaths <<<"$err")"
check "nothing written" "no" "$([ -e "$home/none.html" ] && echo yes || echo no)"
summary
