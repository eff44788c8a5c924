#!/usr/bin/env bash
# The batch of an import on the loopback authority: N natural-person lines
# (one small document each) imported and issued in one run, for each N given,
# with the seconds per request. Linear means the per-request figure holds.
# usage: bench/import_batch_timing.sh BUILD_DIR N...
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$1/src/tool/tessaly-tool
peers=$root/tests/peers
shift
source "$root/tests/tool/workstation.sh"
source "$root/tests/tool/authority.sh"
for lines in "$@"; do
  test_workstation import-timing
  with_test_tokens
  t settings set PKCS11 module "$module"
  t store init >/dev/null
  : > "$home/OidsLess_AA.cfg"
  convert -size 300x200 gradient:skyblue-white "$home/dni.jpg"
  cat > "$home/script.json" <<JSON
{"routes": {"/ra/registryrequest": {"verify": "$home/ca.pem"}, "/mailer": {"body": "<OK/>"}},
 "default": {"status": 200, "body": "OK"}}
JSON
  start_authority "$home" "$peers" || exit 1
  point_at_authority t >/dev/null
  python3 - "$root/tests/fixtures/import/lote.csv" "$home/lote.csv" "$lines" <<'PY'
import sys
rows = [r.split(";") for r in open(sys.argv[1], encoding="utf-8", newline="").read().split("\r\n") if r]
out = [rows[0]]
for i in range(int(sys.argv[3])):
    line = list(rows[1])
    number = 10000000 + i
    line[2] = "%d%s" % (number, "TRWAGMYFPDXBNJZSQVHLCKE"[number % 23])
    line[16] = "persona%d@example.es" % i
    out.append(line)
open(sys.argv[2], "w", encoding="utf-8", newline="").write("\r\n".join(";".join(r) for r in out) + "\r\n")
PY
  start=$(date +%s.%N)
  TESSALY_PIN=1234 t import run "$home/lote.csv" --serial "$serial" --issue > "$home/run.out" 2>&1
  end=$(date +%s.%N)
  python3 -c "import sys; n, s = int(sys.argv[1]), float(sys.argv[2]); print('%d requests: %.1f s, %.2f s a request, %s sent' % (n, s, s / n, sys.argv[3]))" \
    "$lines" "$(echo "$end - $start" | bc)" "$(grep -c '^sent=' "$home/run.out")"
  remove_workstation
  trap - EXIT
done
