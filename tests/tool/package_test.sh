#!/usr/bin/env bash
# The Debian package: made from this build, unpacked into a scratch root
# (dpkg -x), its tool run from there on a workstation of its own.
# usage: package_test.sh CPACK_CONFIG
set -u
config=$1
source "$(dirname "$0")/check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$config" -B "$work/out" >/dev/null 2>&1
deb=$(ls "$work"/out/tessaly_*.deb 2>/dev/null | head -n 1)
check "a package" "ok" "$([ -f "$deb" ] && echo ok)"
info=$(dpkg-deb -I "$deb")
check "it declares its libraries" "ok" "$(grep -q '^ Depends:.*libsqlcipher0.*' <<<"$info" && grep -q 'libqt6widgets6' <<<"$info" && echo ok)"
dpkg -x "$deb" "$work/root"
for file in usr/bin/tessaly usr/bin/tessaly-tool usr/bin/tessaly-tool-store usr/bin/tessaly-tool-full \
            usr/share/applications/tessaly.desktop usr/share/icons/hicolor/256x256/apps/tessaly.png \
            usr/share/tessaly/URLManager.xml; do
  check "$file installed" "ok" "$([ -e "$work/root/$file" ] && echo ok)"
done
check "no demonstration pass phrase shipped" "" "$(ls "$work/root/usr/share/tessaly/workstation" | grep extended)"

tool=$work/root/usr/bin/tessaly-tool
export XDG_DATA_HOME=$work/xdg
unset TESSALY_HOME
help=$("$tool" --help); status=$?
check "--help exits 0" "0" "$status"
check "--help prints the usage" "usage: tessaly-tool [--home DIR] COMMAND ..." "$(head -n 1 <<<"$help")"
store=$("$tool" store init)
ws=$XDG_DATA_HOME/tessaly
check "the store in the operator's own workstation" "$ws/DB/flashP.tdb" "$store"
check "made owner-only" "700" "$(stat -c %a "$ws")"
check "with a pass phrase of its own" "ok" "$(grep -q '^extended=' "$ws/extended.properties" && ! grep -q 'Tessaly-Demo' "$ws/extended.properties" && echo ok)"
check "the pass phrase owner-only" "600" "$(stat -c %a "$ws/extended.properties")"
check "the service settings enciphered with it" "ok" "$("$tool" config decipher "$ws/URLManager.xml" | grep -q '<nif_contrato>' && echo ok)"
code=$("$tool" dossier new --ar 7 --type AB "CommonName=Paquete Prueba" | sed -n 's/^Codigo=//p')
check "a dossier round trip" "titular.CommonName=Paquete Prueba" "$("$tool" dossier show "$code" | grep '^titular.CommonName=')"
second=$(XDG_DATA_HOME=$work/xdg2 "$tool" settings get DB password x >/dev/null; sed -n 's/^extended=//p' "$work/xdg2/tessaly/extended.properties")
check "each workstation its own pass phrase" "different" "$([ "$second" != "$(sed -n 's/^extended=//p' "$ws/extended.properties")" ] && echo different)"
check "--home still wins" "$work/home/DB/flashP.tdb" "$(mkdir -p "$work/home" && printf 'extended=x\n' > "$work/home/extended.properties" && "$tool" --home "$work/home" store init)"
summary
