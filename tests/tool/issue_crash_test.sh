#!/usr/bin/env bash
# Kills tessaly-tool with SIGKILL at random moments during issue and pending
# publish: the queue only ever holds whole packages, no dossier is marked sent
# that the authority did not receive, and no queued request is lost (it is
# either still queued or its dossier is sent).
# usage: issue_crash_test.sh TOOL PEERS_DIR [KILLS]
set -u
tool=$1
peers=$2
kills=${3:-20}
export TESSALY_PIN=1234
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/workstation.sh"
source "$(dirname "$0")/authority.sh"
source "$(dirname "$0")/kill.sh"
source "$(dirname "$0")/dossier.sh"
test_workstation crash-test
with_test_tokens
# The system's temporary folder of the tool: nothing of a run may stay there.
export TMPDIR=$home/system-tmp
mkdir -p "$TMPDIR"
: > "$home/OidsLess_AA.cfg"
t settings set PKCS11 module "$module"
t store init >/dev/null

# The authority answers slowly, so kills land before, during and after the send.
cat > "$home/script.json" <<JSON
{"routes": {"/ra/registryrequest": {"verify": "$home/ca.pem", "delay": 0.3},
            "/mailer": {"body": "<OK/>"},
            "/es/ServiciosWeb/WSfact2016/process.php": {"body": "OK"}}}
JSON
start_authority "$home" "$peers" || exit 1
point_at_authority t

state() { t dossier show "$1" | sed -n 's/^titular.estado_expediente=//p' | cut -c1-2; }
received() { grep '"path": "/ra/registryrequest"' "$home/record.jsonl" 2>/dev/null | grep -c "$1-7_pkcs.sig"; }
whole_packages() {
  python3 - "$home/pendientes" <<'PY'
import pathlib, sys, zipfile
broken = [p.name for p in pathlib.Path(sys.argv[1]).glob("*.zip") if zipfile.ZipFile(p).testzip() is not None]
print(" ".join(broken))
PY
}
codes=()
for i in $(seq "$kills"); do
  code=$(new_complete_dossier "Nombre=Persona $i" "email=p$i@example.es")
  codes+=("$code")
  if [ $((i % 2)) -eq 0 ]; then kill_tool_after 999 issue "$code" --serial "$serial"; else kill_tool_after 999 issue "$code" --serial "$serial" --offline; fi
  mkdir -p "$home/pendientes"
  check "only whole packages queued after kill $i" "" "$(whole_packages)"
  [ "$(state "$code")" == "00" ] && check "sent dossier $code was received" "1" "$(received "$code")"
done

# Queue whatever did not get through, then publish under kills.
for code in "${codes[@]}"; do
  [ "$(state "$code")" == "00" ] || [ -e "$home/pendientes/pkcs_$code-7.zip" ] || \
    t issue "$code" --serial "$serial" --offline >/dev/null 2>&1
done
for i in $(seq $((kills / 2))); do
  kill_tool_after 999 pending publish --serial "$serial" --delete-known
  check "only whole packages queued after publish kill $i" "" "$(whole_packages)"
done
# A normal start after the kills: whatever the authority accepted is recorded as sent.
t pending publish --serial "$serial" --delete-known >/dev/null 2>&1
wrong=0
stranded=0
for code in "${codes[@]}"; do
  if [ "$(state "$code")" == "00" ]; then
    [ "$(received "$code")" -ge 1 ] || wrong=$((wrong + 1))
  else
    stranded=$((stranded + 1))
    # What a stranded request looked like, so a failure says where it stopped.
    echo "stranded: $code state=$(state "$code") received=$(received "$code") queued=$(ls "$home/pendientes" | grep -c "_$code-7")" >&2
  fi
done
check_kills_landed
check "no dossier marked sent that the authority did not receive" "0" "$wrong"
check "every request ends sent after a restart (none stranded)" "0" "$stranded"
check "the queue is empty at the end" "" "$(t pending list)"
# (Qt keeps its runtime folder there when XDG_RUNTIME_DIR is not set: that is not a run's.)
check "no work folder left in the system's temporary folder" "" "$(ls -A "$TMPDIR" | grep -v '^runtime-')"
check "no work folder left in the workstation" "" "$(ls -A "$home/trabajo" 2>/dev/null)"
summary
