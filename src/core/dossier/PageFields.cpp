#include "core/dossier/PageFields.h"

#include "core/dossier/BillingRules.h"
#include "core/store/CertificateTypes.h"

#include <QHash>
#include <QStringList>

namespace tessaly {
namespace {

// Built at program start like other file-level strings. pageFields() must therefore not be called
// while another file's static objects are being created, or these names could still be empty.
const QString kTitular = QStringLiteral("titular");
const QString kExtra = QStringLiteral("extratitular");
const QString kExtension = QStringLiteral("extensiontitular");
const QString kBilling = QStringLiteral("facturacion");

QStringList currencies() {
    return {"AUD", "CAD", "CHF", "DDK", "EUR", "GBP", "JPY", "NOK", "SEK", "USD"};
}

// Without regard to case, so "EC" and "ec" both count; an empty country does not.
bool inEcuador(const QString& isoCountry) {
    return isoCountry.compare(QLatin1String("ec"), Qt::CaseInsensitive) == 0;
}

// The base of most helpers: table, field and label are set, and everything else keeps the defaults
// of TPageField. Labels are read as UTF-8 because they carry accents; field names are plain ASCII.
TPageField text(const QString& table, const char* field, const char* label) {
    return {table, QLatin1String(field), QString::fromUtf8(label)};
}

// A telephone or fax: typing into it ticks its include flag.
TPageField included(const QString& table, const char* field, const char* label, const QString& flagTable,
                    const char* flag) {
    // The flag has a table of its own because it need not sit beside the number: the subscriber's
    // Telefono1 is in titular, its IncluirTelefono in extratitular.
    TPageField page = text(table, field, label);
    page.includeTable = flagTable;
    page.includeFlag = QLatin1String(flag);
    return page;
}

// Adds a second label and keeps the first, which labelIn() goes on using for other countries.
TPageField withEcuadorLabel(TPageField field, const char* label) {
    field.ecuadorLabel = QString::fromUtf8(label);
    return field;
}

// Replaces any earlier condition in the field, as shownFor() below does; two nested conditions do
// not add up, the outermost one wins. The types are captured by copy, since the test outlives the
// list it was built from.
TPageField onlyFor(TPageField field, const QStringList& types) {
    field.shown = [types](const QString& type, const QString&) { return types.contains(type); };
    return field;
}

// The identity-document selectors are not shown in Ecuador, where the number is always a CI.
TPageField documentType(const QString& table, const char* field) {
    TPageField page{table, QLatin1String(field), QStringLiteral("Tipo de documento:"), TFieldKind::DocumentType};
    // Asked again for each dossier, so a change of country changes the answer without a new
    // layout.
    page.shown = [](const QString&, const QString& isoCountry) { return !inEcuador(isoCountry); };
    return page;
}

// The number of the identity document SELECTOR chooses.
TPageField identityNumber(TPageField field, const char* selector) {
    // The selector is given by name alone, without a table. In the pages below it lies in the same
    // table as the number.
    field.documentTypeBy = QLatin1String(selector);
    return field;
}

TPageField country(const QString& table, const char* field) {
    return {table, QLatin1String(field), QStringLiteral("País:"), TFieldKind::Country};
}

// The forms of address and the birthplace are asked of companies and public bodies, not of individuals.
bool withFormsOfAddress(const QString& type, const QString&) {
    // Has the signature of TPageField::shown, so it can be assigned directly; the country is not
    // used.
    return asksFormsOfAddress(type);
}

TPageField formOfAddress(const QString& table, const char* field) {
    // These texts are the choices themselves, and "Otros" is one of them, not an opening for free
    // text.
    TPageField page{table, QLatin1String(field), QStringLiteral("Tratamiento:"), TFieldKind::Choice};
    page.choices = {"Sr.", "Sra.", "Dr.", "Dra.", "Ldo.", "Lda.", "Ing.", "Arq.", "Otros"};
    page.shown = withFormsOfAddress;
    return page;
}

TPageField subscriberBirthplace() {
    // Starts from the country field to get its kind of input, then changes the label and adds the
    // condition.
    TPageField birthplace = country(kExtra, "LugarNacimiento");
    birthplace.label = QStringLiteral("Lugar nacimiento:");
    birthplace.shown = withFormsOfAddress;
    return birthplace;
}

// The field stays the same in Ecuador; only the word before it changes to "Cantón:".
TPageField town(const QString& table, const char* field) {
    return withEcuadorLabel(text(table, field, "Población:"), "Cantón:");
}

// The contact block both subscriber pages share.
QList<TPageField> subscriberContact() {
    // Returns a new list at each call, appended to the person's page and to the company's. Both
    // pages therefore edit the same titular fields. E-mail and mobile have no include flag, unlike
    // the fixed telephone and the fax.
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

TPageField box(const QString& table, const char* field, const char* label) {
    return TPageField{table, QLatin1String(field), QString::fromUtf8(label), TFieldKind::Check};
}

TPageField ofKind(TFieldKind kind, const QString& table, const char* field, const char* label,
                  const QStringList& choices = {}) {
    // The choices stay empty for kinds that need none, such as Lines and Date. Where a list begins
    // with "", the operator can leave the field without a value.
    TPageField page{table, QLatin1String(field), QString::fromUtf8(label), kind};
    page.choices = choices;
    return page;
}

// FIELD is enabled while CONTROL (of TABLE) holds WHEN.
TPageField enabledBy(TPageField field, const QString& table, const char* control, const QString& when = "1") {
    // The controlling field is named with its table, as it may differ from the field's own. The
    // default "1" suits a ticked box; other controls pass the value they must hold, as CODPREPAGO
    // does with "3".
    field.enabledByTable = table;
    field.enabledBy = QLatin1String(control);
    field.enabledWhen = when;
    return field;
}

// An include box the window shows unticked at every load.
TPageField includeBox(const char* field, const char* label) {
    TPageField made = box(kExtra, field, label);
    // The mark concerns what is shown at load: a stored tick does not come back by itself, and the
    // fields that ticked() ties to this box follow its state.
    made.clearedOnLoad = true;
    return made;
}

TPageField shownOnly(TPageField field) {
    field.readOnly = true;
    return field;
}

TPageField opensGroup(TPageField field, const char* heading) {
    // The heading belongs to the first field of the group; the fields after it carry none.
    field.heading = QString::fromUtf8(heading);
    return field;
}

TPageField exclusive(TPageField field, const char* group) {
    // Boxes with the same group name exclude one another. "rde" and "acc" are such names, and a
    // new group needs a name that is not yet used.
    field.exclusiveGroup = QLatin1String(group);
    return field;
}

TPageField shownFor(TPageField field, std::function<bool(const QString& type)> types) {
    // Adapts a test of the type alone to the two arguments of TPageField::shown and ignores the
    // country. Like onlyFor(), it replaces a condition set before.
    field.shown = [types = std::move(types)](const QString& type, const QString&) { return types(type); };
    return field;
}

std::function<bool(const QString&)> onlyType(const char* code) {
    // Captures the pointer, not the text. The test is kept until the program ends, so code must be
    // a string literal or something that lives as long.
    return [code](const QString& type) { return type == QLatin1String(code); };
}

std::function<bool(const QString&)> allBut(const char* code) {
    // The same rule for the pointer applies here.
    return [code](const QString& type) { return type != QLatin1String(code); };
}

std::function<bool(const QString&)> withRule(TypeRule rule) {
    // The rule is looked up when the field is shown, not while the pages are built, so the type
    // table need not be ready at that time.
    return [rule](const QString& type) { return typeHas(type, rule); };
}

std::function<bool(const QString&)> withoutRule(TypeRule rule) {
    return [rule](const QString& type) { return !typeHas(type, rule); };
}

// The pages of the certificate's own data: RDE, AR, application, server, professional, public employee.
void addCertificatePages(QHash<int, QList<TPageField>>& pages) {
    pages.insert(tbsRDE,
                 {exclusive(box(kExtension, "RDE_TipoRDE", "RDE"), "rde"),
                  enabledBy(text(kExtension, "RDE_TipoRDE_Acta", "Acta RDE:"), kExtension, "RDE_TipoRDE"),
                  exclusive(box(kExtension, "RDE_TipoOperadoresAutorizados", "Operadores Autorizados"), "rde"),
                  enabledBy(text(kExtension, "RDE_TipoOperadoresAutorizados_Ac", "Acta Operadores Autorizados:"),
                            kExtension, "RDE_TipoOperadoresAutorizados"),
                  text(kExtension, "RDE_Organizacion", "Organización:"), text(kExtension, "RDE_Cargo", "Cargo:"),
                  text(kExtension, "RDE_Departamento", "Departamento:"),
                  text(kExtension, "RDE_TituloProfesional", "Título profesional:"),
                  text(kExtension, "RDE_ColegioProfesional", "Colegio profesional:")});
    // Only while the authority offers test certificates; empty asks for none.
    pages.insert(tbsOpcionesAvanzadas, {ofKind(TFieldKind::Choice, kExtension, "PRUEBA_TipoCertificado",
                                               "Tipo certificado prueba:", {"", "ACTIVO", "REVOCADO", "CADUCADO"})});
    pages.insert(tbsAR, {ofKind(TFieldKind::Choice, kExtension, "AR_Nivel", "Nivel AR:", {"", "Nivel 1", "Nivel 2"}),
                         ofKind(TFieldKind::Lines, kExtension, "AR_OtrosDatos", "Otros datos:")});
    pages.insert(tbsACC, {exclusive(box(kExtension, "ACC_TipoAplicacion", "Aplicación"), "acc"),
                          enabledBy(text(kExtension, "ACC_NombreAplicacion", "Nombre de la aplicación:"), kExtension,
                                    "ACC_TipoAplicacion"),
                          exclusive(box(kExtension, "ACC_TipoFirmaCodigo", "Firma de Código"), "acc"),
                          exclusive(box(kExtension, "ACC_TipoCifrado", "Cifrado"), "acc")});
    const auto seat = onlyType("SD");
    pages.insert(
        tbsSSL,
        {ofKind(TFieldKind::Lines, kExtension, "SSL_Dominio1", "Dominios (uno por línea):"),
         shownFor(ofKind(TFieldKind::Choice, kExtension, "SSLTipoSuscriptor", "Tipo de suscriptor:", {"", "PF", "PJ"}),
                  onlyType("SL")),
         shownFor(box(kExtension, "SSL_PoderesMancomunados", "Poderes mancomunados"), withRule(TypeRule::Server)),
         shownFor(text(kExtension, "SSL_NombreEntidad", "Nombre de la entidad:"), seat),
         shownFor(text(kExtension, "SSL_CIFEntidad", "CIF de la entidad:"), seat),
         shownFor(text(kExtension, "SSL_DescripcionEntidad", "Descripción:"), seat),
         shownFor(text(kExtension, "SSL_DominioEntidad", "Dominio de la entidad:"), seat)});
    pages.insert(tbsColegiado, {text(kExtra, "ColegioProfesional", "Colegiado Profesional:"),
                                text(kExtra, "NumeroColegiado", "Número de colegiado:"),
                                text(kExtra, "EspecialidadProfesional", "Especialidad profesional:"),
                                ofKind(TFieldKind::Lines, kExtra, "ColegiadoOtros", "Otros datos:")});
}

// The organisation remark, with what it should say for the type.
TPageField organisationRemark() {
    TPageField remark =
        shownFor(text(kExtension, "OrganizacionDetalles", "Organización:"), withoutRule(TypeRule::Representative));
    // The note is worked out from the type at each call, so it follows the dossier while the field
    // stays the same.
    remark.note = [](const QString& type) {
        const TCertificateType* entry = certificateType(type);
        // certificateType() may give null for a type it does not know; such a type gets the
        // general remark at the end, as Generic does.
        switch (entry ? entry->organisationNote : TOrganisationNote::Generic) {
            case TOrganisationNote::Association:
                return QStringLiteral(
                    "(Nombre Colegio/Número colegiado/Nombre de asociación, gremio o agrupación a la que pertenece.)");
            case TOrganisationNote::Employer:
                return QStringLiteral("(Denominación de la empresa a la que se encuentra vinculado como empleado.)");
            case TOrganisationNote::Subscriber:
                return QStringLiteral("(Nombre de la entidad suscriptora del certificado.)");
            case TOrganisationNote::PublicBody:
                return QStringLiteral(
                    "(Denominación (nombre oficial) de la administración, organismo o entidad de derecho público\r\n "
                    "suscriptora del certificado, a la que se encuentra vinculada el empleado.)");
            case TOrganisationNote::Generic:
                break;
        }
        return QStringLiteral("(Comentarios sobre Organizacion)");
    };
    return remark;
}

// "Otros": the options of what goes into the certificate, the public body's
// codes and the bank account.
QList<TPageField> otherOptions() {
    // Shorthand for a field that is open while an include box of extratitular is ticked.
    const auto ticked = [](TPageField field, const char* control) { return enabledBy(field, kExtra, control); };
    // Shared by the box and its five dependent fields. A box and what it controls need the same
    // condition: if only the box were hidden, the operator would see fields with no way to open
    // them.
    const auto limits = withoutRule(TypeRule::WithoutUsageLimits);
    return {
        shownFor(text(kExtension, "EP_Departamento", "Departamento:"), withRule(TypeRule::Department)),
        shownFor(text(kExtension, "DIR3", "DIR3:"), withRule(TypeRule::Dir3)),
        shownFor(text(kExtension, "NRP_NIP", "NRP/NIP:"), onlyType("EP")),
        shownFor(text(kExtension, "OUAlterno_VATES_NIF", "Identificador alternativo:"), onlyType("AP")),
        organisationRemark(),
        shownFor(includeBox("IncluirSeudonimo", "Incluir seudónimo:"), withRule(TypeRule::Individual)),
        shownFor(ticked(text(kExtra, "seudonimo", "Seudónimo:"), "IncluirSeudonimo"), withRule(TypeRule::Individual)),
        shownFor(includeBox("IncluirNombreMarca", "Incluir nombre comercial y/o marca registrada de su propiedad:"),
                 allBut("RD")),
        shownFor(
            ticked(ofKind(TFieldKind::Lines, kExtra, "nombre_marca", "(Puede poner mas de uno)"), "IncluirNombreMarca"),
            allBut("RD")),
        shownFor(includeBox("IncluirNombreMarcaDistribuidor",
                            "Incluir nombre comercial y/o marca registrada de la cual es distribuidor:"),
                 allBut("RD")),
        shownFor(ticked(text(kExtra, "nombre_marca_distribuidor", "Marca del distribuidor:"),
                        "IncluirNombreMarcaDistribuidor"),
                 allBut("RD")),
        shownFor(includeBox("IncluirLimiteUso", "Especificar limitaciones de uso:"), limits),
        shownFor(ticked(text(kExtra, "lim_uso_texto", "Limitación:"), "IncluirLimiteUso"), limits),
        shownFor(ticked(text(kExtra, "lim_uso_otros", "Otros:"), "IncluirLimiteUso"), limits),
        shownFor(
            ticked(ofKind(TFieldKind::Choice, kExtra, "lim_uso_moneda", "Moneda:", currencies()), "IncluirLimiteUso"),
            limits),
        shownFor(ticked(text(kExtra, "lim_uso_importe", "Importe:"), "IncluirLimiteUso"), limits),
        text(kTitular, "mpNumCuenta", "SWIFT-Num. Cuenta"),
        text(kTitular, "mpTitularBankAccount", "Titular cuenta:"),
    };
}

// In Ecuador a second surname may be declared absent: "No procede" empties it and closes its input.
TPageField notApplicable(const char* surname) {
    // The table is empty because this box is no stored field; the window alone knows it. Its name
    // is "NoProcede" and the surname field, as in "NoProcedeApellido2", and secondSurname() must
    // build exactly the same name.
    TPageField box{QString(), QStringLiteral("NoProcede") + QLatin1String(surname), QStringLiteral("No procede"),
                   TFieldKind::Check};
    // The field that ticking this box clears.
    box.empties = QLatin1String(surname);
    box.shown = [](const QString&, const QString& isoCountry) { return inEcuador(isoCountry); };
    return box;
}

TPageField secondSurname(const QString& table, const char* field) {
    TPageField surname = text(table, field, "Segundo Apellido:");
    // Set by hand and not through enabledBy(), since the controlling box has no table. The wanted
    // value is "0", so the surname is open while the box is unticked, the reverse of the include
    // boxes.
    surname.enabledBy = QStringLiteral("NoProcede") + QLatin1String(field);
    surname.enabledWhen = QStringLiteral("0");
    return surname;
}

// The legal form: one of the usual ones, or typed.
TPageField legalForm() {
    // Suggested and not Choice, so a legal form missing from the list can still be entered.
    return ofKind(TFieldKind::Suggested, kTitular, "FormaJuridica", "Forma jurídica:",
                  {"S.A.",
                   "S.A.L.",
                   "S.L.",
                   "S.L.L",
                   "S.L..P",
                   "S.R.C.",
                   "S. Coop",
                   "S.C.C.L.",
                   "SCA",
                   "Asociación",
                   "Fundación",
                   "CB",
                   "SC",
                   "Comunidad de Propietarios",
                   "UTE",
                   "AIE",
                   "Corporación Local",
                   "Organismo Público",
                   "Institución religiosa",
                   "Establecimiento permanente",
                   "Entidades no residentes",
                   "Otros (determinar)"});
}

QHash<int, QList<TPageField>> layouts() {
    // The server types for which the person's page also asks for a company.
    const QStringList sslTypes = {QStringLiteral("SL"), QStringLiteral("SD")};
    QHash<int, QList<TPageField>> pages;
    // The order in each list is the order in which the page's fields are handed out. Surname and
    // "No procede" stand side by side, as the second governs the first.
    pages.insert(
        tbsTitularFisica,
        QList<TPageField>{
            documentType(kTitular, "C954"),
            identityNumber(withEcuadorLabel(text(kTitular, "NIFTitular", "NIF Titular:"), "CI Titular:"), "C954"),
            text(kTitular, "Nombre", "Nombre:"), text(kTitular, "Apellido1", "Primer Apellido:"),
            secondSurname(kTitular, "Apellido2"), notApplicable("Apellido2"),
            // The person's form of address and birthplace, which the papers print (AA and the like).
            formOfAddress(kExtra, "tratamiento"), subscriberBirthplace(),
            // A server certificate names the company it serves.
            onlyFor(withEcuadorLabel(text(kTitular, "C974", "CIF Razón Social:"), "RUC Razón Social:"), sslTypes),
            onlyFor(text(kTitular, "Denominacion", "Denominación:"), sslTypes), onlyFor(legalForm(), sslTypes)} +
            subscriberContact());

    // The fields that need more than one helper are completed first, because the list below takes
    // copies: a change made after the insert would not reach the page.
    TPageField institution = text(kTitular, "C964", "RUC de la institución:");
    TPageField accreditation = text(kExtra, "NotarioPoderes", "Datos de acreditación:");
    // Names the field whose value decides the edit mask. Its choices on this page have the same
    // spelling as the kinds accreditationMask() compares with; if one side changed, the comparison
    // would fail and the input would have no mask.
    accreditation.maskedBy = QStringLiteral("TipoDocumetoAcreditacion");
    // The company's name is its common name too.
    TPageField companyName = text(kTitular, "Denominacion", "Razón Social:");
    // The page has no field for the common name, so this copy is how the operator fills it here.
    companyName.copiedInto = QStringLiteral("CommonName");
    // "AC" shows it in each country, "EP" in Ecuador alone: "EP" with "es" gives false, "EP" with
    // "ec" gives true. A test of type and country together does not fit shownFor(), so it is
    // assigned directly.
    institution.shown = [](const QString& type, const QString& isoCountry) {
        return type == QLatin1String("AC") || (type == QLatin1String("EP") && inEcuador(isoCountry));
    };
    pages.insert(tbsTitularJuridica,
                 QList<TPageField>{
                     withEcuadorLabel(text(kTitular, "NIFTitular", "CIF de la Razón Social:"), "RUC Razón Social:"),
                     companyName, legalForm(), institution, formOfAddress(kExtra, "tratamiento"),
                     ofKind(TFieldKind::Choice, kExtension, "TipoDocumetoAcreditacion", "Documento de acreditación:",
                            {"", "Poder Notarial", "Registro Mercantil", "Boletin Oficial"}),
                     accreditation} +
                     subscriberContact());

    // The counterpart of subscriberBirthplace() for the representative, with its own field and the
    // same condition.
    TPageField birthplace = country(kExtra, "LugarNacimientoRepresentante");
    birthplace.label = QStringLiteral("Lugar nacimiento:");
    birthplace.shown = withFormsOfAddress;
    TPageField ownRepresentation{kExtension, QStringLiteral("IncluirPoderOMandamiento"),
                                 QStringLiteral("El suscriptor actúa en propia representación"), TFieldKind::Check};
    // The type's rule decides, not a list of codes here, so a new type with that rule shows the
    // box without a change to this page.
    ownRepresentation.shown = [](const QString& type, const QString&) {
        return typeHas(type, TypeRule::OwnRepresentation);
    };
    // The representative's include flags lie in extratitular like the numbers themselves. The
    // first four values are also those fillFromCard() writes for a representative: document, name
    // and both surnames.
    pages.insert(
        tbsRepresentante,
        {documentType(kExtra, "TipoDocumentoRepresentante"),
         identityNumber(
             withEcuadorLabel(text(kExtra, "DocumentoRepresentante", "NIF Representante:"), "CI Representante:"),
             "TipoDocumentoRepresentante"),
         text(kExtra, "NombreRepresentante", "Nombre:"), text(kExtra, "Apellido1Representante", "Primer Apellido:"),
         secondSurname(kExtra, "Apellido2Representante"), notApplicable("Apellido2Representante"),
         text(kExtra, "CargoRepresentante", "Cargo:"), text(kExtra, "EmailRepresentante", "Correo electrónico:"),
         text(kExtra, "TelefonoMovilRepresentante", "Móvil:"),
         included(kExtra, "TelefonoFijoRepresentante", "Teléfono fijo:", kExtra, "IncluirTelefonoRepresentante"),
         included(kExtra, "FaxRepresentante", "Fax:", kExtra, "IncluirFaxRepresentante"),
         text(kExtra, "DireccionRepresentante", "Dirección:"), text(kExtra, "CodPostalRepresentante", "Código Postal:"),
         town(kExtra, "PoblacionRepresentante"), text(kExtra, "ProvinciaRepresentante", "Provincia:"),
         country(kExtra, "PaisRepresentante"), formOfAddress(kExtra, "TratamientoRepresentante"), birthplace,
         ownRepresentation});

    addCertificatePages(pages);
    // The entity kind has no empty choice, unlike most lists on these pages, and is left out for
    // "AA" alone.
    pages.insert(tbsExtensiones,
                 {shownFor(ofKind(TFieldKind::Choice, kExtension, "AR_TipoEntidad", "Tipo de entidad:",
                                  {"Organización privada", "Empresa", "Entidad pública", "Entidad no comercial"}),
                           allBut("AA")),
                  ofKind(TFieldKind::Date, kTitular, "C91", "Fecha inicio:"),
                  text(kTitular, "C98", "Número de empleados:"), text(kTitular, "C99", "Número de distribuidores:"),
                  box(kTitular, "C934", "Incluir datos de la empresa en el certificado")});
    pages.insert(tbsOtros, otherOptions());
    // The collector chosen here has an effect on another page: tbsFacturacion opens its prepayment
    // code according to this value.
    pages.insert(
        TabSheet2,
        {ofKind(TFieldKind::Options, kBilling, "cobrador", "Gestión de Cobros", collectionModeTexts()),
         shownOnly(box(kTitular, "chk_cbr_scert", "La entidad de registro cobra la solicitud de certificado")),
         box(kTitular, "chk_cbr_satr", "La entidad de registro cobra la solicitud de atributos complementarios"),
         ofKind(TFieldKind::Choice, kTitular, "mpSistPago",
                "Sistema de pago:", {"", "Recibo domiciliado", "Tarjeta", "Ambos"}),
         // Card payments are not offered yet: the group shows what a dossier holds.
         opensGroup(shownOnly(text(kTitular, "mpNumCreditCard", "Número de tarjeta:")),
                    "Datos para cargos Tarjeta Crédito --no disponible--"),
         shownOnly(text(kTitular, "mpTitularCardAccount", "Titular tarjeta:")),
         shownOnly(text(kTitular, "mpInitDate", "Fecha inicio validez:")),
         shownOnly(text(kTitular, "mpEndDate", "Fecha caducidad:"))});
    // The code can be typed only while cobrador, a field of page TabSheet2, holds "3". A change to
    // the order or number of the collection modes must keep this value in step.
    pages.insert(tbsFacturacion,
                 {enabledBy(text(kBilling, "CODPREPAGO", "Código de prepago:"), kBilling, "cobrador", "3"),
                  ofKind(TFieldKind::Index, kBilling, "fpago", "Forma de Pago", {"Domiciliación Bancaria"}),
                  box(kBilling, "USB", "Se ha entregado un dispositivo USB")});
    const auto authority = [](TPageField field) {
        // Goes through the public function, so the page and other callers get the same answer for
        // a type.
        field.shown = [](const QString& type, const QString&) { return authorityFieldShown(type); };
        return field;
    };
    pages.insert(tbsActa, {ofKind(TFieldKind::Choice, kExtra, "C334", "Idioma comunicación:", {"ESP", "CAT"}),
                           authority(text(kExtension, "C42_1", "Autoridad de Registro:")),
                           text(kExtension, "C42_11", "Titular del Despacho:"),
                           text(kExtension, "C42_13", "Departamento del  Operador AR:"),
                           box(kExtra, "chk_CertReconoc", "Generar Certificado Reconocido")});
    // The second surname is a plain field here, without a "No procede" box, so it stays open in
    // Ecuador too. The include flags lie in extensiontitular, beside their numbers.
    pages.insert(
        tbsResponsable,
        {documentType(kExtension, "RESP_TipoDocumento"),
         identityNumber(
             withEcuadorLabel(text(kExtension, "RESP_Documento", "Documento del responsable:"), "CI del responsable:"),
             "RESP_TipoDocumento"),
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

// Compares the exact text of the choice, case and accents included. An empty result means there is
// nothing to remind of, as for a NIF.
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

// The selectors on the pages come from titular, extratitular and extensiontitular; the last is the
// responsible person's, for whom no reminder is given.
bool remindsOfDocumentType(const TPageField& field) {
    return field.kind == TFieldKind::DocumentType && field.table != kExtension;
}

bool authorityFieldShown(const QString& type) {
    return typeHas(type, TypeRule::OwnAuthorityExtension);
}

QStringList pageNotes(TDossierPage page) {
    // Only these three pages explain the include boxes and the red labels. Other pages give an
    // empty list, even where they have include flags, as tbsResponsable does.
    if (page != tbsTitularFisica && page != tbsTitularJuridica && page != tbsRepresentante) return {};
    return {QStringLiteral("Marcar la casilla para incluir la información en el certificado"),
            QStringLiteral("Los valores en rojo son obligatorios")};
}

QString TPageField::labelIn(const QString& isoCountry) const {
    // A field without a label for Ecuador keeps its usual one there: the town reads "Cantón:",
    // while "Provincia:" stays.
    return inEcuador(isoCountry) && !ecuadorLabel.isEmpty() ? ecuadorLabel : label;
}

bool TPageField::shownFor(const QString& type, const QString& isoCountry) const {
    // A field without a condition is shown for each type and country. The test for an empty
    // function is needed, since calling one would throw.
    return !shown || shown(type, isoCountry);
}

const QList<TPageField>& pageFields(TDossierPage page) {
    // Built at the first call and kept until the program ends, so the references handed out stay
    // valid and repeated calls cost only a lookup.
    static const QHash<int, QList<TPageField>> pages = layouts();
    static const QList<TPageField> none;
    // A page without a layout gets the shared empty list, so a caller can loop over the result
    // without a test. constFind() also leaves the hash as it is, where operator[] on a changeable
    // one would add an entry.
    const auto found = pages.constFind(page);
    return found == pages.cend() ? none : *found;
}

}  // namespace tessaly
