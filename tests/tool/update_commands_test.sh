#!/usr/bin/env bash
# The companion program's verified update, the partner list and the archive
# installer, against the loopback authority.
# usage: update_commands_test.sh TOOL PEERS_DIR
set -u
tool=$1
peers=$2
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/workstation.sh"
source "$(dirname "$0")/authority.sh"
test_workstation update-test
list_path=/security/recursos/hash/real/asistentecertificado.hsh
zip_path=/security/recursos/programs/real/corvex.zip
partners_path=/supportbackoffice/xmlpartnersusers.do

# serve 'PYTHON ROUTES': the authority started again with those routes.
serve() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  python3 -c "import json, sys; json.dump({'routes': $1}, open(sys.argv[1], 'w'))" "$home/script.json"
  start_authority "$home" "$peers" || exit 1
  t settings set SSL cafile "$home/tls/ca.pem"
  t settings set SITES main "$base"
  t settings set SITES support "$base"
}
list_of() { printf 'otro.zip=%s\r\n%s\r\n' "$(printf 'A%.0s' $(seq 128))" "$1" > "$home/list.hsh"; }

# The check: no archive, then an archive against lists with and without its digest.
list_of ""
serve "{'$list_path': {'file': '$home/list.hsh', 'content_type': 'text/plain'}}"
check "no local archive" "result=current
message=No se requiere actualización de Corvex." "$(t update check)"
printf 'old archive' > "$home/corvex.zip"
old=$(t hash "$home/corvex.zip")
check "a list without the archive's line" "result=update" "$(t update check | head -n 1)"
list_of "CORVEX.ZIP=$old"
check "the right digest, the name in upper case" "result=current" "$(t update check | head -n 1)"
list_of "corvex.zip=$(tr 'A-F' 'a-f' <<<"$old")"
check "the digest in lower case never matches" "result=update" "$(t update check | head -n 1)"
serve "{}"
out=$(t update check); status=$?
check "a list that answers 404" "result=unavailable
message=En este momento no se puede comprobar si hay actualizaciones del Corvex." "$out"
check "unavailable exits 1" "1" "$status"

# The download: checked for its content type and its digest before it replaces the old archive.
python3 - "$home/new.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("bin/Corvex.exe", "new program")
PY
new=$(t hash "$home/new.zip")
list_of "corvex.zip=$new"
serve "{'$list_path': {'file': '$home/list.hsh', 'content_type': 'text/plain'},
        '$zip_path': {'file': '$home/new.zip', 'content_type': 'application/zip; charset=binary'}}"
check "a content type with a parameter" "result=refused
message=Error ContentType incorrecto. El proceso ha sido cancelado." "$(t update download)"
check "the old archive kept" "$old" "$(t hash "$home/corvex.zip")"
cp "$home/new.zip" "$home/tampered.zip" && printf 'x' >> "$home/tampered.zip"
serve "{'$list_path': {'file': '$home/list.hsh', 'content_type': 'text/plain'},
        '$zip_path': {'file': '$home/tampered.zip', 'content_type': 'application/zip'}}"
check "a digest that is not the published one" "result=refused
message=Se ha producido un error de seguridad, por favor , póngase en contacto con su proveedor" "$(t update download)"
check "the old archive still kept" "$old" "$(t hash "$home/corvex.zip")"
serve "{'$list_path': {'status': 404}, '$zip_path': {'file': '$home/new.zip', 'content_type': 'APPLICATION/zip'}}"
check "no list, no install" "result=refused" "$(t update download | head -n 1)"
serve "{'$list_path': {'file': '$home/list.hsh', 'content_type': 'text/plain'}, '$zip_path': {'status': 404}}"
check "an error answer without app.ini" "message=Error de conexión (404)" "$(t update download | tail -n 1)"
printf '[TRANSCEIVER]\r\n404=No existe el recurso\r\n' > "$home/app.ini"
check "an error answer from app.ini" "message=No existe el recurso" "$(t update download | tail -n 1)"
serve "{'$list_path': {'file': '$home/list.hsh', 'content_type': 'text/plain'},
        '$zip_path': {'file': '$home/new.zip', 'content_type': 'application/ZIP'}}"
check "the published archive" "result=saved
message=El proceso ha finalizado con éxito" "$(t update download)"
check "it replaced the old one" "$new" "$(t hash "$home/corvex.zip")"
check "now current" "result=current" "$(t update check | head -n 1)"
check "nothing left beside it" "corvex.zip" "$(ls "$home" | grep -i corvex)"
t settings set UPDATE maxbytes 10
check "a bounded download" "result=refused" "$(t update download --to "$home/small.zip" | head -n 1)"
check "nothing written" "0" "$(ls "$home" | grep -c small)"
t settings set UPDATE maxbytes 268435456

# The list checker alone.
check "hashlist match" "match" "$(t hashlist check "$home/list.hsh" "$home/corvex.zip")"
mkdir -p "$home/other" && cp "$home/tampered.zip" "$home/other/corvex.zip"
check "hashlist mismatch" "mismatch" "$(t hashlist check "$home/list.hsh" "$home/other/corvex.zip")"
cp "$home/tampered.zip" "$home/sub.zip"
check "hashlist absent" "absent" "$(t hashlist check "$home/list.hsh" "$home/sub.zip")"

# The partner list: on line saved over the local file only when it is a PARTNERS document.
partners='<?xml version="1.0" encoding="ISO-8859-1"?><PARTNERS><PARTNER><ID>P1</ID><NOMBRE>Distribuciones Núñez</NOMBRE></PARTNER><PARTNER><ID>P2</ID><NOMBRE>Otro</NOMBRE></PARTNER></PARTNERS>'
check "off line without a file: an empty list" "selected=" "$(t partners --nif B12345674)"
serve "{'$partners_path': [{'body': '''$partners''', 'content_type': 'text/xml'}, {'body': '<OTRA/>', 'content_type': 'text/xml'}, {'body': '''$partners''', 'content_type': 'text/xml'}]}"
check "on line" "partner=P1 Distribuciones Núñez
partner=P2 Otro
selected=P1" "$(t partners --nif B12345674 --online)"
check "the NIF asked for" "1" "$(grep -c "$partners_path?nif=B12345674\"" "$home/record.jsonl")"
check "saved in the program folder" "ok" "$(test -f "$home/partners_B12345674.xml" && echo ok)"
check "a later answer that is not a list keeps the file" "partner=P1 Distribuciones Núñez" "$(t partners --nif B12345674 --online | head -n 1)"
t settings set SUSCRIPCION PARTNER._B12345674 P2
check "the stored partner selected" "selected=P2" "$(t partners --nif B12345674 | tail -n 1)"
t partners --nif "../../evil" --online >/dev/null
check "a NIF stays one file name" "partners_..%2F..%2Fevil.xml" "$(ls "$home" | grep evil)"
check "and is encoded in the query" "1" "$(grep -c 'nif=..%2F..%2Fevil' "$home/record.jsonl")"

# The installer: folders kept, modes set, progress to the total.
python3 - "$home" <<'PY'
import sys, zipfile, stat
home = sys.argv[1]
def write(name, entries):
    with zipfile.ZipFile(f"{home}/{name}", "w", zipfile.ZIP_DEFLATED) as z:
        for entry, data, mode in entries:
            info = zipfile.ZipInfo(entry)
            info.create_system = 3
            info.external_attr = mode << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
write("good.zip", [("bin/", "", stat.S_IFDIR | 0o755), ("bin/Halvard", "#!/bin/sh\n", stat.S_IFREG | 0o4755),
                   ("data/appmgmts.dll", "new store", stat.S_IFREG | 0o600), ("LEEME.txt", "léeme", stat.S_IFREG | 0o644)])
for name, entry in [("dotdot", "../evil.txt"), ("absolute", "/abs.txt"), ("drive", "C:\\x.txt"), ("backslash", "..\\evil.txt")]:
    write(f"{name}.zip", [("ok.txt", "fine", stat.S_IFREG | 0o644), (entry, "evil", stat.S_IFREG | 0o644)])
write("symlink.zip", [("ok.txt", "fine", stat.S_IFREG | 0o644), ("link", "/tmp", stat.S_IFLNK | 0o777),
                      ("link/evil.txt", "evil", stat.S_IFREG | 0o644)])
write("bomb.zip", [("ok.txt", "fine", stat.S_IFREG | 0o644), ("zeros.bin", b"\0" * (64 * 1024 * 1024), stat.S_IFREG | 0o644)])
PY
mkdir -p "$home/dest/data" && printf 'my store' > "$home/dest/data/appmgmts.dll"
out=$(t install "$home/good.zip" "$home/dest" --keep appmgmts.dll --progress)
check "installed" "result=installed" "$(tail -n 1 <<<"$out")"
check "the last progress is the total" "$(( 10 + 9 + 6 ))" "$(grep '^progress=' <<<"$out" | tail -n 1 | awk '{print $2}')"
check "its maximum too" "25" "$(grep '^progress=' <<<"$out" | tail -n 1 | awk '{print $3}')"
check "a kept file stays" "my store" "$(cat "$home/dest/data/appmgmts.dll")"
check "executable, never set-id" "755" "$(stat -c %a "$home/dest/bin/Halvard")"
check "a plain file" "644" "$(stat -c %a "$home/dest/LEEME.txt")"
check "its folder" "755" "$(stat -c %a "$home/dest/bin")"
t install "$home/good.zip" "$home/dest" >/dev/null
check "overwritten without --keep" "new store" "$(cat "$home/dest/data/appmgmts.dll")"
for name in dotdot absolute drive backslash symlink bomb; do
  mkdir -p "$home/$name" && err=$(t install "$home/$name.zip" "$home/$name" 2>&1 >/dev/null); status=$?
  check "$name refused" "1" "$status"
  check "$name: its error code" "ok" "$(grep -q '^Error code:[0-9]' <<<"$err" && echo ok)"
  check "$name: nothing written" "" "$(ls -A "$home/$name")"
done
check "the refused entry named" "refused=../evil.txt" "$(t install "$home/dotdot.zip" "$home/dotdot" 2>&1 | grep refused)"
check "nothing outside" "0" "$(ls "$home" | grep -c evil.txt)"
mkdir -p "$home/elsewhere" "$home/through" && ln -s "$home/elsewhere" "$home/through/bin"
t install "$home/good.zip" "$home/through" >/dev/null 2>&1; check "a link in the way refuses" "1" "$?"
check "nothing written through it" "" "$(ls -A "$home/elsewhere")"
t install "$home/none.zip" "$home/dest" >/dev/null 2>&1; check "a missing archive" "1" "$?"
summary
