#!/usr/bin/env bash
# Duplicate, delete, the person copies, the card reader and the history with
# its export and digest chain, as administrators and outside checks call them.
# usage: dossier_operations_test.sh TOOL DATA_DIR KILLS
set -u
tool=$1
data=$2
kills=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp "$data/workstation/extended.properties" "$home/"
here=$(dirname "$0")
source "$here/check.sh"
source "$here/dossier.sh"
source "$here/kill.sh"
t() { "$tool" --home "$home" "$@"; }
sql() { printf "PRAGMA key='quorbelmintaxes';\n.headers off\n%s\n" "$1" | sqlcipher "$home/DB/flashP.tdb" | grep -v '^ok$'; }
t store init >/dev/null

# --- duplicate -------------------------------------------------------------------
source_code=$(new_complete_dossier)
t dossier set "$source_code" --ar 7 estado_expediente=00000
before=$(t dossier show "$source_code")
made=$(t dossier duplicate "$source_code")
copy=$(sed -n 's/^Codigo=//p' <<<"$made")
check "the copy's locator" "CarpetaCalc=$copy-7" "$(grep '^CarpetaCalc=' <<<"$made")"
check "child rows copied, those that exist" "copied=extensiontitular 1
copied=perfiles 0
copied=INCLUDEFIELDS 1
copied=extratitular 1
copied=ExtensionDoc 1
copied=acreditation 1
copied=alumnoscurso 1
copied=facturacion 1
copied=subvencion2007 0" "$(grep '^copied=' <<<"$made")"
shown=$(t dossier show "$copy")
check "a copy of a processed dossier is pending" "EstadoCalc=Pendiente" "$(grep '^EstadoCalc=' <<<"$shown")"
check "the copy's attachment is in its own folder" "ExtensionDoc.Archivo=$home/$copy-7/dni.pdf" \
  "$(grep '^ExtensionDoc.Archivo=' <<<"$shown")"
check "the attachment's copy is byte-equal" "0" "$(cmp -s "$home/dni.pdf" "$home/$copy-7/dni.pdf"; echo $?)"
check "the attachment's copy is the owner's" "600" "$(stat -c %a "$home/$copy-7/dni.pdf")"
check "the source is unchanged" "$before" "$(t dossier show "$source_code")"
check "the copy's history is one insertion" "$copy	Inserción	Ana" "$(t history list --code "$copy" | cut -f2-)"

t dossier add "$copy" --ar 7 ExtensionDoc TipoDoc=NIE "Archivo=$home/gone.pdf" Documento=NIE
cp "$home/dni.pdf" "$home/$copy-7/other.pdf"
t dossier add "$copy" --ar 7 ExtensionDoc TipoDoc=PAS "Archivo=$home/$copy-7/dni.pdf" Documento=PAS
second=$(t dossier duplicate "$copy")
check "a missing attachment is listed, not a reason to stop" "missing=$home/gone.pdf" "$(grep '^missing=' <<<"$second")"
copy2=$(sed -n 's/^Codigo=//p' <<<"$second")
check "two attachments of one name get their own names" "file=$home/$copy2-7/dni.pdf
file=$home/$copy2-7/dni_1.pdf" "$(grep '^file=' <<<"$second")"
check "the missing attachment's row is kept" "3" "$(t dossier show "$copy2" | grep -c '^ExtensionDoc.Archivo=')"
t dossier duplicate 999 2>/dev/null
check "no dossier, no copy" "1" "$?"

# --- person copies and the card reader ----------------------------------------------
t dossier copy "$source_code" --ar 7 subscriber-responsible
shown=$(t dossier show "$source_code")
check "subscriber to responsible" "extensiontitular.RESP_Nombre=Ana
extensiontitular.RESP_Documento=12345678Z" "$(grep -E '^extensiontitular.RESP_(Documento|Nombre)=' <<<"$shown")"
t dossier set "$source_code" --ar 7 extratitular.NombreRepresentante=LUIS
t dossier copy "$source_code" --ar 7 representative-responsible
check "representative to responsible" "extensiontitular.RESP_Nombre=LUIS" \
  "$(t dossier show "$source_code" | grep '^extensiontitular.RESP_Nombre=')"
check "an unknown copy is a usage error" "usage:" "$(t dossier copy "$source_code" --ar 7 nobody-somebody 2>&1 | head -n 1 | cut -c1-6)"

reader="$home/reader.sh"
reader_says() {
  printf '#!/bin/sh\n[ "$1" = "-jar" ] || exit 3\nprintf "%s"\n' "$1" > "$reader"
  chmod +x "$reader"
}
t settings set DNIE java "$reader"
reader_says ' 0\n'
check "no card read" "read=0" "$(t dossier dnie "$source_code" --ar 7 subscriber)"
reader_says '11111111H | GARCÍA|LÓPEZ\n'
check "three values are not an answer" "read=0" "$(t dossier dnie "$source_code" --ar 7 subscriber)"
reader_says ' 22222222J|PÉREZ \\001| RUIZ|MARÍA JOSÉ\n'
check "the card fills the responsible person" "RESP_Documento=22222222J
RESP_Apellido1=PÉREZ
RESP_Apellido2=RUIZ
RESP_Nombre=MARÍA JOSÉ" "$(t dossier dnie "$source_code" --ar 7 responsible)"
check "the subscriber is untouched by the responsible's card" "titular.NIFTitular=12345678Z" \
  "$(t dossier show "$source_code" | grep '^titular.NIFTitular=')"
printf '#!/bin/sh\nsleep 30\n' > "$reader"
t settings set DNIE timeout 1
check "a reader that hangs is stopped" "read=0" "$(timeout 20 "$tool" --home "$home" dossier dnie "$source_code" --ar 7 subscriber)"

# --- delete -----------------------------------------------------------------------------
sql "INSERT INTO perfiles (id, perfil) VALUES (0, 'stray'); INSERT INTO extratitular (id) VALUES (0);"
check "delete names the dossier" "deleted=$copy2" "$(t dossier delete "$copy2")"
check "the dossier and its child rows are gone, strays too" "0|0|0|0|0" \
  "$(sql "SELECT (SELECT count(*) FROM titular WHERE Codigo=$copy2), (SELECT count(*) FROM ExtensionDoc WHERE Codigo=$copy2),
     (SELECT count(*) FROM extratitular WHERE id IN ($copy2, 0)), (SELECT count(*) FROM perfiles WHERE id = 0),
     (SELECT count(*) FROM alumnoscurso WHERE id=$copy2);")"
check "the deletion is in the history" "Borrado" "$(t history list --code "$copy2" | tail -n 1 | cut -f3)"

# --- history: chain and export --------------------------------------------------------------
check "the history's chain holds" "ok" "$(t history verify | tail -n 1)"

fresh=$(mktemp -d)
cp "$data/workstation/extended.properties" "$fresh/"
f() { "$tool" --home "$fresh" "$@"; }
f store init >/dev/null
for name in Ana 'Luis "el Rojo"' 'Eva; Mar'; do f dossier new --ar 7 --type FA "Nombre=$name" >/dev/null; done
f history export "$fresh/all.csv" >/dev/null
check "three dossiers give four CR LF lines" "4" "$(grep -c $'\r$' "$fresh/all.csv")"
check "95 quoted fields on every line" "95 95 95 95" "$(awk -F'";"' '{print NF}' "$fresh/all.csv" | paste -sd' ')"
check "the header names the fields" '"IDFecha";"Codigo";"atributos"' "$(head -n 1 "$fresh/all.csv" | cut -d';' -f1-3)"
check "quotes and semicolons are written as they are" '"Luis "el Rojo""' \
  "$(sed -n 3p "$fresh/all.csv" | grep -o '"Luis "el Rojo""')"
check "the time in the audit form" "1" "$(sed -n 2p "$fresh/all.csv" | grep -c '^"[0-9]\{2\}/[0-9]\{2\}/[0-9]\{4\} [0-9]\{2\}:[0-9]\{2\}";')"
check "Windows-1252" "1" "$(sed -n 2p "$fresh/all.csv" | LC_ALL=C grep -c "Inserci$(printf '\xf3')n")"
f history export "$fresh/all.csv/out.csv" --remove >/dev/null 2>&1
check "an export that cannot be written fails" "1" "$?"
check "and removes nothing" "3" "$(f history list | wc -l)"
check "a range backwards selects nothing" "tessaly-tool: No se han localizado registros." \
  "$(f history export "$fresh/none.csv" --from 2030-01-02 --to 2030-01-01 2>&1)"
check "and writes no file" "no" "$([ -e "$fresh/none.csv" ] && echo yes || echo no)"
today=$(date +%F)
out=$(f history export "$fresh/today.csv" --from "$today" --to "$today" --remove)
check "an export with removal" "rows=3
removed=3
El proceso ha finalizado con exito" "$out"
f dossier new --ar 7 --type FA Nombre=Rosa >/dev/null
check "the chain runs on after a removal" "rows=1
ok" "$(f history verify)"
rm -rf "$fresh"

# --- a duplicate killed at random moments leaves no copy or a whole one -------------------------
head -c 30000000 /dev/urandom > "$home/big.pdf"
t dossier add "$source_code" --ar 7 ExtensionDoc TipoDoc=PAS "Archivo=$home/big.pdf" Documento=PAS
expected=$(sql "SELECT (SELECT count(*) FROM extensiontitular WHERE id=$source_code) || (SELECT count(*) FROM ExtensionDoc WHERE Codigo=$source_code) || (SELECT count(*) FROM extratitular WHERE id=$source_code) || (SELECT count(*) FROM acreditation WHERE Codigo=$source_code);")
highest=$(sql "SELECT max(Codigo) FROM titular;")
# The kills fall within the time one duplicate takes on this machine, so they land on a running tool.
started=$(date +%s%N)
t dossier duplicate "$source_code" >/dev/null
duration_ms=$(( ($(date +%s%N) - started) / 1000000 + 1 ))
highest=$(sql "SELECT max(Codigo) FROM titular;")
for _ in $(seq "$kills"); do kill_tool_after "$duration_ms" dossier duplicate "$source_code"; done
check_kills_landed
uneven=$(sql "SELECT Codigo FROM titular t WHERE Codigo > $highest AND ((SELECT count(*) FROM extensiontitular WHERE id=t.Codigo) || (SELECT count(*) FROM ExtensionDoc WHERE Codigo=t.Codigo) || (SELECT count(*) FROM extratitular WHERE id=t.Codigo) || (SELECT count(*) FROM acreditation WHERE Codigo=t.Codigo)) <> '$expected';")
check "every copy that exists is whole" "" "$uneven"
bad=0
while IFS= read -r file; do cmp -s "$file" "$home/big.pdf" || bad=$((bad + 1)); done < <(sql "SELECT Archivo FROM ExtensionDoc WHERE Codigo > $highest AND TipoDoc='PAS' AND Archivo LIKE '%big.pdf';")
check "every copy's attachment is whole" "0" "$bad"
check "the history's chain holds after the kills" "ok" "$(t history verify | tail -n 1)"
check "the store is sound after the kills" "ok" "$(t store check)"

summary
