#!/usr/bin/env bash
# The workstation's options as the "Opciones" dialog saves them, through the tool.
# usage: options_commands_test.sh TOOL PEERS_DIR
set -u
tool=$1
peers=$2
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/workstation.sh"
source "$(dirname "$0")/authority.sh"
test_workstation options-test
o() { t options "$@" 2>&1 | grep -v 'URLManager.xml\|valores por defecto'; }
digest() { sha256sum "$home/configuracion.xml" 2>/dev/null | cut -c1-64; }

shown=$(o show)
check "fresh defaults" "chksocksAuten=0
editProxyHost=
editsockspassword=(empty)
GestCobro=1
CONTRATO.FirmaAR=Firma Autoridad de Registro
GENERAL.chkSendmailDefault=1
GENERAL.chkSegZIP=0
IMAGE.path=$HOME
CORVEX.chkConfigAlways=1
CORVEX.question=0
FiltrarAR=0
Idioma=Español" "$(grep -E '^(chksocksAuten|editProxyHost|editsockspassword|GestCobro|CONTRATO.FirmaAR|GENERAL.chkSendmailDefault|GENERAL.chkSegZIP|IMAGE.path|CORVEX.chkConfigAlways|CORVEX.question|FiltrarAR|Idioma)=' <<<"$shown")"

t settings set GENERAL chkSegZIP 1
before=$(digest)
for port in 0 -5 abc; do
  check "port $port is refused" "tessaly-tool: El puerto Proxy debe tener un valor numérico positivo" \
    "$(o apply editProxyHost=proxy.local "editProxyport=$port" GENERAL.chkSegZIP=0)"
done
check "an empty port is refused" "tessaly-tool: No se ha especificado el puerto del servidor Proxy" \
  "$(o apply editProxyHost=proxy.local editProxyport= GENERAL.chkSegZIP=0)"
check "a refused save changes no file" "$before" "$(digest)"
o apply IMAGE.path="$home/imagenes" GENERAL.chkSegZIP=0 >/dev/null
check "a folder question answered no saves nothing" "$before" "$(digest)"
o apply IMAGE.path="$home/imagenes" --yes >/dev/null
check "answered yes, the folder is made" "yes" "$([ -d "$home/imagenes" ] && echo yes)"
check "and the local image folder follows" "$home/imagenes" "$(t settings get IMAGE pathlocal)"

# Credentials applied through the options reach a proxy that asks for them.
cat > "$home/script.json" <<'JSON'
{"routes": {"/hola.html": {"body": "<html>hola</html>", "content_type": "text/html"}}}
JSON
start_authority "$home" "$peers" || exit 1
t settings set SSL cafile "$home/tls/ca.pem"
proxy_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf 'Port %s\nListen 127.0.0.1\nTimeout 30\nBasicAuth usuario clave\nLogLevel Connect\nLogFile "%s"\nMaxClients 5\n' \
  "$proxy_port" "$home/proxy.log" > "$home/tinyproxy.conf"
tinyproxy -d -c "$home/tinyproxy.conf" >/dev/null 2>&1 &
proxy_pid=$!
trap 'kill $proxy_pid 2>/dev/null; remove_workstation' EXIT
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$proxy_port") 2>/dev/null && break; sleep 0.1; done
printf 'clave\n' | o apply editProxyHost=127.0.0.1 "editProxyport=$proxy_port" chksocksAuten=1 editsocksusername=usuario \
  editsockspassword=- >/dev/null
check "the password is not shown" "editsockspassword=(set)" "$(o show | grep '^editsockspassword=')"
check "the record's box is 1" "1" "$(t settings get "" PROXY_AUTEN)"
check "through the proxy with its credentials" "code=200" "$(t http get "$base/hola.html" "$home/hola.html")"
check "the proxy carried it" "yes" "$(grep -q 'CONNECT.*127.0.0.1' "$home/proxy.log" && echo yes)"
check "the password is nowhere in the clear" "0" "$(grep -c clave "$home/configuracion.xml")"
o apply editProxyHost= >/dev/null
check "a cleared host clears its dependants" "editProxyport=
chksocksAuten=0" "$(o show | grep -E '^(editProxyport|chksocksAuten)=' | sort -r)"
check "and the exchange goes direct again" "code=200" "$(t http get "$base/hola.html" "$home/hola.html")"

summary
