#include "core/dossier/DossierCopies.h"

#include "core/store/TDM.h"

namespace tessaly {

void CopiarDatosSuscriptorADatosRepresentante(TDM& tdm) {
    struct Copy {
        const char* table;
        const char* source;
        const char* target;
    };
    static constexpr Copy copies[] = {
        {"titular", "C954", "TipoDocumentoRepresentante"},
        {"titular", "NIFTitular", "DocumentoRepresentante"},
        {"titular", "Nombre", "NombreRepresentante"},
        {"titular", "Apellido1", "Apellido1Representante"},
        {"titular", "Apellido2", "Apellido2Representante"},
        {"extratitular", "tratamiento", "TratamientoRepresentante"},
        {"extratitular", "LugarNacimiento", "LugarNacimientoRepresentante"},
        {"titular", "DirFiscal", "DireccionRepresentante"},
        {"titular", "CP", "CodPostalRepresentante"},
        {"titular", "Poblacion", "PoblacionRepresentante"},
        {"titular", "Provincia", "ProvinciaRepresentante"},
        {"titular", "iso", "PaisRepresentante"},
        {"extratitular", "IncluirTelefono", "IncluirTelefonoRepresentante"},
        {"titular", "Telefono1", "TelefonoFijoRepresentante"},
        {"titular", "Movil", "TelefonoMovilRepresentante"},
        {"extratitular", "IncluirFax", "IncluirFaxRepresentante"},
        {"titular", "Fax", "FaxRepresentante"},
        {"titular", "email", "EmailRepresentante"},
    };
    for (const Copy& copy : copies)
        tdm.setField(QStringLiteral("extratitular"), QLatin1String(copy.target),
                     tdm.fieldValue(QLatin1String(copy.table), QLatin1String(copy.source)));
    tdm.setField(QStringLiteral("extensiontitular"), QStringLiteral("NacionalidadResp"),
                 tdm.fieldValue(QStringLiteral("extensiontitular"), QStringLiteral("NacionalidadTitularSuscriptor")));
}

}  // namespace tessaly
