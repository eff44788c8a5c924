#!/usr/bin/env bash
# The dossier's documents as outside checks call them: the authority's limits,
# attaching files signed on a SoftHSM2 token, and capturing them.
# usage: capture_commands_test.sh TOOL PEERS_DIR
set -u
tool=$1
peers=$2
here=$(dirname "$0")
source "$here/check.sh"
source "$here/workstation.sh"
test_workstation capture-test
with_test_tokens
t settings set PKCS11 module "$module"
t store init >/dev/null
code=$(t dossier new --ar 7 --type AA Nombre=Ana Apellido1=Ruiz NIFtitular=12345678Z | sed -n 's/^Codigo=//p')
folder=$home/$code-7
rows() { t dossier show "$code" | grep -c '^ExtensionDoc.id='; }

# The size and name limits, with their messages.
sized() { head -c "$1" /dev/zero > "$home/sized.jpg"; }
limits() { t document limits "$home/sized.jpg" "$@" 2>&1; echo "rc=$?"; }
size_message=$'La imagen es demasiado grande para su posterior envio al servidor\r\nEl tamaño máximo permitido es de 1800 KB'
for row in "1811967 ok ok" "1811968 no ok" "1812480 no ok" "1873407 no ok" "1873408 no no"; do
  read -r bytes unsigned signed <<<"$row"
  sized "$bytes"
  for mode in unsigned signed; do
    expected=$'ok\nrc=0'
    [ "${!mode}" == no ] && expected="$size_message"$'\nrc=1'
    flag=; [ $mode == signed ] && flag=--signed
    check "$bytes bytes, $mode" "$expected" "$(limits $flag)"
  done
done
name_message=$'El nombre del fichero es demasiado largo\n\rEl máximo permitido es de 80 caracteres para el nombre del fichero\n\ry de 250 para la ruta completa del archivo'
name80=$(printf 'a%.0s' $(seq 76)).jpg
: > "$home/$name80"; : > "$home/b$name80"
check "an 80-character name" "ok" "$(t document limits "$home/$name80")"
check "an 81-character name" "$name_message"$'\nrc=1' "$(t document limits "$home/b$name80" 2>&1; echo "rc=$?")"
deep=$home/$(printf 'd%.0s' $(seq $((251 - ${#home} - 7))))
mkdir -p "$deep" && : > "$deep/a.jpg"
check "a 251-character path" "251 $name_message"$'\nrc=1' "$(printf %s "$deep/a.jpg" | wc -c) $(t document limits "$deep/a.jpg" 2>&1; echo "rc=$?")"

# A JPEG and a two-page PDF (the JPEG chosen twice) as one signed document of three pages.
convert -size 600x400 gradient:skyblue-white "$home/dni.jpg"
python3 "$here/make_pdf.py" "$home/two.pdf" "Pagina uno" "Pagina dos"
out=$(TESSALY_PIN=1234 t document attach "$code" --serial "$serial" "$home/dni.jpg" "$home/two.pdf" "$home/dni.jpg")
slc=$(sed -n 's/^archivo=//p' <<<"$out")
check "attached as DNI, into the request folder, owner-only" "tipodoc=DNI $folder 600" \
  "$(grep '^tipodoc=' <<<"$out") $(dirname "$slc") $(stat -c %a "$slc")"
openssl cms -verify -inform DER -in "$slc" -CAfile "$home/ca.pem" -binary -out "$home/content.pdf" 2>/dev/null
check "the signature verifies with openssl" "0" "$?"
check "three pages, in the list's order" "Pages: 3 Pagina uno,Pagina dos" \
  "$(pdfinfo "$home/content.pdf" | grep '^Pages:' | tr -s ' ') $(pdftotext "$home/content.pdf" - | tr -d '\f' | grep Pagina | paste -sd,)"
check "the originals untouched" "yes" "$([ -f "$home/dni.jpg" ] && [ -f "$home/two.pdf" ] && echo yes)"

# The representation document: PDF-signed, its digest in HashActaPoder.
out=$(TESSALY_PIN=1234 t document attach "$code" --serial "$serial" --representation "$home/two.pdf")
slc=$(sed -n 's/^archivo=//p' <<<"$out")
check "representation kind" "tipodoc=PoderR." "$(grep '^tipodoc=' <<<"$out")"
check "HashActaPoder stored as printed" "$(sed -n 's/^hashactapoder=//p' <<<"$out")" \
  "$(t dossier show "$code" | sed -n 's/^extensiontitular.HashActaPoder=//p')"
check "HashActaPoder is SHA256- and 32 bytes of Base64" "1" \
  "$(sed -n 's/^hashactapoder=//p' <<<"$out" | grep -cE '^SHA256-[A-Za-z0-9+/]{43}=$')"
mkdir "$home/nss" && certutil -N -d "sql:$home/nss" --empty-password && \
  certutil -A -d "sql:$home/nss" -n tessaly-test-ca -t "CT,C,C" -i "$home/ca.pem"
check "pdfsig: the representation document is valid" "1" \
  "$(pdfsig -nssdir "sql:$home/nss" "$slc" | grep -c 'Signature Validation: Signature is Valid.')"

# A PDF that cannot be read goes as a ZIP archive, with the notice.
printf 'no es un PDF' > "$home/roto.pdf"
out=$(TESSALY_PIN=1234 t document attach "$code" --serial "$serial" --kind Constitución "$home/roto.pdf" "$home/dni.jpg")
check "the archive's name" "1" "$(sed -n 's/^archivo=//p' <<<"$out" | grep -c '/ZIP_Doc_.*\.slc$')"
check "the notice" "notice=No se ha podido realizar la coversion a PDF. Los orignales han sido remitido al dpto. de asistencia técnica y al dpto. legal.la incidencia no impide continuar con el proceso de emision de certificado." \
  "$(grep '^notice=' <<<"$out")"
openssl cms -verify -inform DER -in "$(sed -n 's/^archivo=//p' <<<"$out")" -CAfile "$home/ca.pem" -binary \
  -out "$home/content.zip" 2>/dev/null
check "the archive holds the originals" "dni.jpg roto.pdf" \
  "$(python3 -c 'import sys, zipfile; print(" ".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$home/content.zip")"

before=$(rows)
TESSALY_PIN=0000 t document attach "$code" --serial "$serial" "$home/dni.jpg" >/dev/null 2>&1
check "a wrong PIN: refused, no row" "1 $before" "$? $(rows)"
check "the token still takes the right PIN" "0" \
  "$(TESSALY_PIN=1234 t document attach "$code" --serial "$serial" "$home/dni.jpg" >/dev/null 2>&1; echo $?)"
convert -size 1600x1600 xc: +noise Random -quality 95 "$home/big.jpg"
TESSALY_PIN=1234 t document attach "$code" --serial "$serial" "$home/big.jpg" >/dev/null 2>&1
check "a file over the limit: no row" "1 $((before + 1))" "$? $(rows)"

# The scanner: SANE's test backend, its document feeder stopped after three pages, saved under a root.
export SANE_CONFIG_DIR=$home/sane
mkdir -p "$SANE_CONFIG_DIR" && echo test > "$SANE_CONFIG_DIR/dll.conf"
check "the test scanner is listed" "1" "$(t capture devices | grep -c '^scanner=test:0')"
# The test backend's page threads can deadlock now and then (it cancels a
# thread that may still hold the loader's lock, and the next page's thread
# never starts). Such a scan is stopped and run once more: nothing is saved
# before every page is in.
scan() {
  local attempt status
  for attempt in 1 2; do
    TESSALY_PIN=1234 timeout 60 "$tool" --home "$home" capture scan "$code" --serial "$serial" --device test:0 \
      --source "Automatic Document Feeder" "$@"
    status=$?
    [ "$status" -ne 124 ] && return "$status"
    echo "the test scanner hung; scanning again" >&2
  done
  return "$status"
}
out=$(scan --pages 3 --root R --description "DNI escaneado" --entity Policía); status=$?
check "three pages signed under the root" "0 $folder/bio/R_0.slc $folder/bio/R_1.slc $folder/bio/R_2.slc" \
  "$status $(sed -n 's/^saved=//p' <<<"$out" | paste -sd' ')"
check "their rows: the description, then (1) and (2)" "DNI escaneado,DNI escaneado(1),DNI escaneado(2)" \
  "$(sed -n 's/^row=[0-9]* //p' <<<"$out" | paste -sd,)"
check "the entity copied to every row" "3" "$(t dossier show "$code" | grep -c '^ExtensionDoc.Entidad=Policía$')"
check "the scans verify, the JPEGs are gone, the folder is the owner's" "0 0 700" \
  "$(openssl cms -verify -inform DER -in "$folder/bio/R_1.slc" -CAfile "$home/ca.pem" -binary -out /dev/null 2>/dev/null; \
     echo $?) $(ls "$folder/bio" | grep -c '\.jpg$') $(stat -c %a "$folder/bio")"
scan --pages 3 --root R >/dev/null 2>&1
check "a root already used is refused" "1" "$?"
check "a typed name never leaves bio" "0 $folder/bio/.._.._x.slc" \
  "$(scan --name ../../x --pages 1 >"$home/out" 2>&1; echo $?) $(sed -n 's/^saved=//p' "$home/out")"

# The webcam, from an image file; without consent nothing is taken.
webcam() { TESSALY_PIN=1234 t capture webcam "$code" --serial "$serial" --device "file:$home/dni.jpg" "$@"; }
before=$(rows)
check "no consent: refused, nothing recorded" "Proceso abortado por el usuario. 1 $before" \
  "$(webcam --dni 12345678Z 2>&1 | tr -d '\n'; echo " ${PIPESTATUS[0]}") $(rows)"
out=$(webcam --dni 12345678Z --now 2025-02-03T10:04:05.006 --consent yes)
check "the picture's name, signed, and its row" "$folder/bio/12345678Z_20250203100405006.slc row=$((before + 1)) 12345678Z_20250203100405006" \
  "$(sed -n 's/^saved=//p' <<<"$out") $(grep '^row=' <<<"$out")"
check "the JPEG does not stay" "no" "$([ -e "$folder/bio/12345678Z_20250203100405006.jpg" ] && echo yes || echo no)"
check "a DNI with a path stays in bio" "$folder/bio/.._.._x_20250203100405006.slc" \
  "$(webcam --dni ../../x --now 2025-02-03T10:04:05.006 --consent yes | sed -n 's/^saved=//p')"

# The fingerprint reader: libfprint's virtual_image reader, fed a print or a "try again".
export FP_VIRTUAL_IMAGE=$home/fingerprint.socket
finger() { TESSALY_PIN=1234 t capture finger "$code" --serial "$serial" --finger Indice --hand Derecha "$@"; }
python3 "$peers/fingerprint_feeder.py" "$FP_VIRTUAL_IMAGE" good &
out=$(finger --dni 12/34 --consent yes); status=$?
wait
check "a good reading, saved as the Part names it" "0 status=Correcto (100 %) $folder/bio/bio12_34_Indice_D.slc" \
  "$status $(grep '^status=' <<<"$out") $(sed -n 's/^saved=//p' <<<"$out")"
check "the print stays beside its signed file" "yes" "$([ -f "$folder/bio/bio12_34_Indice_D.jpg" ] && echo yes)"
python3 "$peers/fingerprint_feeder.py" "$FP_VIRTUAL_IMAGE" retry &
out=$(finger --dni 56 --consent yes); status=$?
wait
check "a retry is a poor reading: exit 1, nothing saved" "1 status=Captura de baja calidad (0 %) no" \
  "$status $(grep '^status=' <<<"$out") $([ -e "$folder/bio/bio56_Indice_D.jpg" ] && echo yes || echo no)"
check "no consent: nothing read" "1" "$(finger --dni 78 >/dev/null 2>&1; echo $?)"
summary
