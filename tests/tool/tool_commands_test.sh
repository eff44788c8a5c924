#!/usr/bin/env bash
# Runs tessaly-tool the way administrators and outside checks do.
# usage: tool_commands_test.sh TOOL DATA_DIR FIXTURES_DIR
set -u
tool=$1
data=$2
fixtures=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp "$data/workstation/extended.properties" "$home/"
pass=$(sed -n 's/^extended=//p' "$home/extended.properties" | tail -n 1)

source "$(dirname "$0")/check.sh"
t() { "$tool" --home "$home" "$@"; }

# Enciphered settings files, both ways, and compatible with openssl enc.
printf '<ROOT><others><country>ec</country></others></ROOT>\n' > "$home/plain.xml"
t config encipher "$home/plain.xml" "$home/configuracion.xml"
check "config round trip" "$(cat "$home/plain.xml")" "$(t config decipher "$home/configuracion.xml")"
check "owner-only file" "600" "$(stat -c %a "$home/configuracion.xml")"

salt=0102030405060708
iv=000102030405060708090a0b0c0d0e0f
key=$( (printf '%s' "$salt" | xxd -r -p; printf '%s' "$pass") | md5sum | cut -c1-32)
{ printf '%s%s' "$salt" "$iv" | xxd -r -p; openssl enc -aes-128-ofb -K "$key" -iv "$iv" < "$home/plain.xml"; } > "$home/from-openssl.xml"
check "openssl file read by the tool" "$(cat "$home/plain.xml")" "$(t config decipher "$home/from-openssl.xml")"

ours_salt=$(head -c 8 "$home/configuracion.xml" | xxd -p)
ours_iv=$(head -c 24 "$home/configuracion.xml" | tail -c 16 | xxd -p)
ours_key=$( (printf '%s' "$ours_salt" | xxd -r -p; printf '%s' "$pass") | md5sum | cut -c1-32)
check "tool file read by openssl" "$(cat "$home/plain.xml")" \
  "$(tail -c +25 "$home/configuracion.xml" | openssl enc -d -aes-128-ofb -K "$ours_key" -iv "$ours_iv")"

# Settings store.
t settings set "" proxy_host proxy.local
check "settings get ignores case" "proxy.local" "$(t settings get "" PROXY_HOST)"
check "settings default" "8080" "$(t settings get "" proxy_port 8080)"
t settings set NEWS LASTDATE 2026-12-01
check "settings in a section" "2026-12-01" "$(t settings get news lastdate)"

# What the file cannot carry is refused, and the file stays readable.
before=$(t config decipher "$home/configuracion.xml")
for bad in "NEWS|bad key|1" "NEWS|1abc|1" "NEWS|a<b|1" "a<b|key|1" "NEWS|k|$(printf 'a\001b')"; do
  IFS='|' read -r section key value <<<"$bad"
  t settings set "$section" "$key" "$value" 2>/dev/null
  check "settings set refuses $section/$key" "1" "$?"
done
check "refused writes leave the file" "$before" "$(t config decipher "$home/configuracion.xml")"
check "blanks around a value are reported" "stored without the blanks" \
  "$(t settings set NEWS spaced "  x  " 2>&1 | grep -o 'stored without the blanks')"
check "value stored trimmed" "x" "$(t settings get news spaced)"
t settings set SITES webservices http://ws.velorac.example 2>/dev/null; check "a site must be https" "1" "$?"
mkdir "$home/ro" && cp "$home/extended.properties" "$home/configuracion.xml" "$home/ro/" && chmod 500 "$home/ro"
if [ "$(id -u)" != 0 ]; then
  "$tool" --home "$home/ro" settings set NEWS k v 2>/dev/null
  check "a failed save is an error" "1" "$?"
fi
chmod 700 "$home/ro"
head -c 300 /dev/urandom > "$home/ro/configuracion.xml"
"$tool" --home "$home/ro" settings get "" proxy_host 2>/dev/null
check "unreadable settings are an error" "1" "$?"
"$tool" --home "$home/ro" store info 2>/dev/null
check "unreadable settings stop the store commands" "1" "$?"
"$tool" --home "$home" config decipher "$home/ro/configuracion.xml" >/dev/null 2>&1
check "random bytes do not decipher" "1" "$?"
check "tool trace on the console" "1" \
  "$(t /console settings set NEWS "bad key" 1 2>&1 >/dev/null | grep -c '^KCFXMLSession: bad key')"

# Service settings for the stored country.
t config encipher "$data/URLManager.xml" "$home/URLManager.xml"
urls=$(t urls)
check "urls country" "country=ec" "$(grep '^country=' <<<"$urls")"
check "urls host" "Host=https://ec.velorac.example/ra/registryrequest" "$(grep '^Host=' <<<"$urls")"
check "urls type" "CertSSL=false" "$(grep '^CertSSL=' <<<"$urls")"
check "urls java side" "ExtendedPropertiesCountry=ec" "$(grep '^ExtendedPropertiesCountry=' <<<"$urls")"

# Text cipher, scrambler, digests, encoder, OIDs.
enc=$(t text encipher "clave" "contraseña €")
check "text cipher" "contraseña €" "$(t text decipher "clave" "$enc")"
# A scrambled value never starts or ends with a blank, so a quoted command
# substitution hands it back whole; tried often enough to meet every increment.
for i in $(seq 1 60); do
  scrambled=$(t scramble "Contraseña $i")
  check "scrambler $i" "Contraseña $i" "$(t unscramble "$scrambled")"
done
printf 'contenido del instalador' > "$home/installer.bin"
check "hash" "147377E421058B5315BFB35729611E69E1629B7ACA0EE5B07A017254EB75D84988E777F1EF1D51B34EBD89BF78CA4CBAC25DA98733CE71A8CEB4A044CFE47B27" "$(t hash "$home/installer.bin")"
check "encode" "a+b%31" "$(t encode "a b1")"
check "oid catalan" "Cognoms" "$(t oid 2.5.4.4 CAT)"
check "oid spanish" "Apellidos" "$(t oid 2.5.4.4)"

# The dossier store and the dossier lifecycle.
check "store init" "$home/DB/flashP.tdb" "$(t store init)"
t store init >/dev/null 2>&1; check "store init refuses an existing store" "1" "$?"

# Every command given nothing, or a verb it does not know, answers with its
# usage and exit status 1 (never a crash).
for command in config settings text hash oid store dossier token check validate http ws; do
  for verb in "" nonsense; do
    err=$(t $command $verb 2>&1 >/dev/null); status=$?
    check "$command $verb: exit 1" "1" "$status"
    case "$err" in usage:*|tessaly-tool:*) ;; *) check "$command $verb: one-line answer" "usage or message" "$err" ;; esac
  done
done
# The front hands the store's commands to tessaly-tool-store, which knows each
# of them and loads no token, network or page library.
store_tool=$(dirname "$tool")/tessaly-tool-store
for command in config settings urls text scramble unscramble hash encode oid store dossier history; do
  answer=$("$store_tool" --home "$home" $command nonsense 2>&1 | head -n 1)
  check "$command runs in the store tool" "known" "$(case "$answer" in "usage: tessaly-tool [--home DIR]"*) echo unknown ;; *) echo known ;; esac)"
done
check "store tool libraries" "" "$(ldd "$store_tool" | grep -oE 'lib(curl|p11|qpdf|zip|Qt6Gui|sane|fprint)[^ ]*')"
check "usage of the group" "usage: tessaly-tool store init|info|check|upgrade|compact|repair | store backup [FILE] [--overwrite] | store reset-id N" "$(t store nonsense 2>&1)"
check "store version" "version=106" "$(t store info | head -n 1)"
check "no dossiers yet" "titular=0" "$(t store info | grep '^titular=')"
new=$(t dossier new --ar 7 --type FA Nombre=Ana "Apellido1=Muñoz" "extratitular.NombreRepresentante=Luis")
code=$(sed -n 's/^Codigo=//p' <<<"$new")
check "new dossier locator" "CarpetaCalc=$code-7" "$(grep '^CarpetaCalc=' <<<"$new")"
shown=$(t dossier show "$code")
check "common name of a person" "titular.CommonName=Ana Muñoz " "$(grep '^titular.CommonName=' <<<"$shown")"
check "child field" "extratitular.NombreRepresentante=Luis" "$(grep '^extratitular.NombreRepresentante=' <<<"$shown")"
check "derived state" "EstadoCalc=Pendiente" "$(grep '^EstadoCalc=' <<<"$shown")"
t dossier set "$code" --ar 7 estado_expediente=00000
check "list by state" "$code	Ana Muñoz 	Completado" "$(t dossier list --state Completado)"
check "list by name" "$code" "$(t dossier list --name MUÑOZ | cut -f1)"
t dossier set "$code" --ar 7 C98=abc >/dev/null 2>&1; check "a value that does not fit is refused" "1" "$?"
t dossier set "$code" --ar 7 "Nombre=$(printf 'ANA\tMARIA')" >/dev/null 2>&1
check "a tab in a one-line field is refused" "1" "$?"
t dossier set "$code" --ar 7 acreditation.documento=Escritura perfiles.2.999.1.3=Jefe
shown=$(t dossier show "$code")
check "accreditation saved" "acreditation.documento=Escritura" "$(grep '^acreditation.documento=' <<<"$shown")"
check "profile saved" "perfiles.valor=Jefe" "$(grep '^perfiles.valor=' <<<"$shown")"
t dossier set "$code" --ar 7 ExtensionDoc.Documento=x >/dev/null 2>&1; check "a value that cannot be saved is an error" "1" "$?"
check "validate lists what is missing" "Antes de Generar ID debe corregir los siguientes apartados:" "$(t validate "$code" | head -n 1 | tr -d "\r")"
t validate "$code" >/dev/null; check "validate refuses" "1" "$?"
t dossier new --ar 7 --type ZZ >/dev/null 2>&1; check "an unknown certificate type is refused" "1" "$?"
check "delete prints the code" "deleted=$code" "$(t dossier delete "$code")"
check "deleted" "" "$(t dossier list)"
check "history kept: insert, three updates, deletion" "logs=5" "$(t store info | grep '^logs=')"
# A value the dossier's rules clear on saving (a power-of-attorney date without its notary).
out=$(t dossier new --ar 7 --type AB extratitular.FechaPoderes=2020-01-02 2>&1); status=$?
check "a value the dossier's rules clear is not reported as stored" \
  "1 tessaly-tool: saved, but the dossier's rules did not keep extratitular.FechaPoderes as given" \
  "$status $(tail -n 1 <<<"$out")"
check "integrity" "ok" "$(t store check)"
t store compact; check "compact" "0" "$?"
check "repair keeps the old file" "kept=" "$(t store repair | cut -c1-5)"
backup=$(t store backup | sed -n 's/^backup=//p')
check "a backup is the store byte for byte" "0" "$(cmp -s "$backup" "$home/DB/flashP.tdb"; echo $?)"
check "a backup is named by its time, beside the store" "1" "$(grep -c '/DB/back_[0-9]\{14\}\.seg$' <<<"$backup")"
check "a backup opens with sqlcipher under the store password" "$(t store info | sed -n 's/^titular=//p')" \
  "$(printf "PRAGMA key='quorbelmintaxes';\nSELECT count(*) FROM titular;\n" | sqlcipher "$backup" | tail -n 1)"
t store backup "$backup" 2>/dev/null; check "an existing backup is kept without --overwrite" "1" "$?"
check "the store is never its own backup" "1" "$(t store backup "$home/DB/flashP.tdb" --overwrite 2>/dev/null; echo $?)"
check "a user code below the codes given is refused" "tessaly-tool: El código introducido no es correcto" \
  "$(t store reset-id 1 2>&1)"
if command -v sqlite3 >/dev/null; then
  sqlite3 "$home/DB/flashP.tdb" 'SELECT count(*) FROM titular;' >/dev/null 2>&1 && readable=yes || readable=no
  check "sqlite3 cannot read the store" "no" "$readable"
fi

old=$(mktemp -d)
cp "$home/extended.properties" "$old/"
bash "$fixtures/make_old_store.sh" "$old" quorbelmintaxes
"$tool" --home "$old" store upgrade; check "upgrade" "0" "$?"
check "upgraded version" "version=106" "$("$tool" --home "$old" store info | head -n 1)"
rm -rf "$old"

# Input checks.
check "nif" "12345678Z valid
AAAAAAAAT invalid" "$(t check nif 12345678Z AAAAAAAAT)"
t check nie X1234567L >/dev/null; check "valid nie" "0" "$?"
t check cif 12345678A >/dev/null; check "invalid cif" "1" "$?"
check "email" "ana@ejemplo.es valid" "$(t check email ana@ejemplo.es)"
check "ccc" "valid
06" "$(t check ccc 1234 5678 06 1234567890)"
check "ccc one digit" "invalid
06" "$(t check ccc 1234 5678 6 1234567890)"
check "letter" "Z" "$(t check letter 12345678)"

# Failures: exit status 1 and a single line on standard error.
err=$(t config decipher "$home/missing.xml" 2>&1 >/dev/null); status=$?
check "failure status" "1" "$status"
check "failure one line" "1" "$(printf '%s\n' "$err" | wc -l)"
rm "$home/extended.properties"
t settings get "" x >/dev/null 2>&1; check "no pass phrase" "1" "$?"

summary
