/*
 * Decides which fields an applicant's certificate request carries and hands them to an
 * ApplicantWriter as OID and value pairs. prepareXMLAppicant builds a short-lived
 * ApplicantAssembly, whose run() goes through fixed steps; the certificate type, the country and
 * the options choose the branches in each. The steps pass nothing to one another: they read the
 * same dossier and write to the same writer, so their order is the order of the calls it receives.
 * One step writes the subject itself, chosen by certificate family. Attached files are also put on
 * the staging list of the writer's build.
 */
#include "core/request/ApplicantData.h"

#include "core/config/OidDescriptions.h"
#include "core/shared/FileHelpers.h"
#include "core/store/CertificateTypes.h"

#include <QFileInfo>

namespace tessaly {
namespace {

// QString::toUpper follows Unicode and not the system locale, so a dossier gives the same text on
// each machine.
QString upper(const QString& text) {
    return text.toUpper();
}

// The keys are lower case, which suits the lowered country member: "pe" gives "Perú", "PE" would
// give empty text, as does an unlisted code.
QString countryName(const QString& code) {
    static const QHash<QString, QString> names = {{"ec", "Ecuador"},
                                                  {"es", "España"},
                                                  {"pe", "Perú"},
                                                  {"mx", "México"},
                                                  {"do", "Republica Dominicana"},
                                                  {"ma", "Malta"},
                                                  {"us", "Estados Unidos"},
                                                  {"uk", "Reino Unido"},
                                                  {"ar", "Argentina"},
                                                  {"pa", "Panamá"}};
    return names.value(code);
}

// Matches the stored text exactly, accents and capitals included: "Empresa" gives "Business
// Entity", "empresa" gives empty text.
QString entityKind(const QString& stored) {
    static const QHash<QString, QString> kinds = {{"Organización privada", "Private Organization"},
                                                  {"Empresa", "Business Entity"},
                                                  {"Entidad pública", "Government Entity"},
                                                  {"Entidad no comercial", "Non-Commercial Entity"}};
    return kinds.value(stored);
}

// The program's short date format; empty for a date that is not positive.
QString shortDate(const QDateTime& date) {
    // The boundary day itself is refused: 30/12/1899 gives empty text, 31/12/1899 is the first
    // date printed.
    if (!date.isValid() || date.date() <= QDate(1899, 12, 30)) return {};
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The writer of one applicant: the routines of ApplicantWriter fed from the dossier.
class ApplicantAssembly {
public:
    // Keeps references to all four arguments, so the object must not outlive them. The type and
    // the lowered country are worked out once and stay fixed, and the branches compare against
    // these copies.
    ApplicantAssembly(ApplicantWriter& writer, const TRequestDossier& dossier, const TRequestEnvironment& environment,
                      const TRequestOptions& options)
        : w(writer),
          d(dossier),
          env(environment),
          opt(options),
          type(dossier.type()),
          country(environment.isoCountry.toLower()) {}

    void run();

private:
    // The steps of run(), in the order their items go into the request.
    void jurisdictionAndProgram();
    void authorityLevels();
    void representativeRegistry();
    void naturalPersonIdentity();
    void organisationAndSeals();
    void recognisedCertificate();
    void subjectByFamily();
    void companyLocatorAndMandatary();
    void documentsAndOptions();

    // Short readers for the three rows used throughout: T for titular, X for extratitular, E for
    // extensiontitular. They leave letter case alone; callers add upper or toLower where the field
    // wants it.
    QString T(const char* field) const { return d.titular.text(QString::fromLatin1(field)); }
    QString X(const char* field) const { return d.extratitular.text(QString::fromLatin1(field)); }
    QString E(const char* field) const { return d.extensiontitular.text(QString::fromLatin1(field)); }
    bool is(const char* code) const { return type == QLatin1String(code); }
    bool has(TypeRule rule) const { return typeHas(type, rule); }
    bool serverFamily() const { return isServerType(type); }
    // A type that is not in the table counts as None, so authorityLevels writes no level for it.
    TRaLevel raLevel() const {
        const TCertificateType* entry = certificateType(type);
        return entry ? entry->raLevel : TRaLevel::None;
    }
    // Code and AR joined by a hyphen, such as "123-45". The same text names the attached
    // documents, ends the web address of a power of attorney and goes out as an extension, so a
    // change here reaches all three.
    QString locator() const { return T("Codigo") + QLatin1Char('-') + T("AR"); }
    // The blank between the surnames stays when the second is missing, leaving it at the end of
    // the text.
    QString representativeSurnames() const {
        return upper(X("Apellido1Representante")) + QLatin1Char(' ') + upper(X("Apellido2Representante"));
    }
    QString subscriberSurnames() const { return upper(T("Apellido1")) + QLatin1Char(' ') + upper(T("Apellido2")); }
    // Empty unless the option is on and the type is AA, so callers can append it without testing.
    QString pseudonymSuffix() const {
        return opt.includePseudonym && type == QLatin1String("AA") ? QStringLiteral(" (SEUDONIMO)") : QString();
    }

    void telephoneAndFax();
    void contactBlock();
    void representativeBlock();
    void responsibleExtensions();
    void legalPerson();
    void delegatedAuthority();
    void applicationProducts();
    void server();
    void publicEmployee();
    void issuingOfficer();
    void naturalPerson();
    void attachedDocuments();
    void brandName();

    ApplicantWriter& w;
    const TRequestDossier& d;
    const TRequestEnvironment& env;
    const TRequestOptions& opt;
    // Each type is a short code compared exactly; families of types are asked for through has(),
    // which looks up a TypeRule.
    const QString type;
    const QString country;
};

// The telephone depends on its own flag alone, while the fax also goes when all data is asked for.
void ApplicantAssembly::telephoneAndFax() {
    if (d.extratitular.boolean(QStringLiteral("IncluirTelefono"))) w.directory("2.5.4.20", T("Telefono1"));
    if (opt.includeAllData || d.extratitular.boolean(QStringLiteral("IncluirFax"))) w.directory("2.5.4.23", T("fax"));
}

// Shared by publicEmployee and issuingOfficer. Town and province go in as attributes, the postal
// code as a directory item.
void ApplicantAssembly::contactBlock() {
    w.attribute("2.5.4.7", T("Poblacion"));
    w.directory("2.5.4.17", T("CP"));
    w.attribute("2.5.4.8", T("Provincia"));
    telephoneAndFax();
}

// The representative's data goes out as directory items, which keeps it apart from the subject
// attributes that the callers write under the same OIDs.
void ApplicantAssembly::representativeBlock() {
    w.directory("2.5.4.3", upper(X("NombreRepresentante") + QLatin1Char(' ') + X("Apellido1Representante") +
                                 QLatin1Char(' ') + X("Apellido2Representante")));
    w.directory("2.5.4.4", representativeSurnames());
    w.directory("2.5.4.42", upper(X("NombreRepresentante")));
    w.directory("2.5.4.5", upper(X("DocumentoRepresentante")));
    // Protocol number, notary and date are joined by single blanks. The blanks remain when parts
    // are missing, so with all three absent the value is two blanks and not empty text.
    w.directory("2.5.4.2", X("NumeroProtocolo") + QLatin1Char(' ') + X("NotarioPoderes") + QLatin1Char(' ') +
                               shortDate(d.extratitular.dateTime(QStringLiteral("FechaPoderes"))));
}

// The position in the list gives the last number of the OID: RESP_Nombre goes to 2.999.1.29.1 and
// RESP_TipoDocumento, the eighth, to 2.999.1.29.8. Reordering the list would move values to other
// OIDs.
void ApplicantAssembly::responsibleExtensions() {
    const char* fields[] = {"RESP_Nombre",       "RESP_Apellido1",    "RESP_Apellido2",
                            "RESP_Documento",    "RESP_Email",        "RESP_TituloRepresentacion",
                            "RESP_Departamento", "RESP_TipoDocumento"};
    for (int i = 0; i < 8; ++i) w.extension(QStringLiteral("2.999.1.29.%1").arg(i + 1), E(fields[i]));
}

void ApplicantAssembly::legalPerson() {
    // The lengths passed are 10, 31 and 9; with the four characters of "(R: " and the two of ") "
    // they add up to 56. A document of nine characters and its added blank fill the first 10.
    const QString name =
        leftCharacters(X("DocumentoRepresentante") + QLatin1Char(' '), 10) +
        leftCharacters(X("NombreRepresentante") + QLatin1Char(' ') + X("Apellido1Representante") + QLatin1Char(' '),
                       31) +
        QStringLiteral("(R: ") + leftCharacters(T("NIFtitular"), 9) + QStringLiteral(") ");
    w.attribute("2.5.4.3", name);
    w.attribute("2.5.4.10", upper(T("denominacion")));
    w.attribute("2.5.4.4", representativeSurnames());
    w.attribute("2.5.4.42", upper(X("NombreRepresentante")));
    // Outside Spain the legal person's own number is kept apart from the NIF field.
    w.attribute("2.5.4.5", upper(country != QLatin1String("es") ? X("NIFSuscriptorPJ") : T("NIFtitular")));
    w.attribute("1.2.840.113549.1.9.1", T("EMail").toLower());
    // This unit goes by the type table, the ones below by a single code each. Since a type has one
    // code, at most one of those below applies.
    if (has(TypeRule::ClassTwoLegalPersonUnit)) w.attribute("2.5.4.11", "Certificado de Clase 2 de Persona Juridica");
    if (is("RJ")) w.attribute("2.5.4.11", "Certificado de Representante Legal de Persona Juridica");
    if (is("RE")) w.attribute("2.5.4.11", "Certificado de Representante Legal de Entidad sin personalidad juridica");
    if (is("RA"))
        w.attribute("2.5.4.11", "Certificado de Representante Legal para Administradores únicos y solidarios");
    if (is("SK")) w.attribute("2.5.4.11", "Certificado de Sello Electronico");
    // An AP request sends four units under the same OID, one call after another. The three from
    // extensiontitular keep the case they were stored in.
    if (is("AP")) {
        w.attribute("2.5.4.11", "SELLO ELECTRONICO");
        w.attribute("2.5.4.11", E("DIR3"));
        w.attribute("2.5.4.11", E("NRP_NIP"));
        w.attribute("2.5.4.11", E("OUAlterno_VATES_NIF"));
    }
    w.attribute("2.5.4.7", T("Poblacion"));
    w.directory("2.5.4.17", T("CP"));
    w.attribute("2.5.4.8", T("Provincia"));
    telephoneAndFax();
    w.attribute("2.5.4.6", upper(T("iso")));
    w.directory("2.999.1.91.1", T("FormaJuridica"));
    w.mailweb(T("EMail").toLower(), T("url"));
    w.attribute("2.5.4.3", name);
    // From here the representative's names and document are repeated as directory items; the
    // attributes above carry the names with the legal person's number.
    w.directory("2.5.4.42", upper(X("NombreRepresentante")));
    w.directory("2.5.4.4", representativeSurnames());
    w.directory("2.5.4.5", upper(X("DocumentoRepresentante")));
}

// FA names the subscriber as the subject. The other types of this family name the representative
// together with the organisation. Number, address and representative block are common to both.
void ApplicantAssembly::delegatedAuthority() {
    if (type == QLatin1String("FA")) {
        w.attribute("2.5.4.42", upper(T("Nombre")));
        w.attribute("2.5.4.4", subscriberSurnames());
        w.attribute("2.5.4.3", upper(T("commonName")));
    } else {
        w.attribute("2.5.4.4", representativeSurnames());
        w.attribute("2.5.4.42", upper(X("NombreRepresentante")));
        w.attribute("2.5.4.10", upper(T("denominacion")));
        w.attribute("2.5.4.3", upper(T("commonName")));
    }
    w.attribute("2.5.4.5", upper(T("NIFtitular")));
    w.attribute("2.5.4.6", upper(T("iso")));
    w.attribute("2.5.4.8", T("Provincia"));
    w.attribute("2.5.4.7", T("Poblacion"));
    w.attribute("1.2.840.113549.1.9.1", T("EMail").toLower());
    w.directory("2.5.4.12", upper(X("CargoRepresentante")));
    w.directory("2.5.4.13", upper(E("AR_OtrosDatos")));
    telephoneAndFax();
    w.directory("2.5.4.17", T("CP"));
    representativeBlock();
    // Anything but the exact text "Nivel 1", an empty field included, is written as level 2. This
    // level comes from the dossier, whereas authorityLevels takes its own from the type table.
    if (E("AR_Nivel") != QLatin1String("Nivel 1"))
        w.extension("2.999.1.42.4", "Autoridad de Registro Reconocida Nivel 2");
    else
        w.extension("2.999.1.42.2", "Autoridad de Registro Reconocida Nivel 1");
}

// FC again puts the subscriber in the subject, and its C954 value goes out as an extension. The
// other types put the representative and the organisation there, with "CIF" as an alternative name
// under the same OID.
void ApplicantAssembly::applicationProducts() {
    if (type == QLatin1String("FC")) {
        w.attribute("2.5.4.42", upper(T("Nombre")));
        w.attribute("2.5.4.4", subscriberSurnames());
        w.extension("2.999.1.20.8", T("C954"));
    } else {
        w.attribute("2.5.4.4", representativeSurnames());
        w.attribute("2.5.4.42", upper(X("NombreRepresentante")));
        w.attribute("2.5.4.10", upper(T("denominacion")));
        w.altname("2.999.1.20.8", "CIF");
    }
    const RequestRow& e = d.extensiontitular;
    // The three uses are tested independently: each one set sends its own common name, and with
    // none set no common name is written here.
    if (e.boolean(QStringLiteral("ACC_TipoAplicacion"))) w.attribute("2.5.4.3", upper(E("ACC_NombreAplicacion")));
    if (e.boolean(QStringLiteral("ACC_TipoFirmaCodigo"))) w.attribute("2.5.4.3", upper(T("commonName")));
    if (e.boolean(QStringLiteral("ACC_TipoCifrado"))) w.attribute("2.5.4.3", upper(T("commonName")));
    w.attribute("2.5.4.5", upper(T("NIFtitular")));
    w.attribute("2.5.4.6", upper(T("iso")));
    w.attribute("2.5.4.8", T("Provincia"));
    w.attribute("2.5.4.7", T("Poblacion"));
    w.attribute("1.2.840.113549.1.9.1", T("EMail").toLower());
    telephoneAndFax();
    w.directory("2.5.4.17", T("CP"));
    representativeBlock();
    responsibleExtensions();
}

void ApplicantAssembly::server() {
    w.attribute("2.5.4.11", "Certificado de Servidor Seguro SSL");
    const QString domains = E("SSL_Dominio1");
    QString commonName;
    // The common name is the first line that is not blank, trimmed. With an empty first line and a
    // name on the second, the second is taken; with no usable line the attribute is left out.
    for (const QString& line : domains.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) {
            commonName = line.trimmed();
            break;
        }
    if (!commonName.isEmpty()) w.attribute("2.5.4.3", commonName);
    w.attribute("2.5.4.10", upper(T("Denominacion")));
    w.attribute("2.5.4.4", representativeSurnames());
    w.attribute("2.5.4.42", upper(X("NombreRepresentante")));
    // Servers take their number from C974, not from NIFtitular as the other families here mostly
    // do.
    w.attribute("2.5.4.5", upper(T("C974")));
    w.attribute("2.5.4.6", upper(T("iso")));
    w.attribute("2.5.4.8", T("Provincia"));
    w.attribute("2.5.4.7", T("Poblacion"));
    QString directoryName;
    // Only SD gets a directory name, a comma-separated list of OID=value parts that starts with a
    // fixed one. If SSL_CIFEntidad alone is filled, with "X1", the result is
    // 2.16.724.1.3.5.1.2.1=Sede electronica,2.16.724.1.3.5.1.2.3=X1. For other server types it
    // stays empty.
    if (type == QLatin1String("SD")) {
        directoryName = QStringLiteral("2.16.724.1.3.5.1.2.1=Sede electronica");
        const std::pair<const char*, const char*> parts[] = {{"SSL_NombreEntidad", "2.16.724.1.3.5.1.2.2"},
                                                             {"SSL_CIFEntidad", "2.16.724.1.3.5.1.2.3"},
                                                             {"SSL_DescripcionEntidad", "2.16.724.1.3.5.1.2.4"},
                                                             {"SSL_DominioEntidad", "2.16.724.1.3.5.1.2.5"}};
        for (const auto& [field, oid] : parts)
            if (!E(field).isEmpty())
                directoryName += QLatin1Char(',') + QLatin1String(oid) + QLatin1Char('=') + E(field);
    }
    // The domain field is passed whole, line breaks included; the first line was only picked out
    // for the common name.
    w.namesdns(QString(), domains, directoryName);
}

// Three parties meet here: the employee in the RESP_ fields, the public body in titular, and the
// representative in extratitular. The subject bears the employee's names but the body's number.
void ApplicantAssembly::publicEmployee() {
    w.attribute("2.5.4.11", "CERTIFICADO ELECTRONICO DE EMPLEADO PUBLICO");
    w.attribute("2.5.4.11", upper(E("EP_Departamento")));
    w.attribute("2.5.4.11", E("DIR3"));
    w.attribute("2.5.4.11", E("NRP_NIP"));
    w.attribute("2.5.4.11", T("NIFtitular"));
    // Name and surnames are joined by blanks, then a hyphen and the document number, all in upper
    // case.
    w.attribute("2.5.4.3", upper(E("RESP_Nombre") + QLatin1Char(' ') + E("RESP_Apellido1") + QLatin1Char(' ') +
                                 E("RESP_Apellido2") + QLatin1Char('-') + E("RESP_Documento")));
    w.attribute("2.5.4.10", upper(T("denominacion")));
    w.attribute("2.5.4.4", upper(E("RESP_Apellido1")) + QLatin1Char(' ') + upper(E("RESP_Apellido2")));
    w.attribute("2.5.4.42", upper(E("RESP_Nombre")));
    w.attribute("2.5.4.5", upper(T("NIFtitular")));
    w.attribute("2.5.4.12", E("RESP_TituloRepresentacion"));
    w.attribute("1.2.840.113549.1.9.1", T("EMail").toLower());
    contactBlock();
    w.attribute("2.5.4.6", upper(T("iso")));
    w.directory("2.5.4.12", upper(X("CargoRepresentante")));
    w.directory("2.5.4.13", upper(E("EP_Departamento")));
    representativeBlock();
    w.altname("2.999.1.20.8", "CIF");
    responsibleExtensions();
    w.directory("2.999.1.91.1", T("FormaJuridica"));
    w.mailweb(T("EMail").toLower(), T("url"));
    // The order is fixed by the numbering below: the first text belongs to number 1 and the last
    // to number 11.
    const QString values[] = {QStringLiteral("Certificado de Empleado Público"),
                              upper(T("Denominacion")),
                              T("NIFtitular"),
                              E("RESP_Documento"),
                              E("NRP_NIP"),
                              E("RESP_Nombre"),
                              E("RESP_Apellido1"),
                              E("RESP_Apellido2"),
                              E("RESP_Email"),
                              E("EP_Departamento"),
                              X("CargoRepresentante")};
    // Each text is written under both branches, which makes 22 alternative names. For k = 4,
    // RESP_Documento goes to 2.16.724.1.3.5.7.1.4 and 2.16.724.1.3.5.7.2.4. The bound must match
    // the length of the list.
    for (int k = 1; k <= 11; ++k) {
        w.altname(QStringLiteral("2.16.724.1.3.5.7.1.%1").arg(k), values[k - 1]);
        w.altname(QStringLiteral("2.16.724.1.3.5.7.2.%1").arg(k), values[k - 1]);
    }
    // The first five fields of responsibleExtensions in the same order, this time as alternative
    // names; the numbers 1 to 5 therefore mean the same field in both.
    const char* responsible[] = {"RESP_Nombre", "RESP_Apellido1", "RESP_Apellido2", "RESP_Documento", "RESP_Email"};
    for (int i = 0; i < 5; ++i) w.altname(QStringLiteral("2.999.1.29.%1").arg(i + 1), E(responsible[i]));
}

void ApplicantAssembly::issuingOfficer() {
    const QString office = upper(E("RDE_Cargo") + QLatin1Char(' ') + E("RDE_Departamento"));
    w.attribute("2.5.4.3", office);
    w.directory("2.5.4.3", office);
    w.attribute("2.5.4.4", subscriberSurnames());
    w.attribute("2.5.4.42", upper(T("Nombre")));
    w.directory("2.5.4.42", upper(T("Nombre")));
    w.attribute("2.5.4.5", upper(T("NIFtitular")));
    w.attribute("1.2.840.113549.1.9.1", T("EMail").toLower());
    contactBlock();
    w.attribute("2.5.4.6", upper(T("iso")));
    w.altname("2.999.1.20.8", T("C954"));
    w.mailweb(T("EMail").toLower(), T("url"));
    w.directory("2.5.4.12", upper(E("RDE_TituloProfesional")));
    w.directory("2.5.4.13", upper(E("RDE_ColegioProfesional")));
    w.attribute("2.5.4.10", upper(E("RDE_Organizacion")));
    w.attribute("2.999.1.42.3", E("RDE_TipoRDE_Acta"));
    w.attribute("2.5.4.11", "Certificado de Responsable de Emisión");
}

// The last branch of subjectByFamily, so it serves AA and also each type that no other family
// claims. That is why AA is still tested inside.
void ApplicantAssembly::naturalPerson() {
    // Without a pseudonym the common name is name, hyphen and number. With one, the number is left
    // out of it, and for AA " (SEUDONIMO)" follows both the common name and the surnames. Other
    // types get an empty suffix.
    if (!opt.includePseudonym) {
        w.attribute("2.5.4.3", upper(T("commonName") + QLatin1Char('-') + T("NIFtitular")));
        w.attribute("2.5.4.4", subscriberSurnames());
    } else {
        w.attribute("2.5.4.3", upper(T("commonName") + pseudonymSuffix()));
        w.attribute("2.5.4.4", upper(T("Apellido1")) + QLatin1Char(' ') + upper(T("Apellido2") + pseudonymSuffix()));
    }
    w.attribute("2.5.4.42", upper(T("Nombre")));
    w.attribute("2.5.4.5", upper(T("NIFtitular")));
    w.attribute("1.2.840.113549.1.9.1", T("EMail").toLower());
    if (type == QLatin1String("AA")) w.attribute("2.5.4.11", "Certificado de Clase 2 de Persona Fisica");
    w.attribute("2.5.4.7", T("Poblacion"));
    w.directory("2.5.4.17", T("CP"));
    w.attribute("2.5.4.8", T("Provincia"));
    telephoneAndFax();
    w.directory("2.5.4.42", upper(X("NombreRepresentante")));
    w.directory("2.5.4.4", representativeSurnames());
    w.directory("2.5.4.5", upper(X("DocumentoRepresentante")));
    // The same three parts, joined in the same way, as in representativeBlock; a change to one
    // probably belongs in the other.
    w.directory("2.5.4.2", X("NumeroProtocolo") + QLatin1Char(' ') + X("NotarioPoderes") + QLatin1Char(' ') +
                               shortDate(d.extratitular.dateTime(QStringLiteral("FechaPoderes"))));
    w.mailweb(T("EMail").toLower(), T("url"));
    w.attribute("2.5.4.6", upper(T("iso")));
    w.altname("2.999.1.20.8", X("TipoDocumentoRepresentante"));
}

void ApplicantAssembly::attachedDocuments() {
    for (const RequestRow& row : d.documents) {
        const QString file = row.text(QStringLiteral("Archivo"));
        // The name inside the package is derived from the file, its document type and the locator.
        // The staging entry and the document item must use the same one, or the request would list
        // a name that the package does not have.
        const QString packageName =
            ProcessDocumentNameFromDocumentType(file, row.text(QStringLiteral("TipoDoc")), locator());
        // An empty path counts as missing, and so does a folder, because isFile asks for a file.
        const bool exists = !file.isEmpty() && QFileInfo(file).isFile();
        // The warning does not leave the loop, so several missing files give one warning each.
        if (!exists)
            w.warn(QStringLiteral("No se ha podido encontrar el archivo: ") + file +
                   QStringLiteral(". El procesamiento no continuará.\n\rVerifique que no haya sido borrado "
                                  "accidentalmente o que el token tenga problemas de hardware."));
        // A missing file is staged too, marked by the exists flag, so whoever reads the list has
        // to look at that flag.
        w.build().staging.append({file, packageName, exists, row.text(QStringLiteral("TipoDoc"))});
        w.document(row.text(QStringLiteral("OID")), row.text(QStringLiteral("Documento")), packageName,
                   row.text(QStringLiteral("Entidad")));
    }
}

void ApplicantAssembly::brandName() {
    const QString brand = X("nombre_marca");
    // Besides skipping an empty brand, this ensures that the split below has a first line to take.
    if (brand.isEmpty()) return;
    QStringList lines = brand.split(QLatin1Char('\n'));
    // takeFirst also removes the line, so it is not repeated below. For a type with this rule,
    // "Uno", "Dos" and "Tres" on three lines give the organisation "UNO" and two directory items,
    // "DOS" and "TRES".
    if (has(TypeRule::BrandAsOrganisation)) w.attribute("2.5.4.10", upper(lines.takeFirst()));
    // Tested after the organisation line, so a server type with the rule still gets that one.
    if (serverFamily()) return;
    for (const QString& line : lines) w.directory("2.999.1.92", upper(line));
}

// The sequence decides the order of the items, also where two steps write the same OID, so a step
// should not be moved merely to tidy up.
void ApplicantAssembly::run() {
    jurisdictionAndProgram();
    authorityLevels();
    representativeRegistry();
    naturalPersonIdentity();
    organisationAndSeals();
    recognisedCertificate();
    subjectByFamily();
    companyLocatorAndMandatary();
    documentsAndOptions();
}

// The jurisdiction, the program, the country and the entity kind.
void ApplicantAssembly::jurisdictionAndProgram() {
    // Empty fields are handed over as they are, here and in most other calls; what becomes of them
    // is up to the writer.
    w.directory("1.3.6.1.4.1.311.60.2.1.1", X("C3211"));
    w.directory("1.3.6.1.4.1.311.60.2.1.2", X("C3212"));
    w.directory("1.3.6.1.4.1.311.60.2.1.3", X("C3213"));
    // SL goes without these three items, but still gets the jurisdiction above and the entity kind
    // below.
    if (type != QLatin1String("SL")) {
        w.extension("2.999.1.19.1", env.raExtension19_1);
        w.directory("2.999.1.600", QStringLiteral("ZEQA v.") + env.programVersion);
        w.directory("2.999.1.30.1", countryName(country));
    }
    w.directory("2.5.4.15", entityKind(E("AR_TipoEntidad")));
}

// The levels of a registration authority or PKI operator.
void ApplicantAssembly::authorityLevels() {
    // The type has a single level, so at most one of these three tests holds.
    if (raLevel() == TRaLevel::One) w.extension("2.999.1.42.2", "Autoridad de Registro Reconocida Nivel 1");
    if (raLevel() == TRaLevel::Two) w.extension("2.999.1.42.4", "Autoridad de Registro Reconocida Nivel 2");
    if (raLevel() == TRaLevel::TwoI) {
        w.extension("2.999.1.42.4.1", "Autoridad de Registro Reconocida Nivel 2i");
        // The same extension and value that companyLocatorAndMandatary writes for an immediate
        // request.
        w.extension("2.999.1.46", "1");
    }
    if (is("PK")) {
        w.extension("2.999.1.42.9", "Operador Autorizado PKI");
        w.attribute("2.5.4.11", "Certificado de Operador PKI");
    }
}

// The registry data of a legal representative.
void ApplicantAssembly::representativeRegistry() {
    if (has(TypeRule::Representative)) {
        const QDateTime granted = d.extratitular.dateTime(QStringLiteral("FechaPoderes"));
        // One line of labelled parts. The labels stay when their fields are empty, so the text is
        // never empty; a date that is not valid leaves nothing after its label.
        w.directory("2.5.4.13",
                    QStringLiteral("Reg. Pub.:") + E("RegPublicoConstaInscritoPJ") + QStringLiteral("  Inscripción:") +
                        E("DatosInscripcionPJ") + QStringLiteral("  Cargo:") + X("CargoRepresentante") +
                        QStringLiteral("  Notario:") + X("NotarioPoderes") + QStringLiteral("  Núm. Protocolo:") +
                        X("NumeroProtocolo") + QStringLiteral("  Fecha de Otorgamiento:") +
                        (granted.isValid() ? granted.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
    }
}

// A natural person's nationality, title, names and power of attorney.
void ApplicantAssembly::naturalPersonIdentity() {
    if (is("AA")) {
        w.altname("2.999.1.20.13", upper(E("NacionalidadTitularSuscriptor")));
        w.attribute("2.5.4.12", X("tratamiento"));
        // With a pseudonym the person's names are left out of the alternative names.
        if (!opt.includePseudonym) {
            w.altname("2.999.1.20.3", upper(T("Nombre")));
            w.altname("2.999.1.20.4", upper(T("Apellido1")));
            w.altname("2.999.1.20.5", upper(T("Apellido2")));
        }
        // A filled HashActaPoder is the sign that a power of attorney exists; without it none of
        // the grantor's fields below is written, even if they hold data.
        if (!E("HashActaPoder").trimmed().isEmpty()) {
            w.directory("2.999.1.10.10", E("HashActaPoder"));
            // For locator "123-45" the address ends in /app/123-45.
            w.directory("2.999.1.10.10.1", env.authorityWebAddress + QStringLiteral("/app/") + locator());
            // The grantor goes out joined into one name, then split into given name and both
            // surnames, then by document number.
            w.altname("2.999.1.11", E("Otorgante_Nombre") + QLatin1Char(' ') + E("Otorgante_Apellido1") +
                                        QLatin1Char(' ') + E("Otorgante_Apellido2"));
            w.altname("2.999.1.12", E("Otorgante_Nombre"));
            w.altname("2.999.1.13", E("Otorgante_Apellido1") + QLatin1Char(' ') + E("Otorgante_Apellido2"));
            w.altname("2.999.1.14", E("Otorgante_DNI"));
        }
    }
}

// The organisation, representative and seal identities.
void ApplicantAssembly::organisationAndSeals() {
    if (has(TypeRule::OrganisationInDirectory)) w.directory("2.5.6.4", upper(E("OrganizacionDetalles")));
    // These rules are separate tests and not alternatives: a type may have several and then gets
    // each block in turn.
    if (has(TypeRule::RepresentativeIdentity)) {
        w.altname("2.999.1.10.9", upper(E("NacionalidadResp")));
        w.altname("2.999.1.10.8", X("TipoDocumentoRepresentante"));
        w.altname("2.999.1.10.1", upper(X("NombreRepresentante")));
        w.altname("2.999.1.10.2", upper(X("Apellido1Representante")));
        w.altname("2.999.1.10.3", upper(X("Apellido2Representante")));
        w.altname("2.999.1.10.4", upper(X("DocumentoRepresentante")));
    }
    if (has(TypeRule::Seal)) {
        // Each number is written out because 5 is not used, so the position in the list would not
        // give it. The eight values go under two branches, which makes 16 alternative names.
        const std::pair<int, QString> seal[] = {{1, QStringLiteral("Certificado de Sello Electrónico AA.PP.")},
                                                {2, upper(T("Denominacion"))},
                                                {3, T("NIFtitular")},
                                                {4, E("RESP_Documento")},
                                                {6, E("RESP_Nombre")},
                                                {7, E("RESP_Apellido1")},
                                                {8, E("RESP_Apellido2")},
                                                {9, E("RESP_Email")}};
        for (const auto& [k, value] : seal) {
            w.altname(QStringLiteral("2.16.724.1.3.5.6.1.%1").arg(k), value);
            w.altname(QStringLiteral("2.16.724.1.3.5.6.2.%1").arg(k), value);
        }
        const char* responsible[] = {"RESP_Nombre", "RESP_Apellido1", "RESP_Apellido2", "RESP_Documento", "RESP_Email"};
        for (int i = 0; i < 5; ++i) w.altname(QStringLiteral("2.999.1.29.%1").arg(i + 1), E(responsible[i]));
    }
    if (has(TypeRule::EmployeeIdentity)) {
        w.extension("2.999.1.20.6", upper(T("NIFtitular")));
        w.altname("2.999.1.20.3", upper(T("Nombre")));
        w.altname("2.999.1.20.4", upper(T("Apellido1")));
        w.altname("2.999.1.20.5", upper(T("Apellido2")));
    }
    // A second block for the same rule, kept apart so that the employee identity items come
    // between the two when a type has both rules.
    if (has(TypeRule::Seal)) {
        const char* c29[] = {"C291", "C292", "C293", "C294", "C295"};
        // C291 to C295 go to the OIDs 2.999.1.29.1 to 2.999.1.29.5 as extensions; the alternative
        // names written above under the same OIDs come from the RESP_ fields.
        for (int i = 0; i < 5; ++i) w.extension(QStringLiteral("2.999.1.29.%1").arg(i + 1), X(c29[i]));
        w.directory("2.999.1.10.1", X("NombreRepresentante"));
        w.directory("2.999.1.10.2", X("Apellido1Representante"));
        w.directory("2.999.1.10.3", X("Apellido2Representante"));
        w.directory("2.999.1.10.4", X("DocumentoRepresentante"));
        w.directory("2.5.4.9", T("DirFiscal"));
        w.directory("2.5.4.16", T("DirFiscal"));
        w.attribute("2.999.1.10.7", X("EmailRepresentante"));
    }
}

// The recognised certificate, and an administrative body's names.
void ApplicantAssembly::recognisedCertificate() {
    if (d.extratitular.boolean(QStringLiteral("chk_CertReconoc")) && !serverFamily()) {
        // Spain and Ecuador differ in the second item: a directory entry under 2.999.1.41.1
        // against an extension under 2.999.2.41.1. For another country the flag has no effect
        // here.
        if (country == QLatin1String("es")) {
            w.directory("2.999.1.40.1", "Certificado Reconocido");
            w.directory("2.999.1.41.1", "1000");
        } else if (country == QLatin1String("ec")) {
            w.directory("2.999.1.40.1", "Certificado Reconocido");
            w.extension("2.999.2.41.1", "1000");
        }
    }
    // These names keep their stored case. They come in addition to the subject that the next step
    // writes.
    if (is("OA")) {
        w.attribute("2.5.4.10", T("denominacion"));
        w.attribute("2.5.4.42", X("NombreRepresentante"));
        w.attribute("2.5.4.4", X("Apellido1Representante") + QLatin1Char(' ') + X("Apellido2Representante"));
    }
}

// The subject, by family.
void ApplicantAssembly::subjectByFamily() {
    // Exactly one branch runs, and the first match wins. A type that satisfied two tests would be
    // treated as the earlier family, so the order matters when a type or rule is added.
    if (isLegalPersonSubject(type))
        legalPerson();
    else if (has(TypeRule::RegistrationAuthorityProduct))
        delegatedAuthority();
    else if (has(TypeRule::ApplicationCodeCipherProduct))
        applicationProducts();
    else if (serverFamily())
        server();
    else if (is("EP"))
        publicEmployee();
    else if (is("RD"))
        issuingOfficer();
    else
        naturalPerson();
}

// Company data, locator, request-page fields, mandatary, document numbers, address.
void ApplicantAssembly::companyLocatorAndMandatary() {
    // The three company items need both Spain and a C934 of "1", blanks around it allowed.
    if (country == QLatin1String("es") && T("C934").trimmed() == QLatin1String("1")) {
        w.directory("2.999.1.91", T("C91"));
        w.directory("2.999.1.98", T("C98"));
        w.directory("2.999.1.99", T("C99"));
    }
    w.extension("2.999.1.19", locator());
    if (!serverFamily()) {
        w.extension("2.999.1.42.11", E("C42_11"));
        w.extension("2.999.1.42.13", E("C42_13"));
        for (const char* code : {"90", "92", "93", "94", "95", "96", "97"})
            w.directory(QStringLiteral("2.999.1.") + QLatin1String(code), QStringLiteral("C") + QLatin1String(code));
    }
    // A type with this rule brings its own value from the dossier; the others take the
    // environment's. Server types without the rule get neither.
    if (has(TypeRule::OwnAuthorityExtension))
        w.extension("2.999.1.42.1", E("C42_1"));
    else if (!serverFamily())
        w.extension("2.999.1.42.1", env.raExtension42_1);
    // One "1" anywhere in the text is enough, and then the whole field is written: "001"
    // qualifies, "000" does not.
    if (country == QLatin1String("es") && T("atr0_35").trimmed().contains(QLatin1Char('1')))
        w.extension("2.999.1.43", T("atr0_35"));
    w.extension("2.999.1.45.1", upper(X("NIFMandatario")));
    if (d.isImmediate()) w.extension("2.999.1.46", "1");
    w.extension("2.999.1.45.2", upper(X("NombreMandatario")));
    w.extension("2.999.1.45.3", upper(X("Ap1Mandatario")));
    w.extension("2.999.1.45.4", upper(X("Ap2Mandatario")));
    if (d.extratitular.boolean(QStringLiteral("chkNotMandatario"))) w.extension("2.999.1.45.5", "1");
    const QString documentAttribute = QStringLiteral("1.3.6.1.4.1.18838.1.1");
    // Whose number goes here depends on the family. A legal person gives the representative's,
    // except in country "ma". An EP gives the employee's, in Spain only. Other types also need
    // Spain and must be neither server nor RD: AA gives the holder's number, the rest the
    // representative's. An AA request with a pseudonym gets no such attribute.
    if (isLegalPersonSubject(type)) {
        if (country != QLatin1String("ma")) w.attribute(documentAttribute, upper(X("DocumentoRepresentante")));
    } else if (type == QLatin1String("EP")) {
        if (country == QLatin1String("es")) w.attribute(documentAttribute, upper(E("RESP_Documento")));
    } else if (country == QLatin1String("es") && !serverFamily() && !is("RD")) {
        if (type != QLatin1String("AA"))
            w.attribute(documentAttribute, upper(X("DocumentoRepresentante")));
        else if (!opt.includePseudonym)
            w.attribute(documentAttribute, upper(T("NIFtitular")));
    }
    // The tax address is for Spanish requests other than SL; AA adds a second address from
    // DirFiscal02.
    if (country == QLatin1String("es") && type != QLatin1String("SL")) {
        w.directory("2.5.4.9", T("DirFiscal"));
        if (type == QLatin1String("AA")) w.directory("2.5.4.16", T("DirFiscal02"));
    }
}

// Attached documents, delegated data, options, promissory notes, test certificates.
void ApplicantAssembly::documentsAndOptions() {
    // The documents come before the optional items, whichever of those apply.
    attachedDocuments();
    if (is("AD")) {
        // The OIDs are spelt out because both number series skip 6, so a counter would not produce
        // them.
        const std::pair<const char*, const char*> delegated[] = {
            {"2.999.1.29.1", "C291"}, {"2.999.1.29.2", "C292"}, {"2.999.1.29.3", "C293"}, {"2.999.1.29.4", "C294"},
            {"2.999.1.29.5", "C295"}, {"2.999.1.29.7", "C297"}, {"2.999.1.10.1", "C101"}, {"2.999.1.10.2", "C102"},
            {"2.999.1.10.3", "C103"}, {"2.999.1.10.4", "C104"}, {"2.999.1.10.5", "C105"}, {"2.999.1.10.7", "C107"}};
        for (const auto& [oid, field] : delegated) w.extension(QLatin1String(oid), X(field));
        w.directory("2.5.4.5", upper(X("DocumentoRepresentante")));
    }
    // The same condition as pseudonymSuffix; here the pseudonym itself is written, with its label
    // in two languages.
    if (opt.includePseudonym && type == QLatin1String("AA"))
        w.directory("2.5.4.65", X("seudonimo") + QStringLiteral(" (Seudónimo – Pseudonym)"));
    // No server test here, since brandName makes its own after the organisation line; the options
    // below test it directly.
    if (opt.includeBrandName) brandName();
    if (opt.includeDistributorBrandName && !serverFamily())
        w.directory("2.999.1.92.1", upper(X("nombre_marca_distribuidor")));
    // Text, amount and currency of the limit go together: one option switches all three.
    if (opt.includeUsageLimits && !serverFamily()) {
        w.directory("2.999.1.41.2", upper(X("lim_uso_texto")));
        w.directory("2.999.1.41.3", upper(X("lim_uso_importe")));
        w.directory("2.999.1.41.4", upper(X("lim_uso_moneda")));
    }
    if (d.extratitular.boolean(QStringLiteral("sol_pagare_electronico")) && !serverFamily())
        w.extension("2.999.1.60.4", getDescOIDCertificate(QStringLiteral("2.999.1.60.4")));
    // Needs both the environment's setting and a filled field, so a test type left in a dossier
    // has no effect where test certificates are off.
    if (env.testCertificates && !E("PRUEBA_TipoCertificado").isEmpty())
        w.extension("2.999.1.20.11", E("PRUEBA_TipoCertificado"));
}

}  // namespace

// The assembly is a temporary that ends with this statement, which keeps its references within the
// life of the arguments. Nothing is returned: the result is what the writer has received.
void prepareXMLAppicant(ApplicantWriter& writer, const TRequestDossier& dossier, const TRequestEnvironment& environment,
                        const TRequestOptions& options) {
    ApplicantAssembly(writer, dossier, environment, options).run();
}

}  // namespace tessaly
