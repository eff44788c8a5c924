#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

// The spreadsheet of requests: 80 columns, one request a line.
namespace importcolumns {

inline constexpr int kColumnCount = 80;

enum Column : int {
    Type = 0,
    HolderDocumentType = 1,
    HolderDocument = 2,
    Name = 3,
    Surname1 = 4,
    Surname2 = 5,
    CompanyName = 6,
    HolderTreatment = 7,
    Telephone = 8,
    Mobile = 9,
    Fax = 10,
    Address = 11,
    Town = 12,
    PostCode = 13,
    Province = 14,
    Country = 15,
    Email = 16,
    Denomination = 18,
    LegalForm = 19,
    RepresentativeDocumentType = 20,
    RepresentativeDocument = 21,
    RepresentativeName = 22,
    RepresentativeSurname1 = 23,
    RepresentativeSurname2 = 24,
    RepresentativePosition = 25,
    RepresentativeEmail = 26,
    RepresentativeTreatment = 27,
    Charging = 28,
    BillingName = 29,
    BillingCountry = 35,
    AccountHolder = 36,
    BankEntity = 37,
    BankOffice = 38,
    BankControl = 39,
    BankAccount = 40,
    PrepaidCode = 41,
    Language = 42,
    Accreditation = 43,
    FirstDocument = 50,
};

inline const QString kNaturalPerson = QStringLiteral("Persona Física");
inline const QString kLegalPerson = QStringLiteral("Persona Jurídica");
inline const QString kBilledByAuthority = QStringLiteral("FACTURA_VELOR");
inline const QString kBilledByRa = QStringLiteral("FACTURA_AR");
inline const QString kPrepaid = QStringLiteral("CODIGO_PREPAGO");

// The headers, in column order (their accents as the authority's template has them).
const QStringList& headers();
// The template an office fills in ("Descargar plantilla"): the headers as one
// line of Windows-1252, separated by ";", ended by CR LF.
QByteArray templateCsv();
// The header's form for comparing: the letters a to z upper-cased, nothing else changed.
QString comparable(const QString& header);
// The columns a natural-person and a legal-person line must fill, in checking order.
const QList<int>& naturalPersonMandatory();
const QList<int>& legalPersonMandatory();
// The location column of document N (0 to 9); its name and entity columns follow it.
inline int documentColumn(int document) {
    return FirstDocument + 3 * document;
}
inline constexpr int kDocuments = 10;

}  // namespace importcolumns
}  // namespace tessaly
