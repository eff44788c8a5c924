#!/usr/bin/env bash
# The copy of a secured request to a subscriber's drive ("Copiar Petición"),
# as outside checks call it: a request issued on the loopback authority, its
# secured copy found, copied as it is or under a new letter password, a hostile
# package refused, and the loose layout a failed copy leaves.
# usage: petition_commands_test.sh TOOL PEERS_DIR
set -u
tool=$1
peers=$2
here=$(dirname "$0")
source "$here/check.sh"
source "$here/workstation.sh"
source "$here/authority.sh"
test_workstation petition-test
with_test_tokens
t settings set PKCS11 module "$module"
t store init >/dev/null
source "$here/dossier.sh"
: > "$home/OidsLess_AA.cfg"
cat > "$home/script.json" <<JSON
{"routes": {"/ra/registryrequest": {"verify": "$home/ca.pem"}, "/mailer": {"body": "<OK/>"}},
 "default": {"status": 200, "body": "OK"}}
JSON
start_authority "$home" "$peers" || exit 1
point_at_authority t
code=$(new_complete_dossier)
locator=$code-7
check "no secured copy before the request is issued" "1" "$(t request secured "$code" >/dev/null 2>&1; echo $?)"
TESSALY_PIN=1234 t issue "$code" --serial "$serial" >/dev/null 2>&1
secured=$(t request secured "$code" | sed -n 's/^secured=//p')
check "the secured copy" "$home/SeguridadPeticion/pkcs_$locator.zip" "$secured"
entry() { python3 -c 'import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
name = [n for n in z.namelist() if n.endswith(sys.argv[2])][0]
sys.stdout.buffer.write(z.read(name))' "$secured" "$1"; }
activation=$home/usb/Halvard/CA/data/4Activate/data

# The representation certificate of the issued request: no provider on this workstation, then one that takes it.
out=$(TESSALY_FORONE_PASSWORD=secreto99 t forone create "$code"); status=$?
check "no provider: internal error" "1 code=6 message=Error interno." "$status $out"
printf '#!/bin/sh\nread -r p; cmp -s "$2" "%s" && [ "$1" = %s ] && [ "$p" = secreto99 ]\n' "$home/request.sig" "$locator" > "$home/provider.sh"
chmod +x "$home/provider.sh"
entry _pkcs.sig > "$home/request.sig"
t settings set FORONE program "$home/provider.sh"
out=$(TESSALY_FORONE_PASSWORD=secreto99 t forone create "$code"); status=$?
check "the provider gets the secured signed request" "0 code=0 message=El proceso se ha realizado correctamente." "$status $out"

out=$(t request copy "$code" --drive "$home/usb"); status=$?
check "copied as it is" "0 locator=$locator
file=$activation/$locator.sig
file=$activation/${locator}_contrato.slc
El proceso ha finalizado con éxito." "$status $out"
check "the client copy and the contract are the package's" "yes yes" \
  "$(cmp -s <(entry _pkcs_client.sig) "$activation/$locator.sig" && echo yes) $(cmp -s <(entry _pkcs_contrato.sig) "$activation/${locator}_contrato.slc" && echo yes)"
check "nothing else on the drive" "$locator.sig ${locator}_contrato.slc" "$(ls "$home/usb/Halvard/CA/data/4Activate/data" | paste -sd' ')"

rm -rf "$home/usb"
out=$(t request copy "$code" --drive "$home/usb" --force-new-password --password-out "$home/pw")
check "a new password: made, never printed" "1 0 600" \
  "$(grep -c '^new-password=yes' <<<"$out") $(grep -c "$(cat "$home/pw")" <<<"$out") $(stat -c %a "$home/pw")"
salt=$(head -c 8 "$activation/$locator.sig" | xxd -p)
iv=$(tail -c +9 "$activation/$locator.sig" | head -c 16 | xxd -p)
key=$( (head -c 8 "$activation/$locator.sig"; printf 'VLR4%s#CPY#%s' "$locator" "$(cat "$home/pw")") | openssl dgst -md5 -r | cut -c1-32)
check "the new client copy deciphers under the new password to the signed request" "yes" \
  "$(tail -c +25 "$activation/$locator.sig" | openssl enc -d -aes-128-ofb -K "$key" -iv "$iv" | cmp -s - <(entry _pkcs.sig) && echo yes)"
check "the password is eight digits" "1" "$(grep -cE '^[0-9]{8}$' "$home/pw")"

# A package with a hostile entry name writes nothing, anywhere.
python3 - "$secured" <<'PY'
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], "a")
z.writestr("../../fuera.sig", b"x")
z.close()
PY
rm -rf "$home/usb"
t request copy "$code" --drive "$home/usb" >/dev/null 2>"$home/err"
check "a hostile package: refused, nothing written" "1 Se ha producido un error no no" \
  "$? $(cat "$home/err") $([ -e "$home/usb" ] && echo yes || echo no) $([ -e "$home/fuera.sig" ] && echo yes || echo no)"

# The loose layout a failed copy at Generate ID leaves in the secure folder.
rm "$secured"
printf 'cliente' > "$home/SeguridadPeticion/$locator.sig"
printf 'contrato' > "$home/SeguridadPeticion/${locator}_contrato.slc"
check "the loose files are found" "secured=$home/SeguridadPeticion/$locator.sig" "$(t request secured "$code")"
t request copy "$code" --drive "$home/usb2" >/dev/null
check "and copied" "cliente contrato" "$(cat "$home/usb2/Halvard/CA/data/4Activate/data/$locator.sig") $(cat "$home/usb2/Halvard/CA/data/4Activate/data/${locator}_contrato.slc")"
summary
