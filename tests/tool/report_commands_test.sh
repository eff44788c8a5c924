#!/usr/bin/env bash
# The reports of dossiers by state: the right dossiers with every column, A4 pages numbered, files only with rows.
# usage: report_commands_test.sh TOOL DATA_DIR
set -u
tool=$1
data=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp "$data/workstation/extended.properties" "$home/"
source "$(dirname "$0")/check.sh"
t() { "$tool" --home "$home" "$@"; }
sql() { printf "PRAGMA key='quorbelmintaxes';\n%s\n" "$1" | sqlcipher "$home/DB/flashP.tdb" >/dev/null; }
t store init >/dev/null

# Four dossiers: completed, web request with an alert, pending with a key, pending.
codes=()
for n in 1 2 3 4; do
  codes+=("$(t dossier new --ar 7 --type AA "Nombre=Ana$n" Apellido1=Ruiz "Movil=60000000$n" "email=a$n@x.es" | sed -n 's/^Codigo=//p')")
done
t dossier set "${codes[0]}" --ar 7 estado_expediente=00000
t dossier set "${codes[1]}" --ar 7 estado_expediente=01001
t dossier set "${codes[2]}" --ar 7 extensiontitular.KEY_Algorithm=SHA256WithRSA extensiontitular.KEY_KeyLength=2048
names() { t report "$1" | sed -n 's/^row=\([^\t]*\).*/\1/p' | paste -sd,; }
check "pendientes" "Ana3 Ruiz,Ana4 Ruiz" "$(names pendientes)"
check "solicitud web" "Ana2 Ruiz" "$(names solicitudweb)"
check "procesados" "Ana1 Ruiz,Ana2 Ruiz" "$(names procesados)"
check "completados" "Ana1 Ruiz,Ana2 Ruiz" "$(names completados)"
check "alertas" "Ana2 Ruiz" "$(names alertas)"
check "todos" "Ana1 Ruiz,Ana2 Ruiz,Ana3 Ruiz,Ana4 Ruiz" "$(names todos)"
today=$(date +%d/%m/%Y)
check "every column of a report" "title=Pendiente
row=Ana3 Ruiz	600000003	a3@x.es	$today	2048 SHA256 RSA	P.F.	Pendiente" "$(t report pendientes | head -n 2)"
check "the state column on a state view's report too" "Completado" "$(t report alertas | sed -n 2p | cut -f7)"
t report alertas --pdf "$home/alertas.pdf" --csv "$home/alertas.csv" >/dev/null
check "a CSV with the captions, the row and a count" '"Razón social";"Móvil";"E-Mail";"Fecha creación";"Cifrado";"T. Cert.";"Estado"
"Ana2 Ruiz";"600000002";"a2@x.es";"'"$today"'";"";"P.F.";"Completado"
"1 expedientes"' "$(iconv -f WINDOWS-1252 -t UTF-8 "$home/alertas.csv" | tr -d '\r')"
sql "UPDATE titular SET estado_expediente = '10000' WHERE Codigo = ${codes[1]};"
check "an empty report" "rows=0" "$(t report alertas --pdf "$home/vacio.pdf" --csv "$home/vacio.csv" | tail -n 1)"
check "writes no file" "no" "$([ -e "$home/vacio.pdf" ] || [ -e "$home/vacio.csv" ] && echo yes || echo no)"

sql "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150)
     INSERT INTO titular (CommonName, TipoCert, AR, Movil, estado_expediente) SELECT 'Empresa ' || i, 'AA', '7', '600', '10000' FROM n;"
t report todos --pdf "$home/todos.pdf" >/dev/null
pages=$(pdfinfo "$home/todos.pdf" | sed -n 's/^Pages: *//p')
check "154 dossiers take several pages" "yes" "$([ "${pages:-0}" -ge 3 ] && echo yes)"
check "A4" "yes" "$(pdfinfo "$home/todos.pdf" | grep -q 'Page size:.*(A4)' && echo yes)"
check "the last page is numbered" "1" "$(pdftotext -f "$pages" -l "$pages" "$home/todos.pdf" - | grep -c "^Pag. $pages$")"
check "every page has the heading" "$pages" "$(pdftotext "$home/todos.pdf" - | grep -o 'Estado de los expedientes' | wc -l)"

summary
