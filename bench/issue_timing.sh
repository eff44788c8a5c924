#!/usr/bin/env bash
# Times Generate ID (tessaly-tool issue, on line, printing off) against the
# loopback authority with a SoftHSM2 token, with the trace's time per step,
# and the publication of 10 and 100 queued packages.
# usage: bench/issue_timing.sh BUILD_DIR (a release build)
set -u
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$build/src/tool/tessaly-tool
peers=$root/tests/peers
home=$(mktemp -d)
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$home"; }
trap cleanup EXIT
bash "$peers/make_test_tokens.sh" "$home" >/dev/null || exit 1
export SOFTHSM2_CONF=$home/softhsm2.conf TESSALY_PIN=1234
printf 'extended=timing\n' > "$home/extended.properties"
: > "$home/OidsLess_AA.cfg"
source "$root/tests/tool/authority.sh"
t() { "$tool" --home "$home" "$@"; }
t settings set PKCS11 module /usr/lib/softhsm/libsofthsm2.so
serial=$(t token list | grep -B1 '^label=RA Operador$' | sed -n 's/^serial=//p')
t store init >/dev/null
cat > "$home/script.json" <<JSON
{"routes": {"/ra/registryrequest": {"body": "<OK/>"}, "/mailer": {"body": "<OK/>"},
            "/es/ServiciosWeb/WSfact2016/process.php": {"body": "OK"}}}
JSON
start_authority "$home" "$peers" || exit 1
point_at_authority t
new_dossier() {
  t dossier new --ar 7 --type AA Nombre=Ana Apellido1=Ruiz NIFtitular=12345678Z iso=es email=a@example.es \
    chk_cbr_scert=1 extratitular.C334=ESP | sed -n 's/^Codigo=//p'
}
now() { date +%s%N; }

echo "Generate ID, on line, printing off (whole tool run, process start included):"
for run in 1 2 3 4 5; do
  code=$(new_dossier)
  start=$(now)
  t issue "$code" --serial "$serial" /log >/dev/null 2>&1
  echo "  run $run: $(( ($(now) - start) / 1000000 )) ms"
done
echo "  by step (last run's trace):"
grep -o 'Generar ID: [a-z ]* in [0-9]* ms' "$home/tessaly-tool_logger.txt" | tail -n 5 | sed 's/^/    /'

# The queue: one package queued, then copied under the names of other dossiers.
code=$(new_dossier)
t issue "$code" --serial "$serial" --offline >/dev/null 2>&1
mv "$home/pendientes/pkcs_$code-7.zip" "$home/model.zip"
for count in 10 100; do
  for _ in $(seq "$count"); do cp "$home/model.zip" "$home/pendientes/pkcs_$(new_dossier)-7.zip"; done
  start=$(now)
  t pending publish --serial "$serial" >/dev/null 2>&1
  elapsed=$(( ($(now) - start) / 1000000 ))
  echo "pending publish of $count packages: $elapsed ms ($(( elapsed / count )) ms per package)"
done
