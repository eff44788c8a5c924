#!/usr/bin/env bash
# Makes a set of SoftHSM2 test tokens in DIR:
#   DIR/softhsm2.conf   point SOFTHSM2_CONF at it
#   DIR/ca.pem          the test certification authority
#   token "RA Operador"       the operator's RA certificate (natural-person family 2.999.1.20.x,
#                             authority 7, own locator "007"), PIN 1234
#   token "RA Representante"  an RA certificate of the representative family 2.999.1.10.x
#                             (authority 12, no own locator), PIN 1234
#   token "Suscriptor"        a subscriber token without certificates, PIN 1234
# The security officer PIN of every token is 5678. usage: make_test_tokens.sh DIR
set -euo pipefail
dir=$(cd "$1" && pwd)
module=${SOFTHSM2_MODULE:-/usr/lib/softhsm/libsofthsm2.so}
mkdir -p "$dir/tokens" "$dir/work"
cat > "$dir/softhsm2.conf" <<CONF
directories.tokendir = $dir/tokens
objectstore.backend = file
log.level = ERROR
CONF
export SOFTHSM2_CONF=$dir/softhsm2.conf
work=$dir/work
quiet() { "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; "$@"; exit 1; }; }

# The test certification authority.
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/ca.key" -out "$dir/ca.pem" -days 3650 \
  -subj "/C=ES/O=Velor AC Pruebas/CN=Velor AC Pruebas Raiz" -sha256

# extension file for one RA certificate: FAMILY (20 or 10), RA locator extension, own locator
ra_extensions() {
  cat <<EXT
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = email:operador.ra@ejemplo.es
2.999.1.19 = ASN1:FORMAT:UTF8,UTF8String:$2
2.999.1.19.1 = ASN1:FORMAT:UTF8,UTF8String:$3
2.999.1.42.2 = ASN1:FORMAT:UTF8,UTF8String:AR Nivel 1 Pruebas Velor
2.999.1.42.3 = ASN1:FORMAT:UTF8,UTF8String:Responsable Dictamen Pruebas
2.999.1.42.4 = ASN1:SET:ra_level2
EXT
  if [ "$1" = 20 ]; then
    cat <<EXT
2.999.1.20.1 = ASN1:FORMAT:UTF8,UTF8String:Oficina de Registro Pruebas SL
2.999.1.20.3 = ASN1:FORMAT:UTF8,UTF8String:María
2.999.1.20.4 = ASN1:FORMAT:UTF8,UTF8String:Núñez
2.999.1.20.5 = ASN1:FORMAT:UTF8,UTF8String:Ibáñez
2.999.1.20.6 = ASN1:FORMAT:UTF8,UTF8String:12345678Z
EXT
  else
    cat <<EXT
2.999.1.20.1 = ASN1:FORMAT:UTF8,UTF8String:Representaciones Pruebas SA
2.999.1.10.1 = ASN1:FORMAT:UTF8,UTF8String:Jorge
2.999.1.10.2 = ASN1:FORMAT:UTF8,UTF8String:Peña
2.999.1.10.3 = ASN1:FORMAT:UTF8,UTF8String:Gómez
2.999.1.10.4 = ASN1:FORMAT:UTF8,UTF8String:87654321X
EXT
  fi
  cat <<EXT

[ra_level2]
record = FORMAT:UTF8,UTF8:AR Nivel 2 Pruebas Velor
EXT
}

# make_ra LABEL FAMILY CN SURNAME SERIAL LOCATOR_EXTENSION OWN_LOCATOR
make_ra() {
  local label=$1 family=$2 cn=$3 surname=$4 serial=$5 base=$work/$2
  quiet openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$base.key"
  quiet openssl req -new -key "$base.key" -out "$base.csr" -utf8 \
    -subj "/C=ES/L=Madrid/O=Velor AC Pruebas/CN=$cn/SN=$surname/GN=Operador/serialNumber=$serial/telephoneNumber=\\+34910000000"
  ra_extensions "$family" "$6" "$7" > "$base.ext"
  quiet openssl x509 -req -in "$base.csr" -CA "$dir/ca.pem" -CAkey "$work/ca.key" -CAserial "$work/ca.srl" -CAcreateserial \
    -out "$base.pem" -days 730 -sha256 -extfile "$base.ext"
  quiet softhsm2-util --init-token --free --label "$label" --pin 1234 --so-pin 5678
  quiet softhsm2-util --import "$base.key" --token "$label" --label ra --id 01 --pin 1234
  openssl x509 -in "$base.pem" -outform DER -out "$base.der"
  openssl x509 -in "$dir/ca.pem" -outform DER -out "$work/ca.der"
  quiet pkcs11-tool --module "$module" --token-label "$label" --login --pin 1234 \
    --write-object "$base.der" --type cert --id 01 --label ra
  quiet pkcs11-tool --module "$module" --token-label "$label" --login --pin 1234 \
    --write-object "$work/ca.der" --type cert --id 02 --label ca
  cp "$base.pem" "$dir/$family.pem"
}

make_ra "RA Operador" 20 "MARIA NUÑEZ IBAÑEZ - 12345678Z" "Núñez Ibáñez" "IDCES-12345678Z" "7-OPERADOR" "007"
make_ra "RA Representante" 10 "JORGE PEÑA GOMEZ - 87654321X" "Peña Gómez" "IDCES-87654321X" "12-REPRESENTANTE" "0"
quiet softhsm2-util --init-token --free --label "Suscriptor" --pin 1234 --so-pin 5678
rm -rf "$work"
