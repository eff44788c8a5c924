#!/usr/bin/env bash
# The http and ws commands against the loopback authority.
# usage: http_commands_test.sh TOOL PEERS_DIR
set -u
tool=$1
peers=$2
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/workstation.sh"
source "$(dirname "$0")/authority.sh"
test_workstation http-test
cat > "$home/script.json" <<'JSON'
{"routes": {"/ra/registryrequest": {"body": "<RESPUESTA><CODIGO>0</CODIGO></RESPUESTA>"},
            "/plantillas/carta.html": {"body": "<html>carta</html>", "content_type": "text/html"},
            "/es/ServiciosWeb/WSfact2016/process.php": {"body": "OK"},
            "/send/ok": {"body": "<OK/>"},
            "/send/repeat": {"body": "<RESPUESTA error=\"localizator\"/>"},
            "/send/drop": {"drop": true},
            "/es/ServiciosWeb/tempmailer/index.php": {"body": "0"}}}
JSON
start_authority "$home" "$peers" || exit 1
port=${base##*:}

t settings set SSL cafile "$home/tls/ca.pem"
t settings set SITES webservices "$base"
check "get" "code=200" "$(t http get "$base/plantillas/carta.html" "$home/carta.html")"
check "got the page" "<html>carta</html>" "$(cat "$home/carta.html")"
check "get 404" "code=404" "$(t http get "$base/nada" "$home/nada.html")"
check "404 stream" "<ERROR>404</ERROR>" "$(cat "$home/nada.html")"
t http get "$base/nada" "$home/nada.html" >/dev/null; check "get 404 exit" "1" "$?"
printf 'paquete' > "$home/body.bin"
post=$(t http post "$base/ra/registryrequest" "$home/body.bin")
check "post" "code=200" "$(head -n 1 <<<"$post")"
check "post answer" "1" "$(grep -c '<CODIGO>0</CODIGO>' <<<"$post")"
check "refused" "code=10061" "$(t http post "https://127.0.0.1:1/x" "$home/body.bin" | head -n 1)"

t store init >/dev/null
code=$(t dossier new --ar 7 --type AA Nombre=Ana | sed -n 's/^Codigo=//p')
check "billing" "result=ok" "$(t ws billing "$code" | grep '^result=')"
check "billing request recorded" "1" "$(grep -c 'WSfact2016' "$home/record.jsonl")"

# request send: the package posted raw, the answer judged, support mailed on a transport failure.
printf 'PK\003\004 paquete' > "$home/pkcs_12-7.zip"
t settings set MAILER url "$base/es/ServiciosWeb/tempmailer/index.php"
t settings set sendid host "$base/send/ok"
check "send accepted" "result=accepted" "$(t request send "$home/pkcs_12-7.zip")"
t settings set sendid host "$base/send/repeat"
out=$(t request send "$home/pkcs_12-7.zip"); status=$?
check "send refused" "1 class=localizator" "$status $(head -n 1 <<<"$out")"
check "refusal message" "message=El certificado solicitado ya existe en el servidor.No puede enviarse la solicitud de nuevo" \
  "$(tail -n 1 <<<"$out")"
mails=$(grep -c tempmailer "$home/record.jsonl")
t settings set sendid host "$base/send/drop"
check "dropped connection" "class=generic" "$(t request send "$home/pkcs_12-7.zip" | head -n 1)"
check "one support mail" "$((mails + 1))" "$(grep -c tempmailer "$home/record.jsonl")"
check "mail names the locator" "12-7" "$(grep tempmailer "$home/record.jsonl" | tail -n 1 | python3 -c \
  "import sys, json, urllib.parse; print(urllib.parse.parse_qs(json.loads(sys.stdin.read())['body'])['Localizador'][0])")"
summary
