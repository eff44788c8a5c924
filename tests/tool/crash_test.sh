#!/usr/bin/env bash
# Kills tessaly-tool with SIGKILL at random moments while it saves dossiers and
# while it writes settings: after every kill the store passes its integrity
# check, every save that reported success is there, and configuracion.xml
# still deciphers. usage: crash_test.sh TOOL DATA_DIR [KILLS]
set -u
tool=$1
data=$2
kills=${3:-150}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp "$data/workstation/extended.properties" "$home/"
t() { "$tool" --home "$home" "$@"; }
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/kill.sh"

t store init >/dev/null
saved=()
for i in $(seq "$kills"); do
  kill_output=$home/out kill_tool_after 250 dossier new --ar 7 --type AB "Nombre=PERSONA $i" \
    "extratitular.NIFMandatario=$i"
  code=$(sed -n 's/^Codigo=//p' "$home/out")
  [ -n "$code" ] && saved+=("$code")
  result=$(t store check 2>&1)
  [ "$result" == "ok" ] || check "store intact after kill $i" "ok" "$result"
done
listed=$(t dossier list | cut -f1)
missing=0
for code in "${saved[@]}"; do grep -qx "$code" <<<"$listed" || missing=$((missing + 1)); done
check "every reported save survives (${#saved[@]} of $kills reported)" "0" "$missing"

t settings set NEWS start 1
for i in $(seq $((kills / 2))); do
  kill_tool_after 200 settings set NEWS "k$i" "valor $i"
  t config decipher "$home/configuracion.xml" >/dev/null 2>&1 || check "settings decipher after kill $i" "0" "1"
done
check "settings still read" "1" "$(t settings get NEWS start)"
check_kills_landed
summary
