/*
 * Decides whether a dossier may move on: be worked on, leave a page, or have its ID generated, and
 * words the reasons for the operator. It works on a text record and the window's choices, not on
 * the database. The certificate type and the country select lists of required fields; each entry
 * names its table, field, label and page, and the page is turned into a step number when a report
 * is written. Errors and warnings are collected by canGenerateID, so the error and warning reports
 * make sense only after it, or Warnings, has run.
 */
#include "core/dossier/DossierValidation.h"

#include "core/store/CertificateTypes.h"

#include "core/dossier/TValidaciones.h"

namespace tessaly {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kMustEnter = QStringLiteral("Debe introducir el valor en ");
// Not a real table: an entry with this name asks whether a country code held in another field is a
// known country.
const QString kLookup = QStringLiteral("lookup");

// The key field each country lookup reads.
const QHash<QString, QPair<QString, QString>>& lookupKeys() {
    // A country entry is filled when the code in the listed table and field exists, so the
    // operator is told about the country and not about the raw code field.
    static const QHash<QString, QPair<QString, QString>> keys = {
        {"LookUpPaisRepresentanteCountry", {"extratitular", "PaisRepresentante"}},
        {"LookUpLugarNacimientoRepresentanteCountry", {"extratitular", "LugarNacimientoRepresentante"}},
        {"LookUpISOCountry", {"titular", "iso"}},
        {"LookUpPaisRespCountry", {"extensiontitular", "RESP_Pais"}},
    };
    return keys;
}

// The flag changes only the middle sentence. Warnings passes true for types with a natural-person
// subscriber and false for the others.
QString lengthText(bool misspelt) {
    return QStringLiteral("El NIE tiene una longitud de 10 caracteres.") + QStringLiteral("\n\r") +
           (misspelt ? QStringLiteral("Esto puede causar problemas de utilización en alguans plataformas.")
                     : QStringLiteral("Esto puede causar problemas de utilización en algunas plataformas.")) +
           QStringLiteral("\n\r") + QStringLiteral("Si hay un cero justo despues de la primera letra, elimínelo");
}

}  // namespace

// The %s in these texts is a plain marker, swapped by a text replace and not by a formatting call,
// so a text without it would lose its list of entries.
const QString TDossierValidation::kBaseGenerateID = QStringLiteral(
    "Antes de Generar ID debe corregir los siguientes apartados:\r\n\r\n%s\r\nUna vez introducidos los "
    "cambios, pulse el botón Guardar");
const QString TDossierValidation::kBaseAlertas = QStringLiteral("Revise los siguientes elementos:\r\n\r\n%s\r\n");
const QString TDossierValidation::kBaseContinueError =
    QStringLiteral("Antes de continuar debe corregir los siguientes apartados:\r\n\r\n%s");
const QString TDossierValidation::kBaseContinueReview =
    QStringLiteral("Antes de continuar revise los siguientes apartados:\r\n\r\n%s");

// Table and field names are matched in lower case, so "TipoCert" and "tipocert" are the same
// field. An unknown table or field gives empty text, just like a blank one.
QString TDossierRecord::text(const QString& table, const QString& field) const {
    return tables.value(table.toLower()).value(field.toLower());
}

void TDossierRecord::set(const QString& table, const QString& field, const QString& value) {
    tables[table.toLower()][field.toLower()] = value;
}

TDossierValidation::TDossierValidation(TDossierRecord record, TWindowChoices choices)
    : m_record(std::move(record)), m_choices(std::move(choices)) {
    // Worked out once, here, after record and choices are in place because type() reads the
    // record. Later checks and step numbers rely on these pages.
    m_enabled = enabledPages(type(), m_choices.layout);
    // An unknown type is only noted; the object is still built and its checks can run.
    if (const QString message = TValidaciones::unknownTypeMessage(type()); !message.isEmpty())
        m_notices.append(message);
}

// Trimmed because the code is compared exactly with short codes such as "EP", and a padded value
// would match none of them.
QString TDossierValidation::type() const {
    return m_record.text(QStringLiteral("titular"), QStringLiteral("TipoCert")).trimmed();
}

// An exact comparison: the callers pass lower-case codes, so the country rules apply only if the
// record holds the code in lower case.
bool TDossierValidation::isCountry(const char* code) const {
    return m_record.isoCountry == QLatin1String(code);
}

// The one test of "filled" behind the required-field lists. It looks only for empty text, so a
// value made of spaces counts as filled.
bool TDossierValidation::isFilled(const QString& table, const QString& field) const {
    if (table == kLookup) {
        // The code is trimmed and lower-cased to match the keys of the countries table; a code
        // that is present but unknown counts as not filled.
        const auto key = lookupKeys().value(field);
        return m_record.countries.contains(m_record.text(key.first, key.second).trimmed().toLower());
    }
    // In Ecuador a person may have no second surname. The matching "No procede" tick makes the
    // blank field count as filled, so the lists can demand it without an exception of their own.
    if (m_record.isoCountry.toUpper() == QLatin1String("EC")) {
        if (field == QLatin1String("Apellido2") && m_choices.noProcedeSubscriber) return true;
        if (field == QLatin1String("Apellido2Representante") && m_choices.noProcedeRepresentative) return true;
        if (field == QLatin1String("RESP_Apellido2") && m_choices.noProcedeResponsible) return true;
    }
    return !m_record.text(table, field).isEmpty();
}

// An empty list counts as complete, which is how pages with nothing to demand are let through.
bool TDossierValidation::allFilled(const QList<Entry>& entries) const {
    return std::all_of(entries.cbegin(), entries.cend(), [this](const Entry& e) { return isFilled(e.table, e.field); });
}

// Builds the required fields of a list for this country and these choices. The order matters to
// the operator, since canGenerateID and leaveReport give their messages in it. The lists are built
// anew on each call and hold no values, only where to look.
QList<TDossierValidation::Entry> TDossierValidation::list(ListKind kind) const {
    // The page name in each entry is where the operator has to go to correct it; reports look up
    // its step and caption by this name.
    const QString F = QStringLiteral("tbsTitularFisica");
    const QString J = QStringLiteral("tbsTitularJuridica");
    const QString R = QStringLiteral("tbsRepresentante");
    const QString P = QStringLiteral("tbsResponsable");
    const QString t = QStringLiteral("titular");
    const QString x = QStringLiteral("extratitular");
    const QString e = QStringLiteral("extensiontitular");
    const bool es = isCountry("es");
    const bool ec = isCountry("ec");
    // Ticks are stored as "1", so a missing or blank one counts as not ticked.
    const auto flag = [this](const QString& table, const char* field) {
        return m_record.text(table, QString::fromLatin1(field)) == QLatin1String("1");
    };
    // Address and contact of the representative. The postal code is demanded in Spain, and
    // everywhere when the argument is true, which only the EP list asks for.
    const auto representativeBlock = [&](bool postalCodeAlways) {
        QList<Entry> block = {{x, "DireccionRepresentante", "Dirección del representante", R},
                              {x, "PoblacionRepresentante", "Población del representante", R}};
        if (es || postalCodeAlways) block.append({x, "CodPostalRepresentante", "Cod. Postal del representante", R});
        block += QList<Entry>{{x, "ProvinciaRepresentante", "Provincia del representante", R},
                              {kLookup, "LookUpPaisRepresentanteCountry", "País del representante", R},
                              {x, "TelefonoMovilRepresentante", "Móvil del representante", R},
                              {x, "EmailRepresentante", "email del representante", R}};
        // The fixed phone and the fax are demanded only when the operator ticked that they go in;
        // the mobile is always needed.
        if (flag(x, "IncluirTelefonoRepresentante"))
            block.append({x, "TelefonoFijoRepresentante", "Teléfono fijo del representante", R});
        if (flag(x, "IncluirFaxRepresentante")) block.append({x, "FaxRepresentante", "Fax del representante", R});
        return block;
    };
    const QList<Entry> subscriber = {
        {t, "NIFTitular", "NIF del Titular", F}, {t, "Nombre", "Nombre", F}, {t, "Apellido1", "Primer Apellido", F}};
    // The legal subscriber after its name: second surname and institution number in Ecuador, the contact block.
    const auto legalContact = [&] {
        QList<Entry> block;
        if (ec) block.append({x, "Apellido2Representante", "2º Apellido del Representante", R});
        const QString code = type();
        // These two types need the institution's own number as well, and only in Ecuador.
        if (ec && (code == QLatin1String("AC") || code == QLatin1String("EP")))
            block.append({t, "C964", "RUC de la institución", J});
        block.append({t, "email", "Correo Electrónico", J});
        if (es) block.append({t, "CP", "Código Postal", J});
        block += QList<Entry>{{t, "Poblacion", "Ciudad", J},
                              {t, "DirFiscal", "Dirección", J},
                              {t, "Provincia", "Provincia", J},
                              {t, "Movil", "Móvil", J},
                              {kLookup, "LookUpISOCountry", "País", J}};
        if (flag(x, "IncluirTelefono")) block.append({t, "Telefono1", "Fijo", J});
        if (flag(x, "IncluirFax")) block.append({t, "Fax", "Fax", J});
        return block;
    };
    // The fields are the same for both callers, but the page differs: PJUR sends the operator to
    // the legal subscriber's page for the representative's name, EP to the representative's own
    // page.
    const auto legalHead = [&](const QString& representativePage) {
        return QList<Entry>{{t, "NIFTitular", "CIF de la Razon Social", J},
                            {x, "DocumentoRepresentante", "NIF del Representante", representativePage},
                            {x, "NombreRepresentante", "Nombre del Representante", representativePage},
                            {x, "Apellido1Representante", "Primer Apellido del Representante", representativePage},
                            {t, "CommonName", "Razon Social", J},
                            {kLookup, "LookUpLugarNacimientoRepresentanteCountry", "Lugar de nacimiento", R},
                            {t, "Denominacion", "Denominación", J},
                            {t, "FormaJuridica", "Forma jurídica", J}};
    };

    switch (kind) {
        case ListKind::None:
            return {};
        // The representative is demanded even of a natural person; copying the subscriber's data
        // over the representative's fields satisfies this for someone who acts for themself.
        case ListKind::PFis: {
            QList<Entry> entries = subscriber;
            if (ec) entries.append({t, "Apellido2", "2º Apellido", F});
            entries += QList<Entry>{{x, "NombreRepresentante", "Nombre del Representante", R},
                                    {x, "Apellido1Representante", "Primer Apellido del Representante", R}};
            return entries + representativeBlock(false);
        }
        case ListKind::RD:
        case ListKind::PSSL: {
            QList<Entry> entries = subscriber;
            // The second surname is demanded of every subscriber in Ecuador, and elsewhere only
            // when the document type is at position 0, the DNI.
            if (ec || m_choices.subscriberDocumentType == 0) entries.append({t, "Apellido2", "2º Apellido", F});
            return entries;
        }
        case ListKind::PJUR:
            return legalHead(J) +
                   QList<Entry>{{e, "RegPublicoConstaInscritoPJ", "Registro Público", R},
                                {e, "DatosInscripcionPJ", "Inscripción", R},
                                {x, "CargoRepresentante", "Cargo", R},
                                {x, "NotarioPoderes", "Poder Notarial", R},
                                {x, "NumeroProtocolo", "Número de protocolo", R}} +
                   legalContact() + representativeBlock(false);
        // The longest list: institution, representative and the responsible person who is checked
        // only for this type. The responsible person's fixed phone and fax depend on their own
        // ticks.
        case ListKind::EP: {
            QList<Entry> entries = legalHead(R) + legalContact() + representativeBlock(true);
            entries += QList<Entry>{{e, "RESP_Direccion", "Dirección del responsable", P},
                                    {e, "RESP_Documento", "Documento del responsable", P},
                                    {e, "RESP_Nombre", "Nombre del responsable", P},
                                    {e, "RESP_Apellido1", "Primer Apellido del responsable", P},
                                    {e, "RESP_Apellido2", "Segundo Apellido del responsable", P},
                                    {e, "RESP_Poblacion", "Población del responsable", P},
                                    {e, "RESP_CP", "Código Postal del responsable", P},
                                    {e, "RESP_Provincia", "Provincia del responsable", P},
                                    {kLookup, "LookUpPaisRespCountry", "Pais del responsable", P},
                                    {e, "RESP_TelefonoMovil", "Teléfono móvil del responsable", P},
                                    {e, "RESP_Email", "E-mail del responsable", P}};
            if (flag(e, "RESP_IncluirTelefono"))
                entries.append({e, "RESP_TelefonoFijo", "Teléfono fijo del responsable", P});
            if (flag(e, "RESP_IncluirFax")) entries.append({e, "RESP_Fax", "Fax del responsable", P});
            // As for the subscriber above, position 0 is the DNI, whose holder is expected to have
            // a second surname.
            if (m_choices.representativeDocumentType == 0)
                entries.append({x, "Apellido2Representante", "2º Apellido del Representante", R});
            return entries;
        }
    }
    // Reached only by a value outside the enum, as each case returns.
    return {};
}

// Contact data of the subscriber, kept apart from list() because it is added for particular uses:
// leaving a page and marking the required fields. The postal code is included only in Spain.
QList<TDossierValidation::Entry> TDossierValidation::commonList() const {
    const QString F = QStringLiteral("tbsTitularFisica");
    const QString t = QStringLiteral("titular");
    QList<Entry> entries = {{t, "email", "Correo Electrónico", F}};
    if (isCountry("es")) entries.append({t, "CP", "Código Postal", F});
    entries += QList<Entry>{{t, "Poblacion", "Ciudad", F},
                            {t, "DirFiscal", "Dirección", F},
                            {t, "Provincia", "Provincia", F},
                            {t, "Movil", "Móvil", F},
                            {kLookup, "LookUpISOCountry", "País", F}};
    return entries;
}

// Demanded only with subsidised training, and then all of it, the second surname included.
QList<TDossierValidation::Entry> TDossierValidation::cursoList() const {
    const QString C = QStringLiteral("tbCursos");
    const QString a = QStringLiteral("alumnoscurso");
    return {{a, "Nombre", "Nombre del alumno", C},
            {a, "Ap1", "Primer apellido del alumno", C},
            {a, "Ap2", "Segundo apellido del alumno", C},
            {a, "NIF", "N.I.F.", C},
            {a, "NISS", "N.I.S.S", C},
            {a, "CUENTACOT", "Nº Cotización", C}};
}

TDossierValidation::ListKind TDossierValidation::listForGenerateID() const {
    const TCertificateType* entry = certificateType(type());
    // The certificate type table decides the list. A type missing from that table is treated like
    // one that has no list.
    switch (entry ? entry->subscriberList : TSubscriberList::None) {
        case TSubscriberList::NaturalPerson:
            return ListKind::PFis;
        case TSubscriberList::Rde:
            return ListKind::RD;
        case TSubscriberList::PublicEmployee:
            return ListKind::EP;
        case TSubscriberList::Server:
            return ListKind::PSSL;
        case TSubscriberList::LegalPerson:
            return ListKind::PJUR;
        case TSubscriberList::None:
            break;
    }
    return ListKind::None;
}

// Work on a dossier checks a type without a list of its own against the legal person's.
TDossierValidation::ListKind TDossierValidation::listForWork() const {
    const ListKind kind = listForGenerateID();
    // An empty list would count as complete and let such a type through canWork unchecked; the
    // substitute prevents that.
    return kind == ListKind::None ? ListKind::PJUR : kind;
}

QString TDossierValidation::subscriberPage() const {
    // Decides which page an error about the subscriber points to; a type without a list goes to
    // the legal person's page.
    switch (listForGenerateID()) {
        case ListKind::PFis:
        case ListKind::RD:
        case ListKind::EP:
        case ListKind::PSSL:
            return QStringLiteral("tbsTitularFisica");
        default:
            return QStringLiteral("tbsTitularJuridica");
    }
}

// The message alone is enough to stop Generate ID, because canGenerateID also wants the error list
// empty; that is why its callers there can ignore the result.
bool TDossierValidation::require(const Entry& entry) {
    if (isFilled(entry.table, entry.field)) return true;
    addError(kMustEnter + entry.label, entry.page);
    return false;
}

// Runs through the checks without stopping at the first problem, so the operator gets them
// together. Two things can refuse the dossier: flag, which also leads to the general message about
// obligatory values, and any entry in the error list.
bool TDossierValidation::canGenerateID() {
    const QString t = QStringLiteral("titular");
    const QString code = type();
    const QString page = subscriberPage();
    // Errors of an earlier run are dropped, so the method can be called again after each
    // correction.
    m_errors.clear();
    // Refreshes the warnings for the reports; they have no influence on the result.
    Warnings();

    // The postal code counts here in every country but Ecuador, whereas the message naming it is
    // given only in Spain.
    bool flag = isFilled(t, QStringLiteral("email")) && (isCountry("ec") || isFilled(t, QStringLiteral("CP"))) &&
                isFilled(t, QStringLiteral("DirFiscal")) && isFilled(t, QStringLiteral("Poblacion")) &&
                isFilled(t, QStringLiteral("Provincia")) && isFilled(t, QStringLiteral("Movil")) &&
                isFilled(kLookup, QStringLiteral("LookUpISOCountry"));

    // Types without this rule skip their own list here, but still go through the contact, document
    // and billing checks below.
    if (typeHas(code, TypeRule::CheckedAtGenerateId))
        for (const Entry& entry : list(listForGenerateID())) require(entry);

    const QString email = m_record.text(t, QStringLiteral("email"));
    // A blank address has already cleared the flag, so only one that was typed in is judged here.
    if (!email.isEmpty()) {
        const QString trimmed = email.trimmed();
        if (TValidaciones::isValidMail(trimmed)) {
            // The subscriber must have an address of their own; letter case and outer spaces do
            // not make it a different one. With no operator address in the record the comparison
            // is left out.
            if (!m_record.operatorEmail.isEmpty() &&
                trimmed.compare(m_record.operatorEmail.trimmed(), Qt::CaseInsensitive) == 0) {
                addError(QStringLiteral("El correo electrónico no puede ser el mismo que el del AR."), page);
                flag = false;
            }
        } else {
            addError(QStringLiteral("El correo electrónico introducido es incorrecto."), page);
            flag = false;
        }
    }
    const QString representativeEmail =
        m_record.text(QStringLiteral("extratitular"), QStringLiteral("EmailRepresentante"));
    // Checked only while the representative's page is enabled, since the operator could not reach
    // the field otherwise.
    if (m_enabled[tbsRepresentante] && !representativeEmail.isEmpty() &&
        !TValidaciones::isValidMail(representativeEmail.trimmed())) {
        addError(QStringLiteral("El correo electrónico del representante introducido es incorrecto."),
                 QStringLiteral("tbsRepresentante"));
        flag = false;
    }
    if (m_enabled[tbsResponsable] && code == QLatin1String("EP")) {
        require({QStringLiteral("extensiontitular"), QStringLiteral("RESP_Email"),
                 QStringLiteral("Correo Electrónico Responsable"), QStringLiteral("tbsResponsable")});
        const QString responsibleEmail =
            m_record.text(QStringLiteral("extensiontitular"), QStringLiteral("RESP_Email"));
        if (!responsibleEmail.isEmpty() && !TValidaciones::isValidMail(responsibleEmail.trimmed())) {
            addError(QStringLiteral("El correo electrónico del responsable introducido es incorrecto."),
                     QStringLiteral("tbsResponsable"));
            flag = false;
        }
    }
    // Counted without outer spaces: "12345" is refused and "123456" accepted. A blank mobile is
    // refused here as too short and again below as missing.
    if (m_record.text(t, QStringLiteral("Movil")).trimmed().size() < 6) {
        addError(QStringLiteral("El móvil tiene que tener una longitud mínima de ") + QStringLiteral("6") +
                     QStringLiteral(" caracteres"),
                 page);
        flag = false;
    }
    if (isCountry("es")) require({t, QStringLiteral("CP"), QStringLiteral("Código Postal"), page});
    require({t, QStringLiteral("Poblacion"), QStringLiteral("Ciudad"), page});
    require({t, QStringLiteral("DirFiscal"), QStringLiteral("Dirección"), page});
    require({t, QStringLiteral("Provincia"), QStringLiteral("Provincia"), page});
    require({t, QStringLiteral("Movil"), QStringLiteral("Móvil"), page});
    require({kLookup, QStringLiteral("LookUpISOCountry"), QStringLiteral("País"), page});
    if (m_choices.subsidisedTraining)
        for (const Entry& entry : cursoList()) require(entry);
    // Added without a page, so the report prints it with no step number.
    if (!flag) addError(QStringLiteral("Debe introducir los valores obligatorios (marcados en rojo)"), QString());

    const QString documents = QStringLiteral("TSDocumentos");
    // The type must be exactly "DNI"; this is asked in every country and for every certificate
    // type.
    if (!m_record.documentTypes.contains(QStringLiteral("DNI")))
        addError(
            QStringLiteral("No ha sido anexado el documento con información del DNI en la solicitud de certificado "),
            documents);
    if (isCountry("es")) {
        // Spain wants at least three documents for a legal subscriber and one for a natural
        // person. Documents are counted, not distinct types, so two of the same type count twice.
        // These errors leave flag alone and stop the ID through the error list.
        if (!hasNaturalPersonSubscriber(code) && m_record.documentTypes.size() < 3)
            addError(QStringLiteral("Los documentos asociados al expediente son insuficientes") + kCrLf +
                         QStringLiteral("para una solicitud de certificado"),
                     documents);
        else if (hasNaturalPersonSubscriber(code) && m_record.documentTypes.isEmpty())
            addError(QStringLiteral("No se han asociado documentos al expediente"), documents);
    }
    if (isCountry("ec") && m_record.documentTypes.isEmpty())
        addError(QStringLiteral("No se han asociado documentos al expediente"), documents);

    const QString nif = m_record.text(t, QStringLiteral("NIFTitular"));
    // A blank CIF is not judged here; it is reported by the required-field list of types that ask
    // for it.
    if (isCountry("es") && typeHas(code, TypeRule::CifSubscriber) && !nif.isEmpty() &&
        !TValidaciones::isValidCIFNuevo(nif.trimmed())) {
        addError(QStringLiteral("El CIF de la entidad introducido es incorrecto."), page);
        // From here on the flag affects only the result, as the general message above has already
        // been decided.
        flag = false;
    }
    const QString e = QStringLiteral("extensiontitular");
    if (isServerType(code)) {
        const QString ssl = QStringLiteral("tbsSSL");
        // The text "-1" is the stored form of no selection.
        if (m_record.text(e, QStringLiteral("SSL_TipoSSL")) == QLatin1String("-1")) {
            addError(QStringLiteral("Seleccione un tipo de certificado SSL"), ssl);
            flag = false;
        }
        if (!(isFilled(e, QStringLiteral("KEY_KeyLength")) && isFilled(e, QStringLiteral("KEY_Algorithm")))) {
            addError(QStringLiteral("Seleccione el algoritmo y la longitud."), ssl);
            flag = false;
        }
        // Only the first domain is looked at, and one made of spaces counts as missing.
        if (m_record.text(e, QStringLiteral("SSL_Dominio1")).trimmed().isEmpty()) {
            addError(QStringLiteral("Seleccione al menos un dominio para el certificado."), ssl);
            flag = false;
        }
    }
    if (typeHas(code, TypeRule::ApplicationCodeCipherProduct)) {
        // One tick of the three is enough, and more than one is accepted.
        const bool any = m_record.text(e, QStringLiteral("ACC_TipoAplicacion")) == QLatin1String("1") ||
                         m_record.text(e, QStringLiteral("ACC_TipoFirmaCodigo")) == QLatin1String("1") ||
                         m_record.text(e, QStringLiteral("ACC_TipoCifrado")) == QLatin1String("1");
        if (!any) {
            addError(QStringLiteral("Seleccione un tipo de certificado: Aplicación, Firma código o Cifrado"),
                     QStringLiteral("tbsACC"));
            flag = false;
        }
    }
    // The order matters. The two calls add errors of their own, so the error list is examined
    // last; and while flag is false they do not run, so attorney and billing errors appear only
    // once the earlier data is right.
    const bool result = flag && introOKMandatario() && introInfoFacturacion() && m_errors.isEmpty();
    m_generateIdLink = !result;
    return result;
}

// The attorney's document, name and first surname go together: all three or none. A document alone
// is refused. With the notarial tick, none is refused too, because then the attorney must be
// given.
bool TDossierValidation::introOKMandatario() {
    const QString x = QStringLiteral("extratitular");
    const bool nif = isFilled(x, QStringLiteral("NIFMandatario"));
    const bool name = isFilled(x, QStringLiteral("NombreMandatario"));
    const bool surname = isFilled(x, QStringLiteral("Ap1Mandatario"));
    const bool consistent = (nif && name && surname) || (!nif && !name && !surname);
    const bool notarial = m_record.text(x, QStringLiteral("chkNotMandatario")) == QLatin1String("1");
    if (notarial ? consistent && nif : consistent) return true;
    addError(
        QStringLiteral("Debe introducir los valores obligatorios del apoderado, si no desea introducir los datos del "
                       "apoderado debe vaciar el apartado"),
        QStringLiteral("tbmandatario"));
    return false;
}

bool TDossierValidation::introInfoFacturacion() {
    const QString billing = QStringLiteral("facturacion");
    const QString page = QStringLiteral("tbsFacturacion");
    bool result = true;
    // With the billing panel disabled its fields are not judged, but the prepaid code below still
    // is.
    if (m_choices.billingPanelEnabled) {
        bool data = true;
        for (const char* field : {"nombre", "nif", "direccion", "poblacion", "provincia"})
            data = data && isFilled(billing, QString::fromLatin1(field));
        // The billing postal code is waived only in Ecuador.
        if (!isCountry("ec")) data = data && isFilled(billing, QStringLiteral("cp"));
        data = data && isFilled(billing, QStringLiteral("pais"));
        if (!data) addError(QStringLiteral("Debe rellenar todos los valores del apartado Datos de facturacion"), page);
        const QString t = QStringLiteral("titular");
        const auto field = [this, &t](const char* name) { return m_record.text(t, QString::fromLatin1(name)); };
        const bool account =
            TValidaciones::checkCompleateBanckAccount(field("mpTitularBankAccount"), field("mpEntBanc"),
                                                      field("mpAgencia"), field("mpControl"), field("mpNumCuenta"));
        // The account check has to pass, and in addition one of these must hold: payment form 0,
        // collection mode 1 or subsidised training.
        const bool collection =
            account && (m_choices.paymentForm == 0 || m_choices.collectionMode == 1 || m_choices.subsidisedTraining);
        if (!collection)
            addError(QStringLiteral("Debe rellear todos los valores del apartado Datos para cobro recibos"), page);
        result = data && collection;
    }
    // Mode 3 is the prepaid mode of the billing rules. A closed billing table would read as a
    // blank code, so the code is demanded only when the table is open.
    if (m_choices.collectionMode == 3 && m_record.billingOpen && !isFilled(billing, QStringLiteral("CODPREPAGO"))) {
        addError(QStringLiteral("Debe rellenar el valor Código de prepago"), page);
        result = false;
    }
    return result;
}

// A blank document is not a warning; where it is obligatory, the required-field lists report it.
void TDossierValidation::warnNIF(const QString& message, const QString& nif, const QString& page) {
    if (!nif.isEmpty() && !TValidaciones::isValidNIF(nif)) m_warnings.append({message, page});
}

void TDossierValidation::warnNIE(const QString& message, const QString& lengthMessage, const QString& page,
                                 const QString& nie) {
    if (nie.isEmpty() || TValidaciones::isValidNIE(nie)) return;
    m_warnings.append({message, page});
    // A NIE normally has nine characters, so ten suggest an extra zero after the first letter, as
    // in X01234567L for X1234567L. The explanation is added only when the number was not accepted.
    if (nie.size() == 10) m_warnings.append({lengthMessage, page});
}

// Collects doubts about document numbers, which the operator may overrule. It can be called by
// itself, since it clears the earlier warnings first.
void TDossierValidation::Warnings() {
    m_warnings.clear();
    // The formats are Spanish, so in other countries the list simply stays empty.
    if (!isCountry("es")) return;
    const QString code = type();
    const QString t = QStringLiteral("titular");
    const QString x = QStringLiteral("extratitular");
    const QString e = QStringLiteral("extensiontitular");
    // Positions in the window's document type list; any other position, such as a foreign
    // document, is not checked.
    constexpr int kNie = 1;
    // The representative's document is the one the window fills (extratitular), not NIFResponsable.
    const QString representativeDocument = m_record.text(x, QStringLiteral("DocumentoRepresentante"));
    constexpr int kDni = 0;
    // A DNI whose check letter does not match is told, never blocked: the operator may know better.
    if (hasNaturalPersonSubscriber(code) && m_choices.subscriberDocumentType == kDni)
        warnNIF(QStringLiteral("El NIF del titular introducido es incorrecto"),
                m_record.text(t, QStringLiteral("NIFTitular")), QStringLiteral("tbsTitularFisica"));
    // A representative copied from the subscriber is told once, as the subscriber.
    if (m_choices.representativeDocumentType == kDni &&
        representativeDocument != m_record.text(t, QStringLiteral("NIFTitular")))
        warnNIF(QStringLiteral("El NIF del representante introducido es incorrecto"), representativeDocument,
                QStringLiteral("tbsRepresentante"));
    if (hasNaturalPersonSubscriber(code)) {
        if (m_choices.subscriberDocumentType == kNie)
            warnNIE(QStringLiteral("El NIE del titular introducido es incorrecto"), lengthText(true),
                    QStringLiteral("tbsTitularFisica"), m_record.text(t, QStringLiteral("NIFTitular")));
        if (m_choices.representativeDocumentType == kNie)
            warnNIE(QStringLiteral("El NIE del representante introducido es incorrecto"), lengthText(true),
                    QStringLiteral("tbsRepresentante"), representativeDocument);
    } else {
        if (m_choices.representativeDocumentType == kNie)
            warnNIE(QStringLiteral("El NIE del representante introducido es incorrecto"), lengthText(false),
                    QStringLiteral("tbsRepresentante"), representativeDocument);
        // Only EP has a responsible person to check, and that document follows its own type
        // choice.
        if (code == QLatin1String("EP")) {
            const QString document = m_record.text(e, QStringLiteral("RESP_Documento"));
            if (m_choices.responsibleDocumentType == 0)
                warnNIF(QStringLiteral("El NIF del responsable introducido es incorrecto"), document,
                        QStringLiteral("tbsResponsable"));
            else if (m_choices.responsibleDocumentType == kNie)
                warnNIE(QStringLiteral("El NIE del responsable introducido es incorrecto"), lengthText(false),
                        QStringLiteral("tbsResponsable"), document);
        }
    }
    // Attorney and student have no document type choice, so their numbers are judged as NIF; when
    // blank they give no warning.
    warnNIF(QStringLiteral("El NIF del apoderado introducido es incorrecto"),
            m_record.text(x, QStringLiteral("NIFMandatario")), QStringLiteral("tbmandatario"));
    warnNIF(QStringLiteral("El NIF del alumno introducido es incorrecto"),
            m_record.text(QStringLiteral("alumnoscurso"), QStringLiteral("NIF")), QStringLiteral("tbCursos"));
}

// Names come out as lower-case "table.field", for example "titular.niftitular", and the set merges
// fields that are in both lists. Country lookups are left out because they have no field of their
// own.
QSet<QString> TDossierValidation::requiredFields() const {
    QSet<QString> fields;
    for (const Entry& entry : list(listForGenerateID()) + commonList())
        if (entry.table != kLookup) fields.insert((entry.table + QLatin1Char('.') + entry.field).toLower());
    return fields;
}

bool TDossierValidation::canWork() const {
    return allFilled(list(listForWork()));
}

// What must be filled before the operator leaves the given page. An empty list means the page can
// be left freely: page 0 for a natural person, pages 1 and 2 for EP, page 1 for the remaining
// types. RD is tested first because it has its own shorter list and no free page.
QList<TDossierValidation::Entry> TDossierValidation::requiredToLeave(int activePage) const {
    const QString code = type();
    if (code == QLatin1String("RD")) return list(ListKind::RD) + commonList();
    if (hasNaturalPersonSubscriber(code)) return activePage == 0 ? QList<Entry>() : list(ListKind::PFis) + commonList();
    if (code == QLatin1String("EP")) return activePage == 1 || activePage == 2 ? QList<Entry>() : list(ListKind::EP);
    return activePage == 1 ? QList<Entry>() : list(ListKind::PJUR);
}

bool TDossierValidation::canSecond(int activePage) const {
    return allFilled(requiredToLeave(activePage));
}

// Uses the same list and the same test as canSecond, so it has lines to show exactly when that one
// refuses. It leaves the collected errors alone.
QString TDossierValidation::leaveReport(int activePage) {
    QList<TReviewEntry> missing;
    for (const Entry& entry : requiredToLeave(activePage))
        if (!isFilled(entry.table, entry.field)) missing.append({kMustEnter + entry.label, entry.page});
    return QString(kBaseContinueError).replace(QStringLiteral("%s"), reportLines(missing, true));
}

// The step is the page's place among the enabled pages, as the operator sees them. With pages 0
// and 2 enabled and page 1 not, page 2 is step 2.
QPair<int, QString> TDossierValidation::getPaso(const QString& pageName) {
    const int index = dossierPageIndex(pageName);
    // An unknown page gives step 0 and the caption of the last page found. That remembered caption
    // makes the result depend on earlier calls.
    if (index < 0) return {0, m_lastCaption};
    int step = 0;
    for (int i = 0; i <= index; ++i)
        if (m_enabled[i]) ++step;
    m_lastCaption = dossierPages()[index].caption;
    return {step, m_lastCaption};
}

QString TDossierValidation::reportLines(const QList<TReviewEntry>& entries, bool alwaysWithPage) {
    QString lines;
    for (const TReviewEntry& entry : entries) {
        // An entry with no page, such as the general message on obligatory values, is printed bare
        // unless the caller insists on a page.
        if (!alwaysWithPage && entry.page.trimmed().isEmpty()) {
            lines += QStringLiteral(" - ") + entry.message + kCrLf;
            continue;
        }
        const auto [step, caption] = getPaso(entry.page.trimmed());
        // A message M on a page with caption C at step 2 becomes " - M [C.Paso 2]".
        lines += QStringLiteral(" - %1 [%2.Paso %3]").arg(entry.message, caption).arg(step) + kCrLf;
    }
    return lines;
}

// The errors go into the base text first and the warnings are added after it, so the operator sees
// the blocking points before the ones to review.
QString TDossierValidation::errorReport(const QString& basemessage) {
    QString text = QString(basemessage).replace(QStringLiteral("%s"), reportLines(m_errors, false));
    if (!m_warnings.isEmpty())
        text += kCrLf + kCrLf + QStringLiteral("Se han encontrado algunos elementos a revisar:") + kCrLf +
                reportLines(m_warnings, true);
    return text;
}

QString TDossierValidation::warningReport(const QString& basemessage, bool yesnoformat) {
    // Empty text tells the caller that there is nothing to ask the operator.
    if (m_warnings.isEmpty()) return {};
    QString lines = reportLines(m_warnings, true);
    if (yesnoformat) lines += kCrLf + QStringLiteral("¿Desea continuar?");
    return QString(basemessage).replace(QStringLiteral("%s"), lines);
}

}  // namespace tessaly
