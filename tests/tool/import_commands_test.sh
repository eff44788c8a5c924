#!/usr/bin/env bash
# The spreadsheet import as outside checks call it: the template, the check with
# its marks and messages, the import of .csv and .xls lines into dossiers with
# documents signed on a SoftHSM2 token, and the batch issuing on the loopback
# authority, killed half way and resumed.
# usage: import_commands_test.sh TOOL PEERS_DIR FIXTURES_DIR
set -u
tool=$1
peers=$2
fixtures=$3/import
here=$(dirname "$0")
source "$here/check.sh"
source "$here/workstation.sh"
source "$here/authority.sh"
test_workstation import-test
with_test_tokens
t settings set PKCS11 module "$module"
t store init >/dev/null
sql() { printf "PRAGMA key='quorbelmintaxes';\n.headers off\n%s\n" "$1" | sqlcipher "$home/DB/flashP.tdb" | grep -v '^ok$'; }
convert -size 300x200 gradient:skyblue-white "$home/dni.jpg"
python3 "$here/make_pdf.py" "$home/escritura.pdf" "Escritura"
cp "$fixtures/lote.csv" "$fixtures/lote.xls" "$home/"
# A sheet from the fixture's two lines: sheet.py OUT [COLUMN=VALUE | LINE:COLUMN=VALUE | +LINE | -COLUMN]...
sheet() {
  python3 - "$home/lote.csv" "$@" <<'PY'
import sys
rows = [line.split(";") for line in open(sys.argv[1], encoding="utf-8", newline="").read().split("\r\n") if line]
for change in sys.argv[3:]:
    if change.startswith("+"):
        rows.append(list(rows[int(change[1:])]))
    elif change.startswith("-"):
        for row in rows: del row[int(change[1:])]
    else:
        where, value = change.split("=", 1)
        line, column = (where.split(":") if ":" in where else ("1", where))
        rows[int(line)][int(column)] = value
open(sys.argv[2], "w", encoding="utf-8", newline="").write("\r\n".join(";".join(row) for row in rows) + "\r\n")
PY
}
marks() { t import check "$1" --serial "$serial" 2>/dev/null | grep "^$2="; }

t import template "$home/plantilla.csv"
check "the template: 80 headers, Windows-1252, CR LF" "80 1 1" \
  "$(head -n 1 "$home/plantilla.csv" | tr ';' '\n' | wc -l) $(grep -c $'\r$' "$home/plantilla.csv") \
$(iconv -f cp1252 -t utf-8 "$home/plantilla.csv" | grep -c 'Número del documento del titular')"
check "the fixture passes" "0" "$(t import check "$home/lote.csv" --serial "$serial" >/dev/null 2>&1; echo $?)"
error_box="Hay errores en la validación del fichero. Consulte el log en pantalla"
for columns in 79 81; do
  if [ $columns == 79 ]; then sheet "$home/c.csv" -79; else sheet "$home/c.csv"; sed -i 's/\r$/;extra\r/' "$home/c.csv"; fi
  t import check "$home/c.csv" > "$home/c.out" 2>&1
  check "$columns columns" "1 log=Formato incorrecto: Número de columnas diferente. $error_box" \
    "$? $(paste -sd' ' "$home/c.out")"
done
sheet "$home/h.csv" "0:2=NÚMERO DEL DOCUMENTO DEL TITULAR"
check "a header in capitals with its accent is red" "mark=0 2 red" "$(marks "$home/h.csv" mark)"
sheet "$home/h.csv" "0:2=número del documento del titular"
check "in small letters it is right" "0" "$(t import check "$home/h.csv" >/dev/null 2>&1; echo $?)"

# The lines' rules, each on its own copy of the fixture.
rule() {  # rule NAME EXPECTED CHANGE...
  local name=$1 expected=$2; shift 2
  sheet "$home/r.csv" "$@"
  check "$name" "$expected" "$(t import check "$home/r.csv" --serial "$serial" 2>/dev/null | grep -E '^(mark|log)=' |
    grep -vE '^log=(Número de columnas|Nombre de los campos|Formato incorrecto|Hay campos)' | paste -sd'|')"
}
rule "an empty mandatory cell is purple" "mark=1 9 purple" 9=
rule "a wrong NIF" "log=El NIF del titular de la línea 1 es incorrecto.|mark=1 2 blue" 2=12345678A
rule "a wrong representative NIE" "log=El NIE del representante de la línea 2 es incorrecto.|mark=2 21 blue" 2:20=NIE 2:21=X1234567A
rule "a missing document" "log=El fichero nada.jpg de la línea 1 no existe|log=La línea 1 no tiene el número suficiente de documentos para proceder con la importación|mark=1 50 blue|mark=1 0 blue" 50=nada.jpg
rule "a company with two documents (the fourth after an empty third is not seen)" "log=La línea 2 no tiene el número suficiente de documentos para proceder con la importación|mark=2 56 purple|mark=2 0 blue" 2:56= 2:59=dni.jpg
rule "the payment in small letters" "mark=1 28 blue" 28=factura_ar
rule "a bank account whose digits do not hold" "mark=1 37 blue|mark=1 38 blue|mark=1 39 blue|mark=1 40 blue" \
  28=FACTURA_VELOR 29=Ana 30=12345678Z 31=Calle 32=Cádiz 33=11001 34=Cádiz 35=es 36=Ana 37=2100 38=0418 39=99 40=0200051332
rule "the RA's own e-mail" "log=La línea 1 es errónea, pues tiene el mismo email que el AR|mark=1 16 blue" 16=operador.ra@ejemplo.es
rule "a type the program does not take is red" "log=Hay líneas que indican un tipo de certificado no soportado por la aplicación. Están marcadas en rojo|mark=1 0 red" "0=Persona Rara"
rule "an empty line goes, the next takes its place" "log=El CIF del titular de la línea 2 es incorrecto.|mark=2 2 blue" +2 2:0= 3:2=B123
head -c 1812480 /dev/urandom > "$home/grande.jpg"
sheet "$home/r.csv" 50=grande.jpg
check "a document over the limit" $'log=La imagen es demasiado grande para su posterior envio al servidor\r\nEl tamaño máximo permitido es de 1800 KB\nmark=1 50 blue' \
  "$(t import check "$home/r.csv" 2>/dev/null | grep -A1 '^log=La imagen'; t import check "$home/r.csv" 2>/dev/null | grep '^mark=1 50')"

# The import, from .csv and from .xls alike.
for format in csv xls; do
  rm -f "$home/DB/importaciones.journal"
  out=$(TESSALY_PIN=1234 t import run "$home/lote.$format" --serial "$serial" --pending); status=$?
  codes=$(sed -n 's/^dossier=[0-9]* //p' <<<"$out")
  check "$format: two dossiers" "0 2" "$status $(wc -l <<<"$codes")"
  natural=$(head -n 1 <<<"$codes"); legal=$(tail -n 1 <<<"$codes")
  check "$format: the natural person" "AA ANA RUIZ GIL 10000 CATCERTN4" \
    "$(sql "SELECT TipoCert, CommonName, estado_expediente FROM titular WHERE Codigo = $natural;" | tr '|' ' ') \
$(sql "SELECT perfil FROM perfiles WHERE id = $natural;")"
  check "$format: the legal person and its three documents" "AB PÉREZ & HIJOS SL 3" \
    "$(sql "SELECT TipoCert, CommonName FROM titular WHERE Codigo = $legal;" | tr '|' ' ') \
$(sql "SELECT count(*) FROM ExtensionDoc WHERE Codigo = $legal;")"
  check "$format: no extensiontitular row, no history" "0 0" \
    "$(sql "SELECT count(*) FROM extensiontitular WHERE id IN ($natural, $legal);") \
$(sql "SELECT count(*) FROM historicos WHERE Codigo IN ($natural, $legal);" 2>/dev/null || echo 0)"
  unverified=0
  for document in $(sql "SELECT Archivo FROM ExtensionDoc WHERE Codigo IN ($natural, $legal);"); do
    openssl cms -verify -inform DER -in "$document" -CAfile "$home/ca.pem" -binary -out /dev/null 2>/dev/null ||
      unverified=$((unverified + 1))
  done
  check "$format: every document verifies with openssl" "0" "$unverified"
done
check "a holder with a pending dossier is told, not refused" "1 0" \
  "$(t import check "$home/lote.csv" 2>/dev/null | grep -c "^log=Aviso: el titular de la línea 1 (12345678Z) ya tiene el expediente pendiente") \
$(t import check "$home/lote.csv" >/dev/null 2>&1; echo $?)"
check "the same base name twice in one dossier: two files" "2" \
  "$(sql "SELECT count(DISTINCT Archivo) FROM ExtensionDoc WHERE Codigo = $legal AND Archivo LIKE '%dni%';")"
check "the same file again needs --resume" "1" \
  "$(TESSALY_PIN=1234 t import run "$home/lote.xls" --serial "$serial" --pending >/dev/null 2>&1; echo $?)"
check "an empty PIN imports nothing" "1" \
  "$(rm -f "$home/DB/importaciones.journal"; echo | t import run "$home/lote.csv" --serial "$serial" >/dev/null 2>&1; echo $?)"

# Issued in a batch on the loopback authority, killed after the first request and resumed.
: > "$home/OidsLess_AA.cfg"; : > "$home/OidsLess_AB.cfg"
cat > "$home/script.json" <<JSON
{"routes": {"/ra/registryrequest": {"verify": "$home/ca.pem"}, "/mailer": {"body": "<OK/>"},
            "/es/ServiciosWeb/WSfact2016/process.php": {"body": "OK"}},
 "default": {"status": 200, "body": "OK"}}
JSON
start_authority "$home" "$peers" || exit 1
point_at_authority t
sheet "$home/tres.csv" +1 "3:2=87654321X"
rm -f "$home/DB/importaciones.journal"
TESSALY_PIN=1234 "$tool" --home "$home" import run "$home/tres.csv" --serial "$serial" --issue > "$home/run1.out" 2>&1 &
run=$!
for _ in $(seq 600); do grep -q '^sent=' "$home/run1.out" && break; sleep 0.01; done
kill -9 "$run"; wait "$run" 2>/dev/null
check "the first run was killed after a sending" "1 yes" \
  "$(grep -c '^sent=' "$home/run1.out") $([ "$(grep -c '^dossier=' "$home/run1.out")" == 3 ] && echo yes)"
out=$(TESSALY_PIN=1234 t import run "$home/tres.csv" --serial "$serial" --issue --resume 2>&1); status=$?
check "resumed: the other two sent, nothing imported again" "0 2 0" \
  "$status $(grep -c '^sent=' <<<"$out") $(grep -c '^dossier=' <<<"$out")"
check "the counts" "log=Peticiones totales: 2 log=Correctas: 2 log=Incorrectas: 0" \
  "$(grep -E '^log=(Peticiones|Correctas|Incorrectas)' <<<"$out" | paste -sd' ')"
check "the authority saw each locator once" "3 0" \
  "$(python3 -c '
import json, sys, re, zipfile, io
posts = [json.loads(l) for l in open(sys.argv[1]) if "/ra/registryrequest" in l]
names = set()
for post in posts:
    entries = zipfile.ZipFile(io.BytesIO(post["body"].encode("latin-1"))).namelist()
    names.update(n[:-len("_identificacion.sig")] for n in entries if n.endswith("_identificacion.sig"))
print(len(names), len(posts) - len(names))' "$home/record.jsonl")"
summary
