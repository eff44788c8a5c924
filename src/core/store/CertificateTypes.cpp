/*
 * Answers questions about certificate types from one fixed table and builds the policy columns
 * stored for each type. The rule predicates go through typeHas to certificateType, which scans the
 * table. policyColumns takes a separate path: policyOf picks OID and usages by code, notices picks
 * the text, and both are spread over usages and countries. Cells that need one value per level or
 * kind are packed by commaText and can be read back by commaTextValue through commaTextItems. The
 * table and the constants do not change once built, so after that calls depend only on their
 * arguments.
 */
#include "core/store/CertificateTypes.h"

#include <QStringList>

#include <array>
#include <optional>

namespace tessaly {
namespace {

// The position in this list is the usage index: policyColumns pairs kUsages[i] with entry i of a
// ByUsage array. Reordering one without the other would file, say, the signature's key usages
// under the authentication column.
const QStringList kUsages = {QStringLiteral("Aut"), QStringLiteral("Firma"), QStringLiteral("Cifrado")};
// These suffixes end each column name. policyColumns writes the same value under both, so the two
// countries start out with identical data.
const QStringList kCountries = {QStringLiteral("_ES"), QStringLiteral("_EC")};

// The notice of each type with a policy except EP, SL and SD. Adjacent literals are joined as they
// stand, so the blank before the closing quote keeps two words apart.
const QString kCommonNotice = QStringLiteral(
    "Certificado conforme a la legislación de firma electrónica. Antes de aceptarlo compruebe integridad, "
    "limitaciones, vigencia y usos autorizados.");
// Differs from the common notice in a word and in the final full stop, so merging the two
// constants would change the text written for EP.
const QString kEpNotice = QStringLiteral(
    "Certificado conforme a la legislación firma electrónica. Antes de aceptarlo compruebe integridad, "
    "limitaciones, vigencia y usos autorizados");

// Key usages and extended key usages per usage (authentication, signature, encryption).
using ByUsage = std::array<QString, 3>;
// Default for types that name no key usages of their own. A value may list several usages
// separated by commas; it is written to its column as plain text, without the quoting of
// commaText.
const ByUsage kStandardKeyUsages = {QStringLiteral("firma digital"), QStringLiteral("no repudio"),
                                    QStringLiteral("cifrado de claves,cifrado de datos")};
// The signature slot is empty on purpose of the data layout: the column is still written, with an
// empty value, so each type yields the same set of columns.
const ByUsage kStandardExtended = {QStringLiteral("autentificacion cliente,cifrado correo"), QString(),
                                   QStringLiteral("autentificacion cliente,cifrado correo")};
// Restricts the extended usages to the authentication slot, where kStandardExtended also fills the
// encryption one.
const ByUsage kClientOnly = {QStringLiteral("autentificacion cliente,cifrado correo"), QString(), QString()};

// An aggregate filled by position: a braced list that stops early leaves the remaining members at
// their defaults. Policy{oid} therefore gets the standard usages and no slash, while OA lists four
// values to reach addressWithSlash. Inserting a member in the middle would shift the values of the
// longer lists.
struct Policy {
    QString oid;
    ByUsage keyUsages = kStandardKeyUsages;
    ByUsage extended = kStandardExtended;
    // Makes policyColumns end the address in the URL columns with a slash; set for OA, EE and SE.
    // The notice text is built from the address as it was passed in.
    bool addressWithSlash = false;
};

// The types whose rows come with a delivered store: the operators of the
// registration authority and of the PKI, the public employee of level CC4,
// the electronic seat and the test certificate, under the same test arc.
std::optional<Policy> deliveredPolicyOf(const QString& code) {
    // Codes are compared exactly, with case and without trimming. A code with surrounding blanks
    // is found by certificateType but gets no policy here.
    if (code == QLatin1String("A1")) return Policy{QStringLiteral("2.999.1.22.2")};
    if (code == QLatin1String("F2")) return Policy{QStringLiteral("2.999.1.22.3")};
    if (code == QLatin1String("Fi")) return Policy{QStringLiteral("2.999.1.22.4")};
    if (code == QLatin1String("PK")) return Policy{QStringLiteral("2.999.1.23.2")};
    if (code == QLatin1String("AC")) return Policy{QStringLiteral("2.999.1.4.2")};
    if (code == QLatin1String("PF")) return Policy{QStringLiteral("2.999.1.99.1")};
    // Carries the same values as SL in policyOf, and notices treats the two codes alike. A change
    // to the server policy has to be made in both places to keep them equal.
    if (code == QLatin1String("SD"))
        return Policy{QStringLiteral("2.999.1.55.1.1"),
                      {QStringLiteral("firma digital,cifrado de claves"), QString(), QString()},
                      {QStringLiteral("autentificacion servidor,autentificacion cliente"), QString(), QString()}};
    // No policy at all, which policyColumns turns into an empty list instead of columns with empty
    // values.
    return std::nullopt;
}

// Looks through its own codes first and leaves the rest to deliveredPolicyOf, so a code entered in
// both would take its values from here. Each code of the catalogue is covered by one of the two; a
// new catalogue row needs an entry here too, or policyColumns returns nothing for it.
std::optional<Policy> policyOf(const QString& code) {
    if (code == QLatin1String("AA")) return Policy{QStringLiteral("2.999.1.3.4.1")};
    // These nine codes are exactly the catalogue rows with the LegalPersonSubject rule, but the
    // list is kept by hand and does not follow that flag. F2 and Fi, the natural-person
    // counterparts of J2 and Ji, have OIDs of their own in deliveredPolicyOf.
    if (QStringList{"AB", "J2", "Ji", "RJ", "RE", "RA", "SK", "AP", "ES"}.contains(code))
        return Policy{QStringLiteral("2.999.1.2.4.1")};
    if (code == QLatin1String("AD")) return Policy{QStringLiteral("2.999.1.25.1.1")};
    if (code == QLatin1String("CO")) return Policy{QStringLiteral("2.999.1.32.1.1")};
    // Authentication and signature get the same four key usages and the same extended usages. The
    // encryption columns are written empty.
    if (code == QLatin1String("RD")) {
        const QString all = QStringLiteral("firma digital,no repudio,cifrado de claves,cifrado de datos");
        const QString client = QStringLiteral("autentificacion cliente,cifrado correo");
        return Policy{QStringLiteral("2.999.1.23.1"), {all, all, QString()}, {client, client, QString()}};
    }
    // The OID cell holds one entry per level, "Alto=2.999.1.4.1","Medio=2.999.1.4.1", quotes
    // included. It must be read by key: commaTextValue(cell, "Medio") gives 2.999.1.4.1, while the
    // raw cell is not an OID.
    if (code == QLatin1String("EP"))
        return Policy{commaText({{QStringLiteral("Alto"), QStringLiteral("2.999.1.4.1")},
                                 {QStringLiteral("Medio"), QStringLiteral("2.999.1.4.1")}})};
    // Only the authentication slot has usages, a single key usage and the client extended usages;
    // signature and encryption stay empty.
    if (code == QLatin1String("FA") || code == QLatin1String("JA"))
        return Policy{
            QStringLiteral("2.999.1.22.1"), {QStringLiteral("firma digital"), QString(), QString()}, kClientOnly};
    if (code == QLatin1String("FC") || code == QLatin1String("JC"))
        return Policy{
            // The signature slot is what sets these two types apart: its extended usage is code
            // signing, where the other types leave that slot empty or, for RD, repeat the client
            // usages.
            QStringLiteral("2.999.1.34.1.1"),
            kStandardKeyUsages,
            {QStringLiteral("autentificacion cliente,cifrado correo"), QStringLiteral("firma codigo"), QString()}};
    // One set of usages, for server and client authentication, sits in the first slot. The OID is
    // a plain value even though the notice of this type is keyed by kind.
    if (code == QLatin1String("SL"))
        return Policy{QStringLiteral("2.999.1.55.1.1"),
                      {QStringLiteral("firma digital,cifrado de claves"), QString(), QString()},
                      {QStringLiteral("autentificacion servidor,autentificacion cliente"), QString(), QString()}};
    // The encryption slot lists all four key usages here, not just the two encryption ones of the
    // standard set, yet its extended usage is empty because of kClientOnly.
    if (code == QLatin1String("OA"))
        return Policy{QStringLiteral("2.999.1.25.1"),
                      {QStringLiteral("firma digital"), QStringLiteral("no repudio"),
                       QStringLiteral("firma digital,no repudio,cifrado de claves,cifrado de datos")},
                      kClientOnly,
                      true};
    // Same OID as the EP entries, but stored as a plain value: the levels of EE are not keys in
    // any of its cells.
    if (code == QLatin1String("EE"))
        return Policy{QStringLiteral("2.999.1.4.1"), kStandardKeyUsages, kClientOnly, true};
    // Shares its OID with OA but keeps the standard key usages.
    if (code == QLatin1String("SE"))
        return Policy{QStringLiteral("2.999.1.25.1"), kStandardKeyUsages, kClientOnly, true};
    return deliveredPolicyOf(code);
}

// Returns either one plain sentence or a comma text of keyed sentences, depending on the code. D,
// the documents address, ends up only in the seat sentences for SL and SD.
QString notices(const QString& code, const QString& d) {
    // Uses the keys Alto and Medio, as the OID and address cells of EP do, so one level key finds
    // its entry in each of the three. Renaming a key means changing all three places.
    if (code == QLatin1String("EP"))
        return commaText({{QStringLiteral("Alto"), kEpNotice}, {QStringLiteral("Medio"), kEpNotice}});
    // The seat is read with the server row's keys.
    if (code != QLatin1String("SL") && code != QLatin1String("SD")) return kCommonNotice;
    // The leading blank separates this sentence from the one it is appended to.
    const QString law = QStringLiteral(
        " Velor AC es un emisor de certificados electrónicos reconocidos, conforme a la Ley 29/2003 de firma "
        "electrónica de España.");
    // Each seat text is built once per level and entered under two keys, so the EV variant of a
    // level reads the same as the plain one.
    const QString medio = QStringLiteral(
                              "Certificado reconocido de sede electrónica, nivel medio. Consulte las "
                              "condiciones de uso en ") +
                          d;
    const QString alto = QStringLiteral(
                             "Certificado reconocido de sede electrónica, nivel alto. Consulte las "
                             "condiciones de uso en ") +
                         d;
    // The sentences contain blanks and commas, and commaText quotes each entry so that those
    // commas do not split it. Looking up SSLEV then returns the whole text, law included.
    return commaText(
        {{QStringLiteral("SSL"), QStringLiteral("Este es un certificado reconocido de SSL.") + law},
         {QStringLiteral("SSLEV"), QStringLiteral("Este es un certificado reconocido de SSL con EV.") + law},
         {QStringLiteral("SedeNivelMedio"), medio},
         {QStringLiteral("SedeNivelMedioEV"), medio},
         {QStringLiteral("SedeNivelAlto"), alto},
         {QStringLiteral("SedeNivelAltoEV"), alto}});
}

}  // namespace

// The table is built on the first call and lives until the program ends, which is why
// certificateType can hand out pointers into it. Fields a row leaves out keep the defaults of
// TCertificateType: AC has no rules, offer order 0, Nobody as operator and the legal subscriber
// and representative pages. Initialisers must follow the declaration order of the fields. Numbers
// run from 1 to 29 without repeats, and 0 must stay free because TipoCertificadoI returns it for
// unknown codes.
const QList<TCertificateType>& certificateTypes() {
    using R = TypeRule;
    using P = TypePage;
    // clang-format off
    static const QList<TCertificateType> types = {
        {.code = "AA", .number = 1, .label = "P.F.", .concepto = "Certificado de persona física", .rules = R::NaturalPersonSubscriber | R::Individual | R::BrandAsOrganisation | R::OrganisationInDirectory | R::CheckedAtGenerateId | R::OwnRepresentation | R::Sha256Key | R::DocumentationAtTheEnd | R::PolicyArcByUsage | R::BilledToPerson | R::RepresentsItself, .pages = P::NaturalSubscriber | P::Representative | P::Extensions, .subscriberList = TSubscriberList::NaturalPerson, .offerOrder = 1, .offeredTo = TOfferedTo::AnyOperator, .organisationNote = TOrganisationNote::Association, .productNumber = "1", .documentFamily = "PFIS"},
        {.code = "AB", .number = 2, .label = "P.J.", .concepto = "Certificado de persona jurídica", .rules = R::LegalPersonSubject | R::ClassTwoLegalPersonUnit | R::CifSubscriber | R::CheckedAtGenerateId | R::RepresentativeDocumentType | R::Sha256Key | R::DocumentationAtTheEnd | R::PolicyArcByUsage | R::BilledToCompany, .pages = P::LegalSubscriber | P::Representative | P::Extensions, .subscriberList = TSubscriberList::LegalPerson, .offerOrder = 2, .productNumber = "2", .documentFamily = "PJUR"},
        {.code = "AC", .number = 3, .label = "E.P.CC4", .concepto = "Certificado de Empleado Público CC4"},
        {.code = "AD", .number = 4, .label = "ORG. ADM.", .concepto = "Certificado de Órgano Administrativo", .rules = R::Sha256Key, .pages = P::LegalSubscriber | P::Representative | P::Responsible, .subscriberList = TSubscriberList::LegalPerson, .offerOrder = 18, .documentFamily = "SOR", .addedAtVersion = 101},
        {.code = "CO", .number = 5, .label = "COLEG.", .concepto = "Certificado de Colegiado", .rules = R::NaturalPersonSubscriber | R::BrandAsOrganisation | R::CheckedAtGenerateId | R::OwnRepresentation | R::Sha256Key | R::PolicyArcByUsage | R::BilledToPerson, .pages = P::NaturalSubscriber | P::Representative | P::Professional, .subscriberList = TSubscriberList::NaturalPerson, .offerOrder = 6, .productNumber = "5", .documentFamily = "COL", .addedAtVersion = 101},
        {.code = "RD", .number = 6, .label = "RDE", .concepto = "Certificado de RDE", .rules = R::NaturalPersonSubscriber | R::OrganisationInDirectory | R::EmployeeIdentity | R::OwnAuthorityExtension | R::CheckedAtGenerateId | R::Sha256Key, .pages = P::NaturalSubscriber | P::Rde, .subscriberList = TSubscriberList::Rde, .offerOrder = 19, .offeredTo = TOfferedTo::RdeOperators, .offeredIn = TOfferedIn::SpainOnly, .organisationNote = TOrganisationNote::Employer, .productNumber = "13", .documentFamily = "RDE", .addedAtVersion = 101},
        {.code = "EP", .number = 7, .label = "E. PUBL.", .concepto = "Certificado de Empleado Público", .rules = R::OrganisationInDirectory | R::EmployeeIdentity | R::CheckedAtGenerateId | R::Department | R::Dir3 | R::Sha256Key, .pages = P::LegalSubscriber | P::Representative | P::Responsible, .subscriberList = TSubscriberList::PublicEmployee, .offerOrder = 7, .offeredTo = TOfferedTo::AnyOperator, .organisationNote = TOrganisationNote::PublicBody, .productNumber = "6", .documentFamily = "EP", .addedAtVersion = 101},
        {.code = "ES", .number = 8, .label = "ENT. SIN PJ", .concepto = "Certificado de Entidad sin P.J.", .rules = R::LegalPersonSubject | R::ClassTwoLegalPersonUnit | R::CifSubscriber | R::Sha256Key, .subscriberList = TSubscriberList::LegalPerson, .offerOrder = 8, .productNumber = "7", .documentFamily = "ENT", .addedAtVersion = 101},
        {.code = "FA", .number = 9, .label = "AR-PF", .concepto = "Certificado de AR - PF", .rules = R::NaturalPersonSubscriber | R::RegistrationAuthorityProduct | R::BrandAsOrganisation | R::CheckedAtGenerateId | R::OwnRepresentation | R::WithoutUsageLimits, .pages = P::NaturalSubscriber | P::Representative | P::RegistrationAuthority, .subscriberList = TSubscriberList::NaturalPerson, .productNumber = "8", .documentFamily = "AR", .addedAtVersion = 101},
        {.code = "JA", .number = 10, .label = "AR-PJ", .concepto = "Certificado de AR - PJ", .rules = R::RegistrationAuthorityProduct | R::CifSubscriber | R::WithoutUsageLimits, .pages = P::LegalSubscriber | P::Representative | P::RegistrationAuthority, .productNumber = "11", .documentFamily = "AR", .addedAtVersion = 101},
        {.code = "FC", .number = 11, .label = "A.C.C.-PF", .concepto = "Cert. Apli/Código/Cifrado - PF", .rules = R::NaturalPersonSubscriber | R::ApplicationCodeCipherProduct | R::CheckedAtGenerateId | R::OwnRepresentation | R::Sha256Key | R::PolicyArcByUsage, .pages = P::NaturalSubscriber | P::Representative | P::Responsible | P::ApplicationCodeCipher, .subscriberList = TSubscriberList::NaturalPerson, .offerOrder = 9, .productNumber = "9", .documentFamily = "ACC", .addedAtVersion = 101},
        {.code = "JC", .number = 12, .label = "A.C.C.-PJ", .concepto = "Cert. Apli/Código/Cifrado - PJ", .rules = R::ApplicationCodeCipherProduct | R::CifSubscriber | R::Sha256Key | R::PolicyArcByUsage, .pages = P::LegalSubscriber | P::Representative | P::Responsible | P::ApplicationCodeCipher, .subscriberList = TSubscriberList::LegalPerson, .offerOrder = 10, .productNumber = "12", .documentFamily = "ACC", .addedAtVersion = 101},
        {.code = "SL", .number = 13, .label = "SSL", .concepto = "Certificado SSL", .rules = R::NaturalPersonSubscriber | R::Server | R::CheckedAtGenerateId | R::OwnRepresentation | R::Department | R::BilledToPerson | R::WithoutUsageLimits, .pages = P::NaturalSubscriber | P::Representative | P::Responsible | P::Ssl, .subscriberList = TSubscriberList::Server, .offerOrder = 11, .offeredTo = TOfferedTo::AnyOperator, .offeredIn = TOfferedIn::SpainOnly, .organisationNote = TOrganisationNote::Subscriber, .productNumber = "17", .variants = {"SSL Dv", "SSL Ev", "SSL Ov"}, .addedAtVersion = 101},
        {.code = "OA", .number = 14, .label = "ORG. ADM.", .concepto = "Certificado de Organo Administrativo", .rules = R::CheckedAtGenerateId | R::OwnRepresentation | R::RepresentativeDocumentType | R::Department | R::Sha256Key | R::DocumentationAtTheEnd | R::PolicyArcByUsage | R::BilledToCompany, .subscriberList = TSubscriberList::LegalPerson, .offerOrder = 13, .productNumber = "3", .documentFamily = "PJUR", .addedAtVersion = 105},
        {.code = "EE", .number = 15, .label = "EE", .concepto = "Certificado de Empleado Público", .rules = R::Sha256Key | R::BilledToCompany, .subscriberList = TSubscriberList::LegalPerson, .offerOrder = 14, .productNumber = "28", .documentFamily = "EE", .variants = {"Nivel Medio", "Nivel Alto"}, .addedAtVersion = 106},
        {.code = "SE", .number = 16, .label = "SEAAPP", .concepto = "Certificado de Sello Electrónico", .rules = R::Sha256Key, .subscriberList = TSubscriberList::LegalPerson, .offerOrder = 15, .productNumber = "26", .documentFamily = "SE", .variants = {"Nivel Medio", "Nivel Alto"}, .addedAtVersion = 106},
        {.code = "A1", .number = 17, .label = "A.R. Nivel 1", .concepto = "Certificado de AR Nivel 1", .rules = R::NaturalPersonSubscriber | R::Individual | R::RegistrationOperator | R::BrandAsOrganisation | R::OrganisationInDirectory | R::EmployeeIdentity | R::OwnAuthorityExtension | R::CheckedAtGenerateId | R::OwnRepresentation | R::Sha256Key | R::DocumentationAtTheEnd | R::PolicyArcByUsage | R::RepresentsItself, .pages = P::NaturalSubscriber | P::Representative | P::Extensions, .subscriberList = TSubscriberList::NaturalPerson, .offeredTo = TOfferedTo::RdeOperators, .offeredIn = TOfferedIn::SpainOnly, .raLevel = TRaLevel::One, .organisationNote = TOrganisationNote::Association, .productNumber = "19", .documentFamily = "PFIS"},
        {.code = "F2", .number = 18, .label = "A.R. Nivel 2-PF", .concepto = "Certificado de AR Nivel 2 - PF", .rules = R::NaturalPersonSubscriber | R::Individual | R::RegistrationOperator | R::BrandAsOrganisation | R::OrganisationInDirectory | R::EmployeeIdentity | R::OwnAuthorityExtension | R::CheckedAtGenerateId | R::OwnRepresentation | R::Sha256Key | R::DocumentationAtTheEnd | R::PolicyArcByUsage | R::BilledToPerson | R::RepresentsItself, .pages = P::NaturalSubscriber | P::Representative | P::Extensions, .subscriberList = TSubscriberList::NaturalPerson, .offeredTo = TOfferedTo::RdeOrLevelOneOperators, .raLevel = TRaLevel::Two, .organisationNote = TOrganisationNote::Association, .productNumber = "20", .documentFamily = "PFIS"},
        {.code = "J2", .number = 19, .label = "A.R. Nivel 2-PJ", .concepto = "Certificado de AR Nivel 2 - PJ", .rules = R::LegalPersonSubject | R::RegistrationOperator | R::ClassTwoLegalPersonUnit | R::OwnAuthorityExtension | R::CifSubscriber | R::CheckedAtGenerateId | R::Sha256Key | R::DocumentationAtTheEnd | R::PolicyArcByUsage, .pages = P::LegalSubscriber | P::Representative | P::Extensions, .subscriberList = TSubscriberList::LegalPerson, .offeredTo = TOfferedTo::RdeOrLevelOneOperators, .raLevel = TRaLevel::Two, .documentFamily = "PJUR"},
        {.code = "Fi", .number = 20, .label = "A.R. Nivel2i-PF", .concepto = "Certificado de AR Nivel 2i - PF", .rules = R::NaturalPersonSubscriber | R::Individual | R::RegistrationOperator | R::BrandAsOrganisation | R::OwnAuthorityExtension | R::CheckedAtGenerateId | R::OwnRepresentation | R::Sha256Key | R::DocumentationAtTheEnd | R::PolicyArcByUsage, .pages = P::NaturalSubscriber | P::Representative | P::Extensions, .subscriberList = TSubscriberList::NaturalPerson, .offeredTo = TOfferedTo::RdeOrLevelOneOperators, .raLevel = TRaLevel::TwoI, .productNumber = "21", .documentFamily = "PFIS"},
        {.code = "Ji", .number = 21, .label = "A.R. Nivel2i-PJ", .concepto = "Certificado de AR Nivel 2i - PJ", .rules = R::LegalPersonSubject | R::RegistrationOperator | R::ClassTwoLegalPersonUnit | R::OwnAuthorityExtension | R::CifSubscriber | R::CheckedAtGenerateId | R::Sha256Key | R::DocumentationAtTheEnd | R::PolicyArcByUsage, .pages = P::LegalSubscriber | P::Representative | P::Extensions, .subscriberList = TSubscriberList::LegalPerson, .offeredTo = TOfferedTo::RdeOperators, .raLevel = TRaLevel::TwoI, .productNumber = "22", .documentFamily = "PJUR"},
        {.code = "PK", .number = 22, .label = "Oper. PKI", .concepto = "Certificado de Operador PKI", .rules = R::NaturalPersonSubscriber | R::Individual | R::BrandAsOrganisation | R::EmployeeIdentity | R::OwnAuthorityExtension | R::CheckedAtGenerateId | R::OwnRepresentation | R::Sha256Key | R::DocumentationAtTheEnd, .pages = P::NaturalSubscriber | P::Representative | P::Extensions, .subscriberList = TSubscriberList::NaturalPerson, .offeredTo = TOfferedTo::RdeOperators, .organisationNote = TOrganisationNote::Employer, .productNumber = "23", .documentFamily = "PFIS"},
        {.code = "PF", .number = 23, .label = "", .concepto = "Certificado de prueba", .offeredTo = TOfferedTo::RdeOrLevelOneOperators},
        {.code = "RJ", .number = 24, .label = "R.P.J.", .concepto = "Certificado de Representante de persona jurídica", .rules = R::LegalPersonSubject | R::Representative | R::RepresentativeIdentity | R::CifSubscriber | R::CheckedAtGenerateId | R::RepresentativeDocumentType | R::Sha256Key | R::DocumentationAtTheEnd | R::BilledToCompany, .pages = P::LegalSubscriber | P::Representative | P::Extensions, .subscriberList = TSubscriberList::LegalPerson, .offerOrder = 3, .offeredTo = TOfferedTo::AnyOperator, .productNumber = "18", .documentFamily = "PJURRJ"},
        {.code = "RE", .number = 25, .label = "R.E. Sin P.J.", .concepto = "Certificado de Representante de entidad sin P.J.", .rules = R::LegalPersonSubject | R::Representative | R::RepresentativeIdentity | R::CifSubscriber | R::CheckedAtGenerateId | R::RepresentativeDocumentType | R::Sha256Key | R::DocumentationAtTheEnd | R::BilledToCompany, .pages = P::LegalSubscriber | P::Representative | P::Extensions, .subscriberList = TSubscriberList::LegalPerson, .offerOrder = 4, .offeredTo = TOfferedTo::AnyOperator, .productNumber = "24", .documentFamily = "PJURRE"},
        {.code = "RA", .number = 26, .label = "R. Adm. Unic. Sol.", .concepto = "Certificado de Representante Adm. Único o Solidario", .rules = R::LegalPersonSubject | R::Representative | R::RepresentativeIdentity | R::CifSubscriber | R::CheckedAtGenerateId | R::RepresentativeDocumentType | R::Sha256Key | R::DocumentationAtTheEnd | R::BilledToCompany, .pages = P::LegalSubscriber | P::Representative | P::Extensions, .subscriberList = TSubscriberList::LegalPerson, .offerOrder = 5, .offeredTo = TOfferedTo::AnyOperator, .productNumber = "15", .documentFamily = "PJURRA"},
        {.code = "SK", .number = 27, .label = "SEK", .concepto = "Certificado de Sello de Empresa", .rules = R::LegalPersonSubject | R::RepresentativeIdentity | R::Seal | R::CifSubscriber | R::CheckedAtGenerateId | R::RepresentativeDocumentType | R::Sha256Key | R::DocumentationAtTheEnd | R::BilledToCompany, .pages = P::LegalSubscriber | P::Representative | P::Responsible | P::Extensions, .subscriberList = TSubscriberList::LegalPerson, .offerOrder = 16, .offeredTo = TOfferedTo::AnyOperator, .productNumber = "25", .documentFamily = "SEC"},
        {.code = "AP", .number = 28, .label = "SE AA.PP.", .concepto = "Certificado de Sello de AA.PP.", .rules = R::LegalPersonSubject | R::RepresentativeIdentity | R::Seal | R::CifSubscriber | R::CheckedAtGenerateId | R::RepresentativeDocumentType | R::Department | R::Dir3 | R::Sha256Key | R::DocumentationAtTheEnd | R::BilledToCompany, .pages = P::LegalSubscriber | P::Representative | P::Extensions, .subscriberList = TSubscriberList::LegalPerson, .offerOrder = 17, .offeredTo = TOfferedTo::AnyOperator, .productNumber = "27"},
        {.code = "SD", .number = 29, .label = "SD", .concepto = "Certificado Sede AAPP", .rules = R::NaturalPersonSubscriber | R::Server | R::CheckedAtGenerateId | R::OwnRepresentation | R::Department | R::BilledToPerson | R::WithoutUsageLimits, .pages = P::NaturalSubscriber | P::Representative | P::Responsible | P::Ssl, .subscriberList = TSubscriberList::Server, .offerOrder = 12, .offeredTo = TOfferedTo::AnyOperator, .offeredIn = TOfferedIn::Everywhere, .organisationNote = TOrganisationNote::Subscriber, .productNumber = "17", .variants = {"AA.PP.", "AA.PP. EV"}, .addedAtVersion = 101},
    };
    // clang-format on
    return types;
}

// Scans the table for an exact match after trimming. Case counts: " Fi " finds the row, "fi" does
// not, although TipoCertificadoI accepts it. The pointer refers to the shared table, so the caller
// must not delete it.
const TCertificateType* certificateType(const QString& code) {
    const QString wanted = code.trimmed();
    for (const TCertificateType& type : certificateTypes())
        if (type.code == wanted) return &type;
    // Callers have to test for this before using the entry, as typeHas does.
    return nullptr;
}

// The null test comes first, so an unknown code answers false to each rule. A predicate that
// negates this result turns that into true.
bool typeHas(const QString& type, TypeRule rule) {
    const TCertificateType* entry = certificateType(type);
    return entry && entry->rules.testFlag(rule);
}

// Ignoring case works because no two codes in the table differ by case alone. If a new row broke
// that, the earlier row would win for both spellings. "fi" and "FI" both give 20.
int TipoCertificadoI(const QString& code) {
    const QString wanted = code.trimmed();
    for (const TCertificateType& type : certificateTypes())
        if (type.code.compare(wanted, Qt::CaseInsensitive) == 0) return type.number;
    return 0;
}

// Key and label are equal except for CATCERTN4, shown as "CC 4", and CERTINMEDIATO, shown as
// "IMDTO", so the key cannot simply be displayed in place of the label.
const QList<QPair<QString, QString>>& arrTipoCert() {
    static const QList<QPair<QString, QString>> profiles = {
        {"AR1", "AR1"}, {"AR2", "AR2"},   {"RDE", "RDE"},       {"CATCERTN4", "CC 4"},
        {"REA", "REA"}, {"REAC", "REAC"}, {"REAPRE", "REAPRE"}, {"CERTINMEDIATO", "IMDTO"}};
    return profiles;
}

// Joins key and value before doubling the quotes, so both are escaped. The pair A and x"y becomes
// "A=x""y" with its outer quotes. An equals sign in a key is not escaped, and commaTextValue would
// cut the key there; in a value it does no harm. An empty list gives an empty string.
QString commaText(const QList<QPair<QString, QString>>& entries) {
    QStringList quoted;
    for (const auto& [key, value] : entries)
        quoted.append(QLatin1Char('"') +
                      QString(key + QLatin1Char('=') + value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                      QLatin1Char('"'));
    return quoted.join(QLatin1Char(','));
}

// Reads the text once from left to right, taking one item and its separator per round. The text a,
// b gives "a" and "b" with Separate, but "a" and " b" with Keep. Empty places between commas count
// as items: a,,b gives three. An empty text gives none.
QStringList commaTextItems(const QString& text, CommaTextBlanks blanks) {
    QStringList items;
    const bool blanksSeparate = blanks == CommaTextBlanks::Separate;
    // Tests the bounds itself, so the skipping loops can run up to the end of the text. With Keep
    // it answers false throughout and those loops do nothing. Blank means any character up to the
    // space, tabs and line breaks included.
    const auto blank = [&](qsizetype i) { return blanksSeparate && i < text.size() && text[i] <= QLatin1Char(' '); };
    qsizetype pos = 0;
    while (blank(pos)) ++pos;
    while (pos < text.size()) {
        QString item;
        // A quote opens a quoted item only as its first character. With Keep, a blank before the
        // quote makes it ordinary text, and the quotes then stay in the item.
        if (text[pos] == QLatin1Char('"')) {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == QLatin1Char('"')) {
                    // Two quotes in a row stand for one inside the item, the reverse of the
                    // doubling in commaText. This test must precede the closing one, or the first
                    // of the pair would end the item.
                    if (pos + 1 < text.size() && text[pos + 1] == QLatin1Char('"')) {
                        item.append(QLatin1Char('"'));
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                // Commas and blanks are taken as text here. If the closing quote is missing, the
                // item runs to the end of the text.
                item.append(text[pos++]);
            }
            // Whatever follows a closing quote up to the separator is not part of the item.
            while (pos < text.size() && text[pos] != QLatin1Char(',') && !blank(pos)) ++pos;
        } else {
            while (pos < text.size() && text[pos] != QLatin1Char(',') && !blank(pos)) item.append(text[pos++]);
        }
        // Added even when empty, so that positions are kept: ,a gives an empty item and then "a".
        items.append(item);
        while (blank(pos)) ++pos;
        // The comma is optional here because with Separate a blank has already ended the item: "a
        // b" and "a , b" both give two items.
        if (pos < text.size() && text[pos] == QLatin1Char(',')) {
            ++pos;
            while (blank(pos)) ++pos;
            // A comma at the very end announces one more item that the outer loop would no longer
            // reach: "a," gives "a" and an empty item.
            if (pos == text.size()) items.append(QString());
        }
    }
    return items;
}

// Returns the first matching entry, so a repeated key hides the later ones. Keep is needed for
// cells without quotes, where a value such as "un texto" would otherwise break at the blank.
// Blanks around a key are not trimmed and prevent a match. An empty result can mean a missing key
// or an empty value.
QString commaTextValue(const QString& cell, const QString& key) {
    for (const QString& entry : commaTextItems(cell, CommaTextBlanks::Keep)) {
        // Splits at the first equals sign only, so k=a=b gives the value a=b. Entries without the
        // sign are passed over.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals >= 0 && entry.left(equals).compare(key, Qt::CaseInsensitive) == 0) return entry.mid(equals + 1);
    }
    return {};
}

// Returns 46 name and value pairs for a code with a policy: 23 prefixes, each for two countries.
// The columns are the same for each such code; only the values differ. Names are put together as
// prefix, usage where there is one, and country, for example OID_Politica_Aut_ES. Nothing is
// written to the store here.
QList<QPair<QString, QString>> policyColumns(const QString& code, const QString& documentsAddress) {
    const auto policy = policyOf(code);
    // Must come before the first access to policy, which holds no value for an unlisted code.
    if (!policy) return {};
    const QString d = policy->addressWithSlash ? documentsAddress + QLatin1Char('/') : documentsAddress;
    // EP repeats the address under both levels so that its cell is read by key like its OID. The
    // other codes store the bare address.
    const QString address =
        code == QLatin1String("EP") ? commaText({{QStringLiteral("Alto"), d}, {QStringLiteral("Medio"), d}}) : d;
    // Takes the address as passed in, not d, so a slash added for the URL columns does not get
    // into the text.
    const QString notice = notices(code, documentsAddress);

    QList<QPair<QString, QString>> columns;
    // Appends the Spanish column and then the other one, with the same value. It writes to columns
    // by reference, so it must stay within this function.
    const auto both = [&columns](const QString& prefix, const QString& value) {
        for (const QString& country : kCountries) columns.append({prefix + country, value});
    };
    // The bound 3 has to match the length of kUsages and of ByUsage. The OID, address and notice
    // are the same for the three usages; only the two usage loops at the end pick a value by
    // index.
    for (int usage = 0; usage < 3; ++usage) both(QStringLiteral("OID_Politica_") + kUsages[usage], policy->oid);
    for (int usage = 0; usage < 3; ++usage) both(QStringLiteral("URL_") + kUsages[usage], address);
    for (int usage = 0; usage < 3; ++usage) both(QStringLiteral("UserNotice_") + kUsages[usage], notice);
    // From here to QcSSCD the values are fixed and do not depend on the code or on its policy.
    both(QStringLiteral("KeyLength"), QStringLiteral("1024"));
    both(QStringLiteral("Algorithm"), QStringLiteral("SHA1WithRSAEncryption"));
    both(QStringLiteral("QcRetentionPeriod"), QStringLiteral("15"));
    both(QStringLiteral("QcCompliance"), QStringLiteral("true"));
    both(QStringLiteral("QcLimitValue_money"), QStringLiteral("EUR"));
    both(QStringLiteral("QcLimitValue_base"), QStringLiteral("1"));
    both(QStringLiteral("QcLimitValue_exp"), QStringLiteral("3"));
    both(QStringLiteral("QcSSCD"), QStringLiteral("true"));
    // For AA this gives KeyUsages_Firma_ES the value "no repudio". Slots without usages are
    // written as empty values, not left out.
    for (int usage = 0; usage < 3; ++usage)
        both(QStringLiteral("KeyUsages_") + kUsages[usage], policy->keyUsages[usage]);
    for (int usage = 0; usage < 3; ++usage)
        both(QStringLiteral("ExtendedKeyUsages_") + kUsages[usage], policy->extended[usage]);
    return columns;
}

// Not the same as having a company as subscriber: JA and JC carry CifSubscriber without this rule
// and give false.
bool isLegalPersonSubject(const QString& type) {
    return typeHas(type, TypeRule::LegalPersonSubject);
}

bool hasNaturalPersonSubscriber(const QString& type) {
    return typeHas(type, TypeRule::NaturalPersonSubscriber);
}

// Because the rule is negated, an unknown code gives true. typeHas trims the code itself, but the
// comparison with AA does not, hence the trim here.
bool asksFormsOfAddress(const QString& type) {
    return !hasNaturalPersonSubscriber(type) || type.trimmed() == QLatin1String("AA");
}

// True for SL and SD. notices names those two codes itself, so giving another row the Server rule
// does not bring it the keyed notices.
bool isServerType(const QString& type) {
    return typeHas(type, TypeRule::Server);
}

}  // namespace tessaly
