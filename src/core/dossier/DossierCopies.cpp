/*
 * Copies one person's data over another's inside the current dossier, driven by tables of source
 * and target fields. A copy is chosen by enum value, which personCopyNamed can derive from a text
 * name; personCopyFields gives its table and copyPersonData carries it out on the data module.
 * Adding a field to a copy means adding a row to its table, with no change to the code below.
 */
#include "core/dossier/DossierCopies.h"

#include "core/store/TDM.h"

namespace tessaly {
namespace {

constexpr const char* kTitular = "titular";
constexpr const char* kExtra = "extratitular";
constexpr const char* kExtension = "extensiontitular";

// Each row reads source table, source field, target table, target field. The subscriber's data is
// spread over three tables: title, birthplace and the phone and fax ticks sit in extratitular,
// nationality in extensiontitular. Source and target can therefore share a table, and only the
// field names keep the two persons apart.
constexpr TFieldCopy kSubscriberToRepresentative[] = {
    {kTitular, "C954", kExtra, "TipoDocumentoRepresentante"},
    {kTitular, "NIFTitular", kExtra, "DocumentoRepresentante"},
    {kTitular, "Nombre", kExtra, "NombreRepresentante"},
    {kTitular, "Apellido1", kExtra, "Apellido1Representante"},
    {kTitular, "Apellido2", kExtra, "Apellido2Representante"},
    {kExtra, "tratamiento", kExtra, "TratamientoRepresentante"},
    {kExtra, "LugarNacimiento", kExtra, "LugarNacimientoRepresentante"},
    {kTitular, "DirFiscal", kExtra, "DireccionRepresentante"},
    {kTitular, "CP", kExtra, "CodPostalRepresentante"},
    {kTitular, "Poblacion", kExtra, "PoblacionRepresentante"},
    {kTitular, "Provincia", kExtra, "ProvinciaRepresentante"},
    {kTitular, "iso", kExtra, "PaisRepresentante"},
    {kExtra, "IncluirTelefono", kExtra, "IncluirTelefonoRepresentante"},
    {kTitular, "Telefono1", kExtra, "TelefonoFijoRepresentante"},
    {kTitular, "Movil", kExtra, "TelefonoMovilRepresentante"},
    {kExtra, "IncluirFax", kExtra, "IncluirFaxRepresentante"},
    {kTitular, "Fax", kExtra, "FaxRepresentante"},
    {kTitular, "email", kExtra, "EmailRepresentante"},
    {kExtension, "NacionalidadTitularSuscriptor", kExtension, "NacionalidadResp"},
};

// There is no row for the title or the birthplace, so RESP_Tratamiento and RESP_LugarNacimiento
// keep what they held before this copy.
constexpr TFieldCopy kSubscriberToResponsible[] = {
    {kTitular, "C954", kExtension, "RESP_TipoDocumento"},
    {kTitular, "NIFTitular", kExtension, "RESP_Documento"},
    {kTitular, "Nombre", kExtension, "RESP_Nombre"},
    {kTitular, "Apellido1", kExtension, "RESP_Apellido1"},
    {kTitular, "Apellido2", kExtension, "RESP_Apellido2"},
    {kTitular, "DirFiscal", kExtension, "RESP_Direccion"},
    {kTitular, "Poblacion", kExtension, "RESP_Poblacion"},
    {kTitular, "CP", kExtension, "RESP_CP"},
    {kTitular, "Provincia", kExtension, "RESP_Provincia"},
    {kTitular, "iso", kExtension, "RESP_Pais"},
    {kExtra, "IncluirTelefono", kExtension, "RESP_IncluirTelefono"},
    {kTitular, "Telefono1", kExtension, "RESP_TelefonoFijo"},
    {kTitular, "Movil", kExtension, "RESP_TelefonoMovil"},
    {kExtra, "IncluirFax", kExtension, "RESP_IncluirFax"},
    {kTitular, "Fax", kExtension, "RESP_Fax"},
    {kTitular, "email", kExtension, "RESP_Email"},
};

// Carries the title and the birthplace too. The representative's fields must already be filled;
// after a subscriber-to-representative copy this one passes the subscriber's data on to the
// responsible person.
constexpr TFieldCopy kRepresentativeToResponsible[] = {
    {kExtra, "TipoDocumentoRepresentante", kExtension, "RESP_TipoDocumento"},
    {kExtra, "DocumentoRepresentante", kExtension, "RESP_Documento"},
    {kExtra, "NombreRepresentante", kExtension, "RESP_Nombre"},
    {kExtra, "Apellido1Representante", kExtension, "RESP_Apellido1"},
    {kExtra, "Apellido2Representante", kExtension, "RESP_Apellido2"},
    {kExtra, "TratamientoRepresentante", kExtension, "RESP_Tratamiento"},
    {kExtra, "LugarNacimientoRepresentante", kExtension, "RESP_LugarNacimiento"},
    {kExtra, "DireccionRepresentante", kExtension, "RESP_Direccion"},
    {kExtra, "PoblacionRepresentante", kExtension, "RESP_Poblacion"},
    {kExtra, "CodPostalRepresentante", kExtension, "RESP_CP"},
    {kExtra, "ProvinciaRepresentante", kExtension, "RESP_Provincia"},
    {kExtra, "PaisRepresentante", kExtension, "RESP_Pais"},
    {kExtra, "IncluirTelefonoRepresentante", kExtension, "RESP_IncluirTelefono"},
    {kExtra, "TelefonoFijoRepresentante", kExtension, "RESP_TelefonoFijo"},
    {kExtra, "TelefonoMovilRepresentante", kExtension, "RESP_TelefonoMovil"},
    {kExtra, "IncluirFaxRepresentante", kExtension, "RESP_IncluirFax"},
    {kExtra, "FaxRepresentante", kExtension, "RESP_Fax"},
    {kExtra, "EmailRepresentante", kExtension, "RESP_Email"},
};

}  // namespace

// The span points into constant tables that live as long as the program, so callers may keep it
// and the addresses of its rows.
std::span<const TFieldCopy> personCopyFields(TPersonCopy copy) {
    switch (copy) {
        case TPersonCopy::SubscriberToRepresentative:
            return kSubscriberToRepresentative;
        case TPersonCopy::SubscriberToResponsible:
            return kSubscriberToResponsible;
        case TPersonCopy::RepresentativeToResponsible:
            return kRepresentativeToResponsible;
    }
    // Reached only by a value outside the enum; the empty span makes copyPersonData write nothing.
    return {};
}

// The match is exact, letter case included; an unknown name gives no value, which the caller has
// to check before copying.
std::optional<TPersonCopy> personCopyNamed(const QString& name) {
    if (name == QLatin1String("subscriber-representative")) return TPersonCopy::SubscriberToRepresentative;
    if (name == QLatin1String("subscriber-responsible")) return TPersonCopy::SubscriberToResponsible;
    if (name == QLatin1String("representative-responsible")) return TPersonCopy::RepresentativeToResponsible;
    return std::nullopt;
}

// Overwrites the targets without asking. A blank source is copied as well: a subscriber with no
// second surname leaves the representative's second surname blank, whatever it held.
void copyPersonData(TDM& tdm, TPersonCopy copy) {
    // Every value is read before any is written: a target may be another copy's source.
    QList<QPair<const TFieldCopy*, QVariant>> values;
    // Values are taken as text, so a null becomes an empty string. The stored row addresses stay
    // valid because the tables are constant.
    for (const TFieldCopy& field : personCopyFields(copy))
        values.append(
            {&field, tdm.fieldValue(QLatin1String(field.sourceTable), QLatin1String(field.source)).toString()});
    // Written in table order, through the data module and not directly to the database.
    for (const auto& [field, value] : values)
        tdm.setField(QLatin1String(field->targetTable), QLatin1String(field->target), value);
}

void CopiarDatosSuscriptorADatosRepresentante(TDM& tdm) {
    copyPersonData(tdm, TPersonCopy::SubscriberToRepresentative);
}

}  // namespace tessaly
