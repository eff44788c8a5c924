#include "core/Forms/PageFields.h"

#include <QHash>

namespace tessaly {
namespace {

const QString kTitular = QStringLiteral("titular");
const QString kExtra = QStringLiteral("extratitular");

TPageField text(const QString& table, const char* field, const char* label, const char* includeFlag = "") {
    return {table, QLatin1String(field), QString::fromUtf8(label), TFieldKind::Text, QLatin1String(includeFlag)};
}

TPageField documentType(const QString& table, const char* field) {
    return {table, QLatin1String(field), QStringLiteral("Tipo de documento:"), TFieldKind::DocumentType, QString()};
}

// The contact block both subscriber pages share.
QList<TPageField> subscriberContact() {
    return {text(kTitular, "email", "Correo electrónico:"),
            text(kTitular, "Movil", "Móvil:"),
            text(kTitular, "Telefono1", "Teléfono fijo:", "IncluirTelefono"),
            text(kTitular, "Fax", "Fax:", "IncluirFax"),
            text(kTitular, "DirFiscal", "Dirección:"),
            text(kTitular, "CP", "Código Postal:"),
            text(kTitular, "Poblacion", "Población:"),
            text(kTitular, "Provincia", "Provincia:"),
            {kTitular, QStringLiteral("iso"), QStringLiteral("País:"), TFieldKind::Country, QString()}};
}

QHash<int, QList<TPageField>> layouts() {
    QHash<int, QList<TPageField>> pages;
    pages.insert(tbsTitularFisica,
                 QList<TPageField>{documentType(kTitular, "C954"), text(kTitular, "NIFTitular", "NIF Titular:"),
                                   text(kTitular, "Nombre", "Nombre:"), text(kTitular, "Apellido1", "Primer Apellido:"),
                                   text(kTitular, "Apellido2", "Segundo Apellido:")} +
                     subscriberContact());
    pages.insert(tbsTitularJuridica, QList<TPageField>{text(kTitular, "NIFTitular", "CIF de la Razón Social:"),
                                                       text(kTitular, "CommonName", "Razón Social:"),
                                                       text(kTitular, "Denominacion", "Denominación:"),
                                                       text(kTitular, "FormaJuridica", "Forma jurídica:")} +
                                         subscriberContact());
    pages.insert(
        tbsRepresentante,
        {documentType(kExtra, "TipoDocumentoRepresentante"),
         text(kExtra, "DocumentoRepresentante", "NIF Representante:"), text(kExtra, "NombreRepresentante", "Nombre:"),
         text(kExtra, "Apellido1Representante", "Primer Apellido:"),
         text(kExtra, "Apellido2Representante", "Segundo Apellido:"), text(kExtra, "CargoRepresentante", "Cargo:"),
         text(kExtra, "EmailRepresentante", "Correo electrónico:"),
         text(kExtra, "TelefonoMovilRepresentante", "Móvil:"),
         text(kExtra, "TelefonoFijoRepresentante", "Teléfono fijo:", "IncluirTelefonoRepresentante"),
         text(kExtra, "FaxRepresentante", "Fax:", "IncluirFaxRepresentante"),
         text(kExtra, "DireccionRepresentante", "Dirección:"), text(kExtra, "CodPostalRepresentante", "Código Postal:"),
         text(kExtra, "PoblacionRepresentante", "Población:"), text(kExtra, "ProvinciaRepresentante", "Provincia:")});
    return pages;
}

}  // namespace

const QList<TPageField>& pageFields(TDossierPage page) {
    static const QHash<int, QList<TPageField>> pages = layouts();
    static const QList<TPageField> none;
    const auto found = pages.constFind(page);
    return found == pages.cend() ? none : *found;
}

}  // namespace tessaly
