#!/usr/bin/env bash
# Times "tessaly-tool dossier list" on a store of 100,000 dossiers against the
# sqlcipher command-line program answering the same query on the same file,
# whole processes both, and prints the ratios.
# usage: bench/list_vs_cli.sh [TOOL] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/src/tool/tessaly-tool}
runs=${2:-5}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
password=clave-de-medida

cp "$root/data/workstation/extended.properties" "$home/"
"$tool" --home "$home" settings set DB password "$password" 2>/dev/null
store=$("$tool" --home "$home" store init)
source "$root/bench/fill_big_store.sh"
fill_big_store "$store" "$password"

# Milliseconds of RUNS runs of a command, the best one.
best() {
  local fastest=""
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    local ms=$(( (end - start) / 1000000 ))
    if [ -z "$fastest" ] || [ "$ms" -lt "$fastest" ]; then fastest=$ms; fi
  done
  echo "$fastest"
}
cli() {
  sqlcipher "$store" <<SQL
PRAGMA key = '$password';
SELECT Codigo, CommonName, CASE WHEN ltrim(estado_expediente) LIKE '0%' AND chk_cbr_scert THEN 'Completado' ELSE 'Pendiente' END
  FROM titular WHERE $1 ORDER BY rowid;
SQL
}
for case in "state|--state|Completado|ltrim(estado_expediente) LIKE '0%' AND chk_cbr_scert = 1" \
            "name|--name|muñoz, persona 77|CommonName LIKE '%MUÑOZ, PERSONA 77%'"; do
  IFS='|' read -r label option value where <<<"$case"
  ours=$(best "$tool" --home "$home" dossier list "$option" "$value")
  theirs=$(best cli "$where")
  rows=$("$tool" --home "$home" dossier list "$option" "$value" | wc -l)
  printf '%-6s rows=%-6s tessaly-tool=%sms sqlcipher=%sms ratio=%s\n' "$label" "$rows" "$ours" "$theirs" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
done
