#!/usr/bin/env bash
# How single-dossier work and lists grow with the store: 10,000, 100,000 and
# 1,000,000 dossiers, whole tessaly-tool processes against the sqlcipher
# command-line program doing the same on the same file (its floor: opening the
# file and deriving the key are in both). Medians of RUNS runs, ms, and ratios.
# usage: bench/growth.sh [BUILD_DIR] [RUNS] [SIZES...] (a release build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-5}
shift $(( $# < 2 ? $# : 2 ))
sizes=("${@:-10000 100000 1000000}")
read -r -a sizes <<<"${sizes[*]}"
tool=$build/src/tool/tessaly-tool
password=clave-de-medida
source "$root/bench/fill_big_store.sh"

median() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

printf '%-9s %-22s %10s %10s %7s\n' dossiers work tessaly sqlcipher ratio
for size in "${sizes[@]}"; do
  home=$(mktemp -d)
  cp "$root/data/workstation/extended.properties" "$home/"
  t() { "$tool" --home "$home" "$@"; }
  t settings set DB password "$password" 2>/dev/null
  store=$(t store init)
  fill_big_store "$store" "$password" "$size"
  sql() { printf "PRAGMA key = '%s';\n%s\n" "$password" "$1" | sqlcipher "$store"; }
  middle=$(( size / 2 ))
  report() { printf '%-9s %-22s %10s %10s %7s\n' "$size" "$1" "$2" "$3" "$(ratio "$2" "$3")"; }

  ours=$(median t store upgrade); floor=$(median sql "SELECT count(*) FROM sqlite_master;")
  report "open the store" "$ours" "$floor"
  ours=$(median t dossier show "$middle"); floor=$(median sql "SELECT * FROM titular WHERE Codigo = $middle;")
  report "show one dossier" "$ours" "$floor"
  ours=$(median t dossier set "$middle" --ar 7 Nombre=Medida)
  floor=$(median sql "UPDATE titular SET Nombre = 'Medida' WHERE Codigo = $middle;")
  report "save one dossier" "$ours" "$floor"
  ours=$(median t dossier new --ar 7 --type AB CommonName=Medida)
  floor=$(median sql "INSERT INTO titular (AR, CommonName, TipoCert) VALUES (7, 'Medida', 'AB');")
  report "new dossier" "$ours" "$floor"
  ours=$(median t dossier list --state Pendiente)
  floor=$(median sql "SELECT Codigo, CommonName, 'Pendiente' FROM titular WHERE NOT (ltrim(estado_expediente) LIKE '0%' AND chk_cbr_scert = 1) ORDER BY rowid;")
  report "list by state" "$ours" "$floor"
  ours=$(median t dossier list --name "muñoz, persona 77")
  floor=$(median sql "SELECT Codigo, CommonName FROM titular WHERE CommonName LIKE '%MUÑOZ, PERSONA 77%' ORDER BY rowid;")
  report "list by name" "$ours" "$floor"
  rm -rf "$home"
done
