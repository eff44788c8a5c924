# The dossier the issuing tests start from: an AA dossier in Spain that
# passes the gate of every launch (canGenerateID), its DNI attached.
# new_complete_dossier [FIELD=VALUE ...]: prints the new dossier's code; the
# given values go after (and over) the complete ones. Needs t and $home.
new_complete_dossier() {
  local code
  code=$(t dossier new --ar 7 --type AA Nombre=Ana Apellido1=Ruiz Apellido2=Gil NIFtitular=12345678Z iso=es \
    email=ana@example.es Movil=600123456 "DirFiscal=Calle Mayor 1" CP=28001 Poblacion=Madrid Provincia=Madrid \
    chk_cbr_scert=1 extratitular.C334=ESP extratitular.NombreRepresentante=Ana \
    extratitular.Apellido1Representante=Ruiz extratitular.Apellido2Representante=Gil \
    extratitular.DocumentoRepresentante=12345678Z "extratitular.DireccionRepresentante=Calle Mayor 1" \
    extratitular.PoblacionRepresentante=Madrid extratitular.CodPostalRepresentante=28001 \
    extratitular.ProvinciaRepresentante=Madrid extratitular.PaisRepresentante=es \
    extratitular.TelefonoMovilRepresentante=600123456 extratitular.EmailRepresentante=ana@example.es "$@" |
    sed -n 's/^Codigo=//p')
  [ -f "$home/dni.pdf" ] || printf '%%PDF-1.4\n%% DNI escaneado\n' > "$home/dni.pdf"
  t dossier add "$code" --ar 7 ExtensionDoc TipoDoc=DNI "Archivo=$home/dni.pdf" Documento=DNI
  echo "$code"
}
