/*
 * Builds one table of the fields on four dossier pages and answers from it where a field is
 * stored, how it is captioned and when it is shown. Small builders make a plain text field and
 * wrap it, adding an include flag, a caption for Ecuador or a visibility test; layouts() joins the
 * results into one ordered list per page. pageFields() builds the table on first use and hands out
 * references into it. Country and certificate type are not fixed in the table: labelIn() and
 * shownFor() apply them at each call.
 */
#include "core/Forms/PageFields.h"

#include <QHash>
#include <QStringList>

namespace tessaly {
namespace {

// These names are stored in the fields as their table. A page may draw on more than one: the legal
// subscriber's name goes to titular, but the form of address to extratitular.
const QString kTitular = QStringLiteral("titular");
const QString kExtra = QStringLiteral("extratitular");
const QString kExtension = QStringLiteral("extensiontitular");

// Letter case does not matter, so "EC" and "ec" both match. An empty code counts as another
// country and gets the general captions.
bool inEcuador(const QString& isoCountry) {
    return isoCountry.compare(QLatin1String("ec"), Qt::CaseInsensitive) == 0;
}

// The members left out keep their defaults: kind Text, no include flag, no Ecuador caption and an
// empty shown, which means always visible. Captions are read as UTF-8 because they hold accents,
// as in "Móvil:"; field names are plain ASCII.
TPageField text(const QString& table, const char* field, const char* label) {
    return {table, QLatin1String(field), QString::fromUtf8(label)};
}

// A telephone or fax: typing into it ticks its include flag.
TPageField included(const QString& table, const char* field, const char* label, const QString& flagTable,
                    const char* flag) {
    // The flag has its own table because it may be stored apart from the number: Telefono1 is in
    // titular, while its flag IncluirTelefono is in extratitular.
    TPageField page = text(table, field, label);
    page.includeTable = flagTable;
    page.includeFlag = QLatin1String(flag);
    return page;
}

// Takes a copy and returns it changed, so the wrappers can be nested, as in
// onlyFor(withEcuadorLabel(text(...))).
TPageField withEcuadorLabel(TPageField field, const char* label) {
    field.ecuadorLabel = QString::fromUtf8(label);
    return field;
}

// The lambda holds its own copy of the type list, so the test still works after layouts() has
// returned. It replaces any test already set: wrapped around documentType(), it would drop the
// rule that hides the selector in Ecuador.
TPageField onlyFor(TPageField field, const QStringList& types) {
    field.shown = [types](const QString& type, const QString&) { return types.contains(type); };
    return field;
}

// The identity-document selectors are not shown in Ecuador, where the number is always a CI.
TPageField documentType(const QString& table, const char* field) {
    TPageField page{table, QLatin1String(field), QStringLiteral("Tipo de documento:"), TFieldKind::DocumentType};
    page.shown = [](const QString&, const QString& isoCountry) { return !inEcuador(isoCountry); };
    return page;
}

TPageField country(const QString& table, const char* field) {
    return {table, QLatin1String(field), QStringLiteral("País:"), TFieldKind::Country};
}

// The forms of address and the birthplace are asked of companies and public bodies, not of individuals.
bool withFormsOfAddress(const QString& type, const QString&) {
    // Types outside this list, unknown and empty ones included, get the fields. That agrees with
    // enabledPages(), which gives unknown types the legal subscriber page. The comparison is
    // exact, so "FI" is not taken for "Fi".
    static const QStringList individuals = {"A1", "F2", "Fi", "PK", "CO", "RD", "FA", "FC", "SD", "SL"};
    return !individuals.contains(type);
}

TPageField formOfAddress(const QString& table, const char* field) {
    TPageField page{table, QLatin1String(field), QStringLiteral("Tratamiento:"), TFieldKind::Choice};
    // "Otros" has to stay last, because a stored value that is not in the list is shown as the
    // last entry.
    page.choices = {"Sr.", "Sra.", "Dr.", "Dra.", "Ldo.", "Lda.", "Ing.", "Arq.", "Otros"};
    page.shown = withFormsOfAddress;
    return page;
}

TPageField town(const QString& table, const char* field) {
    return withEcuadorLabel(text(table, field, "Población:"), "Cantón:");
}

// The contact block both subscriber pages share.
QList<TPageField> subscriberContact() {
    // The values are stored in titular and only the two include flags in extratitular. Both
    // subscriber pages append this list after their own fields, so a change here shows on both.
    return {text(kTitular, "email", "Correo electrónico:"),
            text(kTitular, "Movil", "Móvil:"),
            included(kTitular, "Telefono1", "Teléfono fijo:", kExtra, "IncluirTelefono"),
            included(kTitular, "Fax", "Fax:", kExtra, "IncluirFax"),
            text(kTitular, "DirFiscal", "Dirección:"),
            text(kTitular, "CP", "Código Postal:"),
            town(kTitular, "Poblacion"),
            text(kTitular, "Provincia", "Provincia:"),
            country(kTitular, "iso")};
}

// The keys are TDossierPage values held as int. A page that is not inserted here has no fields,
// and inserting the same page twice would replace its first list.
QHash<int, QList<TPageField>> layouts() {
    const QStringList sslTypes = {QStringLiteral("SL"), QStringLiteral("SD")};
    QHash<int, QList<TPageField>> pages;
    // For type SL in Ecuador, C974 appears as "RUC Razón Social:" and the document selector is
    // hidden. For A1 in another country, C974 is hidden and the selector is shown.
    pages.insert(
        tbsTitularFisica,
        QList<TPageField>{
            documentType(kTitular, "C954"),
            withEcuadorLabel(text(kTitular, "NIFTitular", "NIF Titular:"), "CI Titular:"),
            text(kTitular, "Nombre", "Nombre:"), text(kTitular, "Apellido1", "Primer Apellido:"),
            text(kTitular, "Apellido2", "Segundo Apellido:"),
            // A server certificate names the company it serves.
            onlyFor(withEcuadorLabel(text(kTitular, "C974", "CIF Razón Social:"), "RUC Razón Social:"), sslTypes),
            onlyFor(text(kTitular, "Denominacion", "Denominación:"), sslTypes),
            onlyFor(text(kTitular, "FormaJuridica", "Forma jurídica:"), sslTypes)} +
            subscriberContact());

    // Shown for AC in any country but for EP only in Ecuador: EP with "es" gives false, EP with
    // "EC" gives true, and AC with "es" gives true.
    TPageField institution = text(kTitular, "C964", "RUC de la institución:");
    institution.shown = [](const QString& type, const QString& isoCountry) {
        return type == QLatin1String("AC") || (type == QLatin1String("EP") && inEcuador(isoCountry));
    };
    // NIFTitular, Denominacion and FormaJuridica are the same stored fields as on the natural
    // subscriber's page, under partly different captions. The two pages do not compete for them,
    // since enabledPages() turns on just one of the two for a type.
    pages.insert(
        tbsTitularJuridica,
        QList<TPageField>{
            withEcuadorLabel(text(kTitular, "NIFTitular", "CIF de la Razón Social:"), "RUC Razón Social:"),
            text(kTitular, "CommonName", "Razón Social:"), text(kTitular, "Denominacion", "Denominación:"),
            text(kTitular, "FormaJuridica", "Forma jurídica:"), institution, formOfAddress(kExtra, "tratamiento")} +
            subscriberContact());

    // country() captions the field "País:", which the address on this page already uses, so the
    // caption is replaced. The birthplace follows the same visibility rule as the form of address.
    TPageField birthplace = country(kExtra, "LugarNacimientoRepresentante");
    birthplace.label = QStringLiteral("Lugar nacimiento:");
    birthplace.shown = withFormsOfAddress;
    TPageField ownRepresentation{kExtension, QStringLiteral("IncluirPoderOMandamiento"),
                                 QStringLiteral("El suscriptor actúa en propia representación"), TFieldKind::Check};
    // This is not the reverse of withFormsOfAddress(). AA and OA are in this list and absent from
    // that one, so for them both this box and the form of address are shown; RD gets neither.
    ownRepresentation.shown = [](const QString& type, const QString&) {
        return QStringList{"A1", "F2", "Fi", "PK", "AA", "CO", "FA", "FC", "SL", "SD", "OA"}.contains(type);
    };
    // The representative's data and include flags are stored in extratitular, except the
    // own-representation box, which goes to extensiontitular.
    pages.insert(
        tbsRepresentante,
        {documentType(kExtra, "TipoDocumentoRepresentante"),
         withEcuadorLabel(text(kExtra, "DocumentoRepresentante", "NIF Representante:"), "CI Representante:"),
         text(kExtra, "NombreRepresentante", "Nombre:"), text(kExtra, "Apellido1Representante", "Primer Apellido:"),
         text(kExtra, "Apellido2Representante", "Segundo Apellido:"), text(kExtra, "CargoRepresentante", "Cargo:"),
         text(kExtra, "EmailRepresentante", "Correo electrónico:"),
         text(kExtra, "TelefonoMovilRepresentante", "Móvil:"),
         included(kExtra, "TelefonoFijoRepresentante", "Teléfono fijo:", kExtra, "IncluirTelefonoRepresentante"),
         included(kExtra, "FaxRepresentante", "Fax:", kExtra, "IncluirFaxRepresentante"),
         text(kExtra, "DireccionRepresentante", "Dirección:"), text(kExtra, "CodPostalRepresentante", "Código Postal:"),
         town(kExtra, "PoblacionRepresentante"), text(kExtra, "ProvinciaRepresentante", "Provincia:"),
         country(kExtra, "PaisRepresentante"), formOfAddress(kExtra, "TratamientoRepresentante"), birthplace,
         ownRepresentation});

    // Everything on this page, its include flags too, is stored in extensiontitular.
    // remindsOfDocumentType() depends on this to tell the responsible person's selector from the
    // other two.
    pages.insert(
        tbsResponsable,
        {documentType(kExtension, "RESP_TipoDocumento"),
         withEcuadorLabel(text(kExtension, "RESP_Documento", "Documento del responsable:"), "CI del responsable:"),
         text(kExtension, "RESP_Nombre", "Nombre:"), text(kExtension, "RESP_Apellido1", "Primer Apellido:"),
         text(kExtension, "RESP_Apellido2", "Segundo Apellido:"), text(kExtension, "RESP_Email", "Correo electrónico:"),
         text(kExtension, "RESP_TelefonoMovil", "Móvil:"),
         included(kExtension, "RESP_TelefonoFijo", "Teléfono fijo:", kExtension, "RESP_IncluirTelefono"),
         included(kExtension, "RESP_Fax", "Fax:", kExtension, "RESP_IncluirFax"),
         text(kExtension, "RESP_Direccion", "Dirección:"), text(kExtension, "RESP_CP", "Código Postal:"),
         town(kExtension, "RESP_Poblacion"), text(kExtension, "RESP_Provincia", "Provincia:"),
         country(kExtension, "RESP_Pais"), formOfAddress(kExtension, "RESP_Tratamiento")});
    return pages;
}

}  // namespace

// CHOSEN must match the selector's entry letter for letter. "DNI" and "Tarjeta de residencia" fall
// through to the empty string.
QString documentTypeReminder(const QString& chosen) {
    if (chosen == QLatin1String("Tarjeta NIE"))
        return QStringLiteral(
            "RECUERDE:  El NIE no contiene fotografía del titular. Solo es admisible acompañado del "
            "PASAPORTE para poder identificar adecuadamente al solicitante.");
    if (chosen == QLatin1String("Pasaporte"))
        return QStringLiteral(
            "RECUERDE: Avise al solicitante que la inclusión de un número de pasaporte, aunque es "
            "legalmente posible, muchas AAPP no reconocen el número de pasaporte, lo cual presupone "
            "restricciones funcionales. Recomendamos utilizar el número de NIE o número de Tarjeta "
            "de Residencia permanente.");
    return QString();
}

// The table decides: C954 in titular and TipoDocumentoRepresentante in extratitular give true,
// RESP_TipoDocumento in extensiontitular gives false. Moving a selector to another table could
// change the answer.
bool remindsOfDocumentType(const TPageField& field) {
    return field.kind == TFieldKind::DocumentType && field.table != kExtension;
}

QStringList pageNotes(TDossierPage page) {
    if (page != tbsTitularFisica && page != tbsTitularJuridica && page != tbsRepresentante) return {};
    return {QStringLiteral("Marcar la casilla para incluir la información en el certificado"),
            QStringLiteral("Los valores en rojo son obligatorios")};
}

// A field without an Ecuador caption keeps its general one there: "Nombre:" stays as it is, while
// "Población:" becomes "Cantón:".
QString TPageField::labelIn(const QString& isoCountry) const {
    return inEcuador(isoCountry) && !ecuadorLabel.isEmpty() ? ecuadorLabel : label;
}

// The empty case is tested first, because calling an empty std::function throws
// std::bad_function_call.
bool TPageField::shownFor(const QString& type, const QString& isoCountry) const {
    return !shown || shown(type, isoCountry);
}

// Both objects are static and const, so the returned reference stays valid while the program runs.
// A page without a layout, such as tbsRDE, gets the shared empty list, and the lookup does not
// insert anything.
const QList<TPageField>& pageFields(TDossierPage page) {
    static const QHash<int, QList<TPageField>> pages = layouts();
    static const QList<TPageField> none;
    const auto found = pages.constFind(page);
    return found == pages.cend() ? none : *found;
}

}  // namespace tessaly
