#pragma once

#include <QFlags>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tessaly {

// The rules a certificate type follows. Each flag answers one question the
// pages, checks, request builders and web calls ask of a type.
enum class TypeRule : quint32 {
    // The subscriber is entered on the natural-person page (individuals,
    // professionals, operators, servers and seats).
    NaturalPersonSubscriber = 1u << 0,
    // The subject is a legal person (company certificates, seals, representatives):
    // the company is the subject, the representative the applicant.
    LegalPersonSubject = 1u << 1,
    // A server or an electronic seat: a person applies for a company's name.
    Server = 1u << 2,
    // A natural person certified on their own: citizen, RA and PKI operators.
    Individual = 1u << 3,
    // The operators of a registration authority (levels 1, 2 and 2i).
    RegistrationOperator = 1u << 4,
    // The legal representatives (of a company, an entity without legal personality, a sole administrator).
    Representative = 1u << 5,
    // The request names the representative who acts for the company (representatives and seals).
    RepresentativeIdentity = 1u << 6,
    // Company and public-administration seals.
    Seal = 1u << 7,
    // The registration-authority products (natural and legal person).
    RegistrationAuthorityProduct = 1u << 8,
    // The application, code-signing and cipher products (natural and legal person).
    ApplicationCodeCipherProduct = 1u << 9,
    // The request's unit says "class 2 certificate of a legal person".
    ClassTwoLegalPersonUnit = 1u << 10,
    // The first line of the brand name is the request's organisation.
    BrandAsOrganisation = 1u << 11,
    // The organisation remark goes into the request's directory attributes.
    OrganisationInDirectory = 1u << 12,
    // The request carries the subscriber's identity as an employee.
    EmployeeIdentity = 1u << 13,
    // The authority extension is the dossier's own, not the workstation's.
    OwnAuthorityExtension = 1u << 14,
    // The subscriber's tax number is a company's (CIF), checked as one in Spain.
    CifSubscriber = 1u << 15,
    // Generate ID requires the subscriber's mandatory list.
    CheckedAtGenerateId = 1u << 16,
    // The dossier offers "El suscriptor actúa en propia representación".
    OwnRepresentation = 1u << 17,
    // Saving writes the representative's document type.
    RepresentativeDocumentType = 1u << 18,
    // The dossier asks the department and the public body's DIR3 code.
    Department = 1u << 19,
    Dir3 = 1u << 20,
    // The dossier does not ask the certificate's usage limits.
    WithoutUsageLimits = 1u << 21,
    // The key is chosen as SHA-256 with RSA 2048 whatever the variant.
    Sha256Key = 1u << 22,
    // A launch with the new document version shows the batch documentation at its end.
    DocumentationAtTheEnd = 1u << 23,
    // The policy arc ends with one digit per usage.
    PolicyArcByUsage = 1u << 24,
    // The billing service receives the subscriber's name, or the company and its representative.
    BilledToPerson = 1u << 25,
    BilledToCompany = 1u << 26,
    // The subscriber acts for themselves: the representative's page repeats the subscriber.
    RepresentsItself = 1u << 27,
};
Q_DECLARE_FLAGS(TypeRules, TypeRule)
Q_DECLARE_OPERATORS_FOR_FLAGS(TypeRules)

// The type-specific pages of a dossier.
enum class TypePage : quint16 {
    NaturalSubscriber = 1u << 0,
    LegalSubscriber = 1u << 1,
    Representative = 1u << 2,
    Responsible = 1u << 3,
    Rde = 1u << 4,
    RegistrationAuthority = 1u << 5,
    ApplicationCodeCipher = 1u << 6,
    Ssl = 1u << 7,
    Professional = 1u << 8,
    Extensions = 1u << 9,
};
Q_DECLARE_FLAGS(TypePages, TypePage)
Q_DECLARE_OPERATORS_FOR_FLAGS(TypePages)

// Which mandatory list the subscriber's data are checked against.
enum class TSubscriberList { None, NaturalPerson, Rde, PublicEmployee, Server, LegalPerson };
// Which operators may open a dossier of the type.
enum class TOfferedTo { Nobody, RdeOperators, RdeOrLevelOneOperators, AnyOperator };
// In which countries the type is offered.
enum class TOfferedIn { SpainAndEcuador, SpainOnly, Everywhere };
// The registration-authority level the request declares.
enum class TRaLevel { None, One, Two, TwoI };
// What the organisation remark should say.
enum class TOrganisationNote { Generic, Association, Employer, Subscriber, PublicBody };

// One entry of the certificate-type catalogue.
struct TCertificateType {
    QString code;
    int number = 0;
    // Display label of a dossier of this type (before profile or kind suffixes).
    QString label;
    // The concept of the type's row in tipocert.
    QString concepto;
    TypeRules rules;
    TypePages pages = {TypePage::LegalSubscriber, TypePage::Representative};
    TSubscriberList subscriberList = TSubscriberList::None;
    // Position in the list of types offered for a new dossier (Order2Show); 0 when not listed.
    int offerOrder = 0;
    TOfferedTo offeredTo = TOfferedTo::Nobody;
    TOfferedIn offeredIn = TOfferedIn::SpainAndEcuador;
    TRaLevel raLevel = TRaLevel::None;
    TOrganisationNote organisationNote = TOrganisationNote::Generic;
    // The product number of the billing service; empty when not billed.
    QString productNumber;
    // The family of its document templates; empty when decided by the request (SL, SD, AP) or none.
    QString documentFamily;
    // The variants the product choice offers (SSL, seat and public-administration levels).
    QStringList variants;
    // The store version whose upgrade adds the row; 0 for rows that come with the store.
    int addedAtVersion = 0;
};

const QList<TCertificateType>& certificateTypes();
// The catalogue entry of CODE (trimmed, case kept); nullptr for a code the program does not know.
const TCertificateType* certificateType(const QString& code);
// Whether TYPE follows RULE; false for unknown codes.
bool typeHas(const QString& type, TypeRule rule);

// The type number of a code (trimmed, without regard to case); 0 for any other code.
int TipoCertificadoI(const QString& code);
bool isLegalPersonSubject(const QString& type);
bool isServerType(const QString& type);
bool hasNaturalPersonSubscriber(const QString& type);
// The dossier of TYPE asks the forms of address and the birthplace: every type
// but those of the natural-person page, AA excepted.
bool asksFormsOfAddress(const QString& type);

// Profile keys and the short labels they add to the label of an "AA" dossier.
const QList<QPair<QString, QString>>& arrTipoCert();

// The comma-text form of a list of key=value entries: each entry in double
// quotes (inner quotes doubled), entries separated by commas.
QString commaText(const QList<QPair<QString, QString>>& entries);
// The items of a comma text: separated by commas (and, with Separate, by
// blanks outside quotes); an item in double quotes may hold both, with inner
// quotes doubled.
enum class CommaTextBlanks { Separate, Keep };
QStringList commaTextItems(const QString& text, CommaTextBlanks blanks);
// The value of KEY (without regard to case) in a comma-text cell of key=value
// entries (blanks kept); empty when absent.
QString commaTextValue(const QString& cell, const QString& key);

// The policy columns of tipocert that the program writes for a type (both
// country variants of each), with D the address of the authority's policy
// documents. Empty for types whose data come with the store file.
QList<QPair<QString, QString>> policyColumns(const QString& code, const QString& documentsAddress);

}  // namespace tessaly
