#!/usr/bin/env bash
# The list of representation requests waiting for their certificate, as
# outside checks call it: entries added, replaced, listed sorted and shown
# byte for byte; the password rules; processing with no provider, with one
# that fails one entry in three, and with one that kills the tool half way
# (a made certificate is never asked for again).
# usage: forone_commands_test.sh TOOL
set -u
tool=$1
here=$(dirname "$0")
source "$here/check.sh"
source "$here/workstation.sh"
test_workstation forone-test
serial=OPER0001
t settings set PKCS11 mount1 "$serial=$home/token"
f() { t forone "$@" --serial "$serial"; }
list_file=$home/token/Halvard/CA/data/licenses/pendendForOne.xml

out=$(f list); status=$?
check "an empty list says so" "0 No existen certificados de representación pendientes." "$status $out"

request() { printf 'firma\0%s\0\x80\x9d\xff fin' "$1" > "$home/$1.sig"; }
for l in 30-1 10-2 20-3; do request "$l"; done
check "added" "added=30-1 added=10-2 added=20-3" \
  "$(f add --locator 30-1 --common-name 'Zoe Ruiz' "$home/30-1.sig") $(f add --locator 10-2 --common-name 'Ana Gil' "$home/10-2.sig") $(f add --locator 20-3 --common-name 'Luis Paz' "$home/20-3.sig")"
check "listed by description" "entry=Ana Gil(10-2)
entry=Luis Paz(20-3)
entry=Zoe Ruiz(30-1)
Tiene 3 certificado/s pendiente/s" "$(f list)"
check "the list on the token's storage, the requests enciphered, no serial attribute" "yes 0 0" \
  "$([ -f "$list_file" ] && echo yes) $(grep -c 'firma' "$list_file") $(grep -c ' sn=' "$list_file")"
printf 'otra\0firma' > "$home/new.sig"
check "the same locator replaces its entry" "replaced=20-3 3" \
  "$(f add --locator 20-3 --common-name 'Luis Paz Rey' "$home/new.sig") $(f list | grep -c '^entry=')"
f show 20-3 --out "$home/shown.sig" >/dev/null
check "shown byte for byte (NUL bytes kept)" "same" "$(cmp -s "$home/new.sig" "$home/shown.sig" && echo same)"
check "a locator of another form is refused" "1" "$(f add --locator '../x' --common-name X "$home/new.sig" >/dev/null 2>&1; echo $?)"

before=$(sha256sum < "$list_file")
out=$(TESSALY_FORONE_PASSWORD=1234567 f process --all 2>&1); status=$?
check "seven characters refused" "1 La contraseña debe ser de un mínimo de 8 caractéres" "$status $(echo "$out" | tail -1 | sed 's/^.*: La/La/')"
out=$(printf '12345678\n87654321\n' | f process --all 2>&1); status=$?
check "two different entries refused" "1 La contraseña introducida no coincide." "$status $(echo "$out" | tail -1 | sed 's/^.*: La/La/')"
check "and the file unchanged" "$before" "$(sha256sum < "$list_file")"

out=$(printf 'secreto99\nsecreto99\n' | f process 10-2); status=$?
check "no provider: internal error, the entry stays" "1 error=(10-2)ERROR : Error interno.
remaining=3
El proceso ha finalizado" "$status $out"

# A provider that fails 20-3 and records what it was given.
cat > "$home/provider.sh" <<SH
#!/usr/bin/env bash
read -r password
printf '%s|%s|%s\n' "\$1" "\$(basename "\$2")" "\$password" >> "$home/provider.log"
[ -f "$home/kill-at-\$1" ] && kill -9 \$PPID
[ "\$1" = 20-3 ] && exit 2
exit 0
SH
chmod +x "$home/provider.sh"
t settings set FORONE program "$home/provider.sh"
out=$(TESSALY_FORONE_PASSWORD=secreto99 f process --all); status=$?
check "one failing in three: only it stays" "1 done=10-2
done=30-1
error=(20-3)ERROR : No se ha podido conectar con el servidor.
remaining=1
El proceso ha finalizado" "$status $out"
check "the provider had the locator and the request file, the password on its input only" "10-2|10-2.sig|secreto99
20-3|20-3.sig|secreto99
30-1|30-1.sig|secreto99" "$(cat "$home/provider.log")"
check "the made ones left the file" "entry=Luis Paz Rey(20-3)" "$(f list | grep '^entry=')"
check "deleted" "deleted=20-3 No existen certificados de representación pendientes." "$(f delete 20-3) $(f list)"

# The tool killed right after the first certificate of a run: that one is not asked for again.
for l in 40-1 50-2; do request "$l"; f add --locator "$l" --common-name "Cliente $l" "$home/$l.sig" >/dev/null; done
: > "$home/provider.log"
touch "$home/kill-at-50-2"
TESSALY_FORONE_PASSWORD=secreto99 f process --all >/dev/null 2>&1
check "killed half way: the made certificate is recorded" "137 entry=Cliente 50-2(50-2)" "$? $(f list | grep '^entry=')"
rm "$home/kill-at-50-2"
TESSALY_FORONE_PASSWORD=secreto99 f process --all >/dev/null
check "the next run asks only for the other" "40-1 50-2 50-2" "$(cut -d'|' -f1 "$home/provider.log" | tr '\n' ' ' | sed 's/ $//')"
summary
