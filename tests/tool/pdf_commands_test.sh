#!/usr/bin/env bash
# PDF forms filled from XML templates over a base PDF, and the values of a dossier for them.
# usage: pdf_commands_test.sh TOOL DATA_DIR FIXTURES_DIR
set -u
tool=$1
data=$2
fixtures=$3/pdfform
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp "$data/workstation/extended.properties" "$home/"
source "$(dirname "$0")/check.sh"
t() { "$tool" --home "$home" "$@"; }
convert -size 40x20 xc:green "$home/true.jpg"
convert -size 40x20 xc:red "$home/false.jpg"
item() { printf '<pdfitem><type>%s</type><posx>%s</posx><posy>%s</posy><width>%s</width><height>%s</height><leading>%s</leading><value>%s</value></pdfitem>' "$@"; }
{
  printf '<?xml version="1.0" encoding="ISO-8859-1"?>\n<MARLO_XML><img><true>%s</true><false>%s</false></img><pdf>' "$home/true.jpg" "$home/false.jpg"
  item text 0 680 200 12 0 oculto
  item TEXT 60 680 200 12 0 'Empresa Mu'$'\xf1''oz'
  item multi 0 600 300 60 11 'Texto largo que se parte en varias l'$'\xed''neas dentro de su caja'
  item multi 60 560 300 60 14 ''
  item image 60 500 0 0 0 TRUE
  item image 60 450 0 0 0 quizas
  item text 60 400 40 12 0 'Un texto mucho mas largo que su caja estrecha'
  printf '<pdfitem><type>breakpage</type></pdfitem>'
  item text 60 134 200 12 0 'Segunda pagina'
  printf '</pdf></MARLO_XML>\n'
} > "$home/form.xml"

out=$(t pdf fill "$home/form.xml" "$fixtures/base2.pdf" "$home/out.pdf" --calls)
check "items drawn and skipped" "item=0 text skipped
item=1 TEXT drawn
item=2 multi drawn
item=3 multi skipped
item=4 image drawn
item=5 image skipped
item=6 text drawn
item=7 breakpage drawn
item=8 text drawn
pages=2" "$(grep -E '^(item|pages)=' <<<"$out")"
check "the calls in order" "startNewPage
setValue compress 9.0
setValue leading 9.0
setValue charspacing 0.0
setValue wordspacing 0.0
writeTextBoxed Empresa Muñoz 60 680 200 12
setValue leading 11.0
writeTextBoxed Texto largo que se parte en varias líneas dentro de su caja 0 600 300 60
placeImage 0 60 500 0.65" "$(sed -n '/^startNewPage/,/^placeImage/p' <<<"$out" | head -n 9)"
check "a breakpage starts a page and compresses again" "startNewPage
setValue compress 9.0" "$(grep -A1 '^startNewPage' <<<"$out" | tail -n 2)"
words=$(pdftotext -bbox "$home/out.pdf" -)
check "the text where the template puts it (y up from the bottom)" 'xMin="60.000000" yMin="150' \
  "$(grep '>Empresa<' <<<"$words" | grep -o 'xMin="[0-9.]*" yMin="[0-9]*')"
check "Latin-1 text kept" "1" "$(grep -c '>Muñoz<' <<<"$words")"
check "a multi item at x 0 is drawn" 'xMin="0.000000"' "$(grep '>Texto<' <<<"$words" | grep -o 'xMin="[0-9.]*"')"
check "text clipped to its box" "0" "$(grep -c '>estrecha<' <<<"$words")"
check "the second page's text on the second page" "2" \
  "$(pdftotext -f 2 -l 2 "$home/out.pdf" - | grep -c 'Segunda pagina' | sed 's/1/2/')"

t pdf fill "$home/form.xml" "$fixtures/base1.pdf" "$home/past.pdf" >/dev/null
check "past the base's last page: a page of its own" "Pages:           2" "$(pdfinfo "$home/past.pdf" | grep '^Pages:')"
t pdf fill "$home/form.xml" "$home/none.pdf" "$home/none-out.pdf" 2>/dev/null
check "a missing base is an error" "1" "$?"
check "and nothing is written" "no" "$([ -e "$home/none-out.pdf" ] && echo yes || echo no)"
printf '<MARLO_XML>%s</MARLO_XML>' "$(printf '<a>%.0s' $(seq 40))" > "$home/deep.xml"
t pdf fill "$home/deep.xml" "$fixtures/base1.pdf" "$home/deep.pdf" 2>/dev/null
check "a template nested too deep is refused" "1" "$?"

t store init >/dev/null
code=$(t dossier new --ar 7 --type AA Nombre=Ana Apellido1=Ruiz Apellido2=Gil | sed -n 's/^Codigo=//p')
t dossier set "$code" --ar 7 subvencion2007.4=B12345678 subvencion2007.17=Ayuda
check "the value expressions" "resolved=NO
resolved=
resolved=03 de diciembre de 2026
resolved=diciembre
resolved=X
resolved=
resolved=Ruiz Gil
resolved=03 de diciembre de 2026
resolved=B12345678
resolved=
resolved=" "$(t pdf resolve "$code" --today 2026-12-03 DEF.NO DEF. FUNC.DATE FUNC.MONTHTEXT FUNC.WITHSUBVENCION \
  FUNC.NADA 'DB.Apellido1;apellido2' DB.DATE 4 99 '')"

summary
