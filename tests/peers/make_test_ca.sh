#!/usr/bin/env bash
# A test certification authority for the loopback authority, in DIR:
#   ca.pem                     the test CA the program is told to trust
#   server.pem, server.key     the authority's certificate for 127.0.0.1 and localhost
#   untrusted.pem, untrusted.key  the same names, signed by a CA nobody trusts
#   wronghost.pem, wronghost.key  trusted, but for another host name
# usage: make_test_ca.sh DIR
set -euo pipefail
dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
quiet() { "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }; }

ca() {  # ca NAME CN
  quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/$1.key" -out "$work/$1.pem" -days 3650 \
    -subj "/O=Velor AC Pruebas/CN=$2" -sha256
}
server() {  # server NAME CA [SUBJECT_ALT_NAMES]
  quiet openssl req -new -newkey rsa:2048 -nodes -keyout "$dir/$1.key" -out "$work/$1.csr" -subj "/CN=localhost"
  printf 'subjectAltName = %s\nextendedKeyUsage = serverAuth\n' "${3:-IP:127.0.0.1, DNS:localhost}" > "$work/ext"
  quiet openssl x509 -req -in "$work/$1.csr" -CA "$work/$2.pem" -CAkey "$work/$2.key" -CAcreateserial \
    -out "$dir/$1.pem" -days 3650 -sha256 -extfile "$work/ext"
}
ca ca "Velor AC Pruebas Servidores"
ca other "Autoridad Desconocida"
server server ca
server untrusted other
server wronghost ca "DNS:otro.example"
cp "$work/ca.pem" "$dir/ca.pem"
