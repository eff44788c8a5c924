/*
 * Builds the documents of a certificate request from a dossier, its environment and the policy
 * tables. GenerarXMLID runs a DefinitionAssembly, which zeroes the product flags, raises those of
 * the certificate type, adds its policy entries with their key usages, then writes the key, the
 * qualified statements, the applicant's data and the profile extensions into one form.
 * buildRequestDocuments adds the other documents to that form and refuses the whole set when the
 * dossier lists fields that cannot be carried. Problems either end the build with a RequestError
 * or are collected as warnings in the build object. SelectExtraTypeCertificate stands apart and
 * only lists the extra types on offer.
 */
#include "core/config/ServiceSettings.h"
#include "core/request/ApplicantData.h"
#include "core/request/KeyUsages.h"
#include "core/request/RequestDocuments.h"
#include "core/store/CertificatePolicies.h"
#include "core/store/CertificateTypes.h"

namespace tessaly {
namespace {

// The product flags written "0" first, in this order (the serialised order of the attributes).
const char* const kProductFlags[] = {"qualified",
                                     "exportable",
                                     "catcertn4",
                                     "pfisfirma",
                                     "pfiscifrado",
                                     "pfisaut",
                                     "pjuridicafirma",
                                     "pjuridicacifrado",
                                     "pjuridicaaut",
                                     "entaut",
                                     "entfirma",
                                     "entcifrado",
                                     "colaut",
                                     "colfirma",
                                     "colcifrado",
                                     "aplication",
                                     "firmacodigo",
                                     "cifrado",
                                     "organo",
                                     "sellomedio",
                                     "selloalto",
                                     "sslev",
                                     "ssldv",
                                     "sslov",
                                     "ar",
                                     "rde",
                                     "operador",
                                     "publicofirmaalto",
                                     "publicofirmamedio",
                                     "publicoautalto",
                                     "publicoautmedio",
                                     "publicocifradoalto",
                                     "publicocifradomedio",
                                     "ssl",
                                     "sedemedio",
                                     "sedealto",
                                     "sedemedioev",
                                     "sedealtoev",
                                     "replegalpjfirma",
                                     "replegalpjcifrado",
                                     "replegalpjaut",
                                     "replegalentsinpjfirma",
                                     "replegalentsinpjcifrado",
                                     "replegalentsinpjaut",
                                     "selloelecaappnivalto",
                                     "selloelecaappnivmedio",
                                     "replegaladminfirma",
                                     "replegaladmincifrado",
                                     "replegaladminaut",
                                     "operadorfirma",
                                     "operadoraut",
                                     "operadorcifrado"};
// Stops compilation when a flag is added or dropped without changing the count here, since the
// list fixes which attributes the form starts with.
static_assert(std::size(kProductFlags) == 52);

const QString kPhysicalPersonPolicy = QStringLiteral("2.23.140.1.2.3");

// One build of the certificate definition: flags, policy entries, key and qualified statements.
class DefinitionAssembly {
public:
    // The arguments are kept as references and must outlive the object; only the type code is
    // copied. The form node is the root of the build's own document, so whatever is written
    // through it lands in the caller's build.
    DefinitionAssembly(const TRequestDossier& dossier, const TRequestEnvironment& environment,
                       const CertificatePolicies& policies, const TRequestOptions& options,
                       TApplicationFormBuild& build)
        : d(dossier),
          env(environment),
          m_policies(policies),
          opt(options),
          m_build(build),
          type(dossier.type()),
          form(build.ApplicationForm.root()) {}

    void run();

private:
    // Fetched anew at each use, so the class relies on child() leading to the same Applicant node
    // each time.
    XmlNode applicant() { return form.child(QStringLiteral("Applicant")); }
    QString E(const char* field) const { return d.extensiontitular.text(QString::fromLatin1(field)); }
    // A later call for the same name has to override an earlier one: run() writes each product
    // flag as false and products() then sets the chosen ones.
    void flag(const char* name, bool value = true) { form.setFlag(QLatin1String(name), value); }

    // The policy identifier of USAGE; a type whose row holds no policy cannot be requested.
    QString policy(TTipoUsoCertificado usage, TTipoEp level = tepAlto) const {
        // The server kind is fixed to tsslBasico because server and seat entries do not come
        // through here; serverEntry() receives their identifiers from its caller. Key algorithm
        // and length are passed as the dossier holds them, without the defaults that key()
        // applies.
        const QString oid = m_policies.GetPoliticaTipoCertificado(type, usage, level, tsslBasico, false,
                                                                  E("KEY_Algorithm"), E("KEY_KeyLength"));
        // An identifier with a leading dot is how a row without a policy shows itself. The
        // exception ends the build even if flags or earlier entries are already in the form, so no
        // partly filled form is returned.
        if (oid.startsWith(QLatin1Char('.')))
            throw RequestError(QStringLiteral("El tipo de certificado %1 no tiene política de certificación en la "
                                              "tabla de tipos: no se puede generar la petición.")
                                   .arg(type));
        return oid;
    }
    QString url(TTipoUsoCertificado usage, TTipoEp level = tepAlto) const {
        return m_policies.GetURLTipoCertificado(type, usage, level);
    }
    // Takes the server kind, which url() does not: the server and seat subtypes ask for the same
    // address but each for its own notice.
    QString notice(TTipoUsoCertificado usage, TTipoEp level = tepAlto, TTipoSSLoSede kind = tsslBasico) const {
        return m_policies.GetUserNoticeTipoCertificado(type, usage, level, kind);
    }
    // The usages are handed the Applicant node and not the PolicyInfo entry, so typecert is the
    // name that ties them to their policy. It has to be the same string that newPolicy() received.
    void keyUsages(TTipoUsoCertificado usage, const QString& typecert, TTipoEp level = tepAlto) {
        XmlNode node = applicant();
        InsertarKeyUsages(d.tipocert, type, usage, typecert, level, env.isoCountry, node);
    }
    void extendedKeyUsages(TTipoUsoCertificado usage, const QString& typecert) {
        XmlNode node = applicant();
        InsertarExtendedKeyUsages(d.tipocert, usage, typecert, env.isoCountry, node);
    }

    // Each call adds another PolicyInfo, even for a typecert that already has one. The RE, RA and
    // RJ types depend on this: their bare entries repeat the name of a full entry.
    XmlNode newPolicy(const QString& typecert) {
        XmlNode entry = applicant().child(QStringLiteral("policyinfos")).add(QStringLiteral("PolicyInfo"));
        entry.set(QStringLiteral("typecert"), typecert);
        return entry;
    }
    // A policy entry of usage U with key usages of K and extended key usages of E.
    void entry(const QString& typecert, TTipoUsoCertificado u, TTipoUsoCertificado k, TTipoUsoCertificado e,
               TTipoEp level = tepAlto) {
        // One usage picks the identifier, address and notice together, while key usages and
        // extended key usages can follow others. The level reaches all of these except the
        // extended key usages, which take none.
        XmlNode info = newPolicy(typecert);
        info.set(QStringLiteral("oid"), policy(u, level));
        info.set(QStringLiteral("url"), url(u, level));
        info.set(QStringLiteral("usernotice"), notice(u, level));
        keyUsages(k, typecert, level);
        extendedKeyUsages(e, typecert);
    }
    void entry(const QString& typecert, TTipoUsoCertificado usage) { entry(typecert, usage, usage, usage); }
    // The three usages of a product family: authentication, signature, encryption.
    void threeEntries(const char* authentication, const char* signature, const char* encryption) {
        entry(QLatin1String(authentication), tuAutentificacion);
        entry(QLatin1String(signature), tuFirma);
        entry(QLatin1String(encryption), tuCifrado);
    }
    // A policy entry holding only a policy identifier (powers of representation).
    void bareEntry(const char* typecert, const char* oid) {
        // No address, notice or usages are written, because the full entry with the same typecert
        // already carries them.
        newPolicy(QLatin1String(typecert)).set(QStringLiteral("oid"), QLatin1String(oid));
    }
    // Whether a server or seat entry takes the physical-person policy when the subscriber is one.
    enum class PersonPolicy { ForNaturalPerson, Never };
    // A server or seat entry: several policy identifiers (the product's own
    // first, fixed per subtype), the physical-person one last when it applies.
    void serverEntry(const QString& typecert, TTipoSSLoSede kind, QStringList oids, bool withUsages,
                     PersonPolicy person = PersonPolicy::ForNaturalPerson) {
        // The list of identifiers is taken by value so that one more can be appended without
        // touching the caller's. For an SSL request of kind 2 with subscriber "PF", the three
        // fixed identifiers become four, ending in 2.23.140.1.2.3. The subscriber is compared
        // exactly, so only "PF" and "Persona Física" count as a natural person.
        const QString subscriber = E("SSLTipoSuscriptor");
        if (person == PersonPolicy::ForNaturalPerson &&
            (subscriber == QLatin1String("PF") || subscriber == QStringLiteral("Persona Física")))
            oids.append(kPhysicalPersonPolicy);
        XmlNode info = newPolicy(typecert);
        // Adds one oid element for each identifier, in list order, so the product's own stays
        // first.
        for (const QString& oid : oids) info.addText(QStringLiteral("oid"), oid);
        info.set(QStringLiteral("url"), url(tuAutentificacion));
        info.set(QStringLiteral("usernotice"), notice(tuAutentificacion, tepAlto, kind));
        // The secure server entries ask for usages and the seat entries do not, so a seat's form
        // gets its policies without key usages from here.
        if (withUsages) {
            keyUsages(tuAutentificacion, typecert);
            extendedKeyUsages(tuAutentificacion, typecert);
        }
    }

    void products();
    void applicationProducts();
    void seat();
    void secureServer();
    void key();
    void qualifiedStatements();

    const TRequestDossier& d;
    const TRequestEnvironment& env;
    const CertificatePolicies& m_policies;
    const TRequestOptions& opt;
    TApplicationFormBuild& m_build;
    const QString type;
    XmlNode form;
};

// The first matching branch decides, so the two registration rules win over any code tested below
// them. A type that matches no branch leaves the flags at 0 and gets no policy entry. Codes differ
// in how much they write: most families take three entries, while seats and servers choose by a
// subtype read from the dossier.
void DefinitionAssembly::products() {
    // For AA, AB, ES and CO an immediate dossier keeps the signature flag at 0. The three policy
    // entries are written either way.
    const bool immediate = d.isImmediate();
    const auto is = [this](const char* code) { return type == QLatin1String(code); };
    if (typeHas(type, TypeRule::RegistrationOperator)) {
        flag("ar");
        // Policy and extended key usages come from authentication, but the key usages are those of
        // signature. The product branch below uses authentication throughout.
        entry(QStringLiteral("ar"), tuAutentificacion, tuFirma, tuAutentificacion);
    } else if (typeHas(type, TypeRule::RegistrationAuthorityProduct)) {
        flag("ar");
        entry(QStringLiteral("ar"), tuAutentificacion);
    } else if (is("PK")) {
        flag("operadorfirma");
        flag("operadoraut");
        flag("operadorcifrado");
        threeEntries("operadoraut", "operadorfirma", "pfiscifrado");
    } else if (is("AA")) {
        flag("pfisfirma", !immediate);
        flag("pfiscifrado");
        flag("pfisaut");
        threeEntries("pfisaut", "pfisfirma", "pfiscifrado");
    } else if (is("AB")) {
        flag("pjuridicafirma", !immediate);
        flag("pjuridicacifrado");
        flag("pjuridicaaut");
        threeEntries("pjuridicaaut", "pjuridicafirma", "pjuridicacifrado");
    } else if (is("ES")) {
        flag("entfirma", !immediate);
        flag("entcifrado");
        flag("entaut");
        threeEntries("entaut", "entfirma", "entcifrado");
    } else if (is("CO")) {
        flag("colfirma", !immediate);
        flag("colcifrado");
        flag("colaut");
        threeEntries("colaut", "colfirma", "colcifrado");
    } else if (is("SK")) {
        // This name is not among the flags that run() writes beforehand, so it is set only for
        // this type.
        flag("selloelec");
        entry(QStringLiteral("selloelec"), tuAutentificacion);
    } else if (is("AP")) {
        // The device label is compared with "HSM" as the product does; no label of the device list equals it.
        const char* level = env.device.label == QLatin1String("HSM") ? "selloelecaappnivalto" : "selloelecaappnivmedio";
        flag(level);
        entry(QLatin1String(level), tuAutentificacion);
    } else if (is("RE")) {
        flag("replegalentsinpjfirma");
        flag("replegalentsinpjcifrado");
        flag("replegalentsinpjaut");
        threeEntries("replegalentsinpjaut", "replegalentsinpjfirma", "replegalentsinpjcifrado");
        // The field is compared as text, so only the exact spelling "True" adds the power of
        // representation. It is attached to the signature and authentication entries and not to
        // the encryption one.
        if (E("TipoPoder") == QLatin1String("True")) {
            bareEntry("replegalentsinpjfirma", "2.16.724.1.3.5.9");
            bareEntry("replegalentsinpjaut", "2.16.724.1.3.5.9");
        }
    } else if (is("RA")) {
        flag("replegaladminfirma");
        flag("replegaladmincifrado");
        flag("replegaladminaut");
        threeEntries("replegaladminaut", "replegaladminfirma", "replegaladmincifrado");
        // For this type the representation policy is added without looking at TipoPoder, unlike RE
        // and RJ.
        bareEntry("replegaladminfirma", "2.16.724.1.3.5.8");
        bareEntry("replegaladminaut", "2.16.724.1.3.5.8");
    } else if (is("RJ")) {
        flag("replegalpjfirma");
        flag("replegalpjcifrado");
        flag("replegalpjaut");
        threeEntries("replegalpjaut", "replegalpjfirma", "replegalpjcifrado");
        if (E("TipoPoder") == QLatin1String("True")) {
            bareEntry("replegalpjfirma", "2.16.724.1.3.5.8");
            bareEntry("replegalpjaut", "2.16.724.1.3.5.8");
        }
    } else if (is("OA")) {
        flag("organo");
        // Written out by hand because the identifier comes from authentication while the address
        // and notice come from encryption, and entry() takes all three from one usage.
        XmlNode info = newPolicy(QStringLiteral("organo"));
        info.set(QStringLiteral("oid"), policy(tuAutentificacion));
        info.set(QStringLiteral("url"), url(tuCifrado));
        info.set(QStringLiteral("usernotice"), notice(tuCifrado));
        keyUsages(tuCifrado, QStringLiteral("organo"));
        extendedKeyUsages(tuAutentificacion, QStringLiteral("organo"));
    } else if (is("RD")) {
        flag("rde");
        entry(QStringLiteral("rde"), tuAutentificacion);
    } else if (is("EP")) {
        for (const char* name : {"publicofirmaalto", "publicocifradoalto", "publicoautalto", "publicofirmamedio",
                                 "publicocifradomedio", "publicoautmedio"})
            flag(name);
        entry(QStringLiteral("publicoautalto"), tuAutentificacion);
        // Signature and encryption keep their own policy, address and notice here, but both take
        // the key usages and extended key usages of authentication.
        entry(QStringLiteral("publicofirmaalto"), tuFirma, tuAutentificacion, tuAutentificacion);
        entry(QStringLiteral("publicocifradoalto"), tuCifrado, tuAutentificacion, tuAutentificacion);
        entry(QStringLiteral("publicoautmedio"), tuAutentificacion, tuAutentificacion, tuAutentificacion, tepMedio);
    } else if (typeHas(type, TypeRule::ApplicationCodeCipherProduct)) {
        applicationProducts();
    } else if (is("SD")) {
        seat();
    } else if (is("SL")) {
        secureServer();
    }
}

// Each field that is true raises its own flag, but only one policy entry is written, for the last
// true field in table order. With ACC_TipoAplicacion and ACC_TipoCifrado both set, the flags
// aplication and cifrado are raised and the entry is cifrado with tuCifrado usages. Reordering the
// table would therefore change the result.
void DefinitionAssembly::applicationProducts() {
    QString selected;
    TTipoUsoCertificado usage = tuAutentificacion;
    const std::tuple<const char*, const char*, TTipoUsoCertificado> kinds[] = {
        {"ACC_TipoAplicacion", "aplication", tuAutentificacion},
        {"ACC_TipoFirmaCodigo", "firmacodigo", tuFirma},
        {"ACC_TipoCifrado", "cifrado", tuCifrado}};
    for (const auto& [field, name, kind] : kinds) {
        if (!d.extensiontitular.boolean(QLatin1String(field))) continue;
        flag(name);
        selected = QLatin1String(name);
        usage = kind;
    }
    // The policy, address and notice are those of authentication whichever kind was selected; only
    // the name and the usages follow the selection. With no field set, the entry has an empty
    // typecert and authentication usages.
    XmlNode info = newPolicy(selected);
    info.set(QStringLiteral("oid"), policy(tuAutentificacion));
    info.set(QStringLiteral("url"), url(tuAutentificacion));
    info.set(QStringLiteral("usernotice"), notice(tuAutentificacion));
    keyUsages(usage, selected);
    extendedKeyUsages(usage, selected);
}

void DefinitionAssembly::seat() {
    // toInt() gives 0 for text that is not a number, so an unreadable subtype is handled as kind 0
    // and does not reach the warning below.
    const int kind = d.extensiontitular.value(QStringLiteral("Sede_TipoSede")).toInt();
    if (kind == 0) {
        flag("sedemedio");
        flag("sedealto");
        // A seat request yields two entries, one per level. For kind 0 with a natural person as
        // subscriber, this one keeps its two identifiers, while the sedealto entry grows from
        // three to four.
        serverEntry(QStringLiteral("sedemedio"), tsedeMedio,
                    {QStringLiteral("2.999.1.55.1.1.3.22"), QStringLiteral("2.16.724.1.3.5.5.2")}, false,
                    PersonPolicy::Never);
        serverEntry(QStringLiteral("sedealto"), tsedeAlto,
                    {QStringLiteral("2.999.1.55.1.1.4.22"), QStringLiteral("2.16.724.1.3.5.5.1"),
                     QStringLiteral("0.4.0.1456.1.1")},
                    false);
    } else if (kind == 1) {
        flag("sedemedioev");
        flag("sedealto");
        serverEntry(QStringLiteral("sedemedioev"), tsedeMedioEV,
                    {QStringLiteral("2.999.1.55.1.1.5.22"), QStringLiteral("0.4.0.2042.1.4"),
                     QStringLiteral("0.4.0.1456.1.1"), QStringLiteral("0.4.0.194112.1.4")},
                    false);
        serverEntry(QStringLiteral("sedealtoev"), tsedeAltoEV,
                    {QStringLiteral("2.999.1.55.1.1.6.22"), QStringLiteral("0.4.0.2042.1.4"),
                     QStringLiteral("0.4.0.194112.1.4")},
                    false, PersonPolicy::Never);
    } else {
        // An unknown subtype does not stop the build: the form goes on without a policy entry and
        // the warning is the only trace of it.
        m_build.warnings.append(QStringLiteral("Error en tipo de Sede con subtipo: ") + QString::number(kind));
    }
}

void DefinitionAssembly::secureServer() {
    // As with seats, a value that is not a number counts as 0 and selects ssldv. Each kind raises
    // one flag and writes one entry, with the key usages and extended key usages of
    // authentication.
    const int kind = d.extensiontitular.value(QStringLiteral("SSL_TipoSSL")).toInt();
    if (kind == 0) {
        flag("ssldv");
        serverEntry(
            QStringLiteral("ssldv"), tsslDV,
            {QStringLiteral("2.999.1.55.1.1.1.22"), QStringLiteral("2.23.140.1.2.1"), QStringLiteral("0.4.0.2042.1.6")},
            true);
    } else if (kind == 1) {
        flag("sslev");
        serverEntry(QStringLiteral("sslev"), tsslEV,
                    {QStringLiteral("2.999.1.55.1.1.2.22"), QStringLiteral("2.23.140.1.1"),
                     QStringLiteral("0.4.0.2042.1.4"), QStringLiteral("0.4.0.194112.1.4")},
                    true);
    } else if (kind == 2) {
        flag("sslov");
        serverEntry(
            QStringLiteral("sslov"), tsslOV,
            {QStringLiteral("2.999.1.55.1.1.7.22"), QStringLiteral("2.23.140.1.2.2"), QStringLiteral("0.4.0.2042.1.7")},
            true);
    } else {
        m_build.warnings.append(QStringLiteral("Error en tipo de SSL con subtipo: ") + QString::number(kind));
    }
}

void DefinitionAssembly::key() {
    // A blank length or algorithm, spaces included, is replaced by the default. Trimming serves
    // only this test: a value that is present is written exactly as the dossier holds it.
    XmlNode node = applicant().child(QStringLiteral("key"));
    const QString length = E("KEY_KeyLength"), algorithm = E("KEY_Algorithm");
    node.set(QStringLiteral("KeyLength"), length.trimmed().isEmpty() ? QStringLiteral("1024") : length);
    node.set(QStringLiteral("Algorithm"),
             algorithm.trimmed().isEmpty() ? QStringLiteral("SHA1WithRSAEncryption") : algorithm);
}

void DefinitionAssembly::qualifiedStatements() {
    // The columns below come from the type's row, so without a row no QcStatements node is written
    // at all.
    if (!d.tipocert.exists()) return;
    // Column names end in the country code in lower case: for "ES", the prefix "QcCompliance_"
    // becomes "QcCompliance_es".
    const QString c = env.isoCountry.toLower();
    const auto column = [&](const char* prefix) { return d.tipocert.text(QLatin1String(prefix) + c); };
    XmlNode statements = applicant().child(QStringLiteral("QcStatements"));
    statements.set(QStringLiteral("QcRetentionPeriod"), column("QcRetentionPeriod_"));
    statements.set(QStringLiteral("QcCompliance"), column("QcCompliance_"));
    // Depends on the dossier and not on the type's row: true as soon as uid_hsm holds any text.
    statements.child(QStringLiteral("QcSSCD")).setTrueFalse(!d.extratitular.text(QStringLiteral("uid_hsm")).isEmpty());
    XmlNode limit = statements.child(QStringLiteral("QcLimitValue"));
    limit.set(QStringLiteral("money"), column("QcLimitValue_money_"));
    // Going through a number ensures that digits are always written: a blank column gives "0" and
    // "05" gives "5". The money column is copied as it is.
    limit.set(QStringLiteral("qcBase"), QString::number(column("QcLimitValue_base_").toInt()));
    limit.set(QStringLiteral("qcExp"), QString::number(column("QcLimitValue_exp_").toInt()));
}

// The order matters. The flags are zeroed before products() raises some of them; the other way
// round the choice would be wiped out. The applicant's data and the profile extensions come last
// and share one writer, so the suppression list is read once and a missing list is warned about
// once.
void DefinitionAssembly::run() {
    for (const char* name : kProductFlags) flag(name, false);
    products();
    key();
    qualifiedStatements();
    ApplicantWriter writer(applicant(), type, env.applicationFolder, m_build);
    prepareXMLAppicant(writer, d, env, opt);
    // prepareXMLDefinitionCertificate: the profile extensions.
    for (const auto& [profile, value] : d.profiles) {
        // The three named profiles have a fixed identifier and text, and their stored value is
        // ignored. Any other profile name is itself used as the identifier, with its value as the
        // text. All of them pass the writer's checks, so a suppressed identifier, or an empty
        // value in the last case, writes nothing.
        if (profile == QLatin1String("AR1"))
            writer.extension(QStringLiteral("2.999.1.42.2"),
                             QStringLiteral("Autoridad de Registro Reconocida Nivel 1"));
        else if (profile == QLatin1String("AR2"))
            writer.extension(QStringLiteral("2.999.1.42.4"),
                             QStringLiteral("Autoridad de Registro Reconocida Nivel 2"));
        else if (profile == QLatin1String("RDE"))
            writer.extension(QStringLiteral("2.999.1.42.3"), QStringLiteral("Responsable Dictamen de emisión"));
        else
            writer.extension(profile, value);
    }
}

}  // namespace

TApplicationFormBuild GenerarXMLID(const TRequestDossier& dossier, const TRequestEnvironment& environment,
                                   const CertificatePolicies& policies, const TRequestOptions& options) {
    // The assembly lives only for the one statement that runs it and fills this local object by
    // reference. A RequestError thrown on the way passes straight to the caller, who then gets no
    // build.
    TApplicationFormBuild build;
    build.ApplicationForm.setEncoding(QStringLiteral("UTF-8"));
    DefinitionAssembly(dossier, environment, policies, options, build).run();
    return build;
}

TRequestDocuments buildRequestDocuments(const TRequestDossier& dossier, const TRequestEnvironment& environment,
                                        const CertificatePolicies& policies, const TRequestOptions& options) {
    TRequestDocuments documents;
    // Assigns only the base part of the documents, which holds the form and its warnings; the
    // members set below belong to the derived type.
    static_cast<TApplicationFormBuild&>(documents) = GenerarXMLID(dossier, environment, policies, options);
    documents.ApplicationExtraForm = GenerarXMLExtra(dossier, environment);
    documents.course = GenerarCurso(dossier);
    documents.ApplicationLeyendsForm = GenerarXMLLeyendas();
    // Tested after the last generator has run, so a field added to the list while any of the
    // documents was being built still stops the request. All the names are reported in one
    // message.
    if (!dossier.uncarried->isEmpty())
        throw RequestError(QStringLiteral("Los siguientes campos contienen caracteres que la autoridad no admite: ") +
                           dossier.uncarried->join(QStringLiteral(", ")));
    return documents;
}

QList<TTypeCertificatesAdd> SelectExtraTypeCertificate(bool raLevel1, const TTiposCertificados& switches,
                                                       bool complete) {
    // Each pair is a label and a code, and the plain user certificate has an empty code. These two
    // are always offered; the rest are appended in a fixed order, so the list runs from two items
    // to seven when every condition holds.
    QList<TTypeCertificatesAdd> offered = {
        {QStringLiteral("Certificado de Usuario"), QString()},
        {QStringLiteral("Certificado de Catcert Nivel 4"), QStringLiteral("CATCERTN4")}};
    if (raLevel1) offered.append({QStringLiteral("Certificado de AR Nivel 2"), QStringLiteral("AR2")});
    if (switches.CertificadoREA) offered.append({QStringLiteral("R.E.A."), QStringLiteral("REA")});
    if (switches.CertificadoInmediato)
        offered.append({QStringLiteral("Certificado inmediato"), QStringLiteral("CERTINMEDIATO")});
    if (complete) {
        offered.append({QStringLiteral("R.E.A. Completo"), QStringLiteral("REAC")});
        offered.append({QStringLiteral("R.E.A. Pre-Reserva"), QStringLiteral("REAPRE")});
    }
    return offered;
}

}  // namespace tessaly
