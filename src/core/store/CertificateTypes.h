#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace tessaly {

// One entry of the certificate-type catalogue.
struct TCertificateType {
    QString code;
    int number;
    // Display label of a dossier of this type (before profile or kind suffixes).
    QString label;
    // The concept the program writes when it adds the type's row; empty for
    // rows that come with the store file.
    QString concepto;
};

const QList<TCertificateType>& certificateTypes();

// The type number of a code (trimmed, without regard to case); 0 for any other code.
int TipoCertificadoI(const QString& code);
// The certificate of TYPE names a legal person (company seals and its
// representatives): its subject is the company, its applicant the representative.
bool isLegalPersonSubject(const QString& type);
// TYPE certifies a server or an electronic seat (SSL, SD): a person applies for a company's name.
bool isServerType(const QString& type);
// The subscriber of TYPE is entered on the natural-person page (individuals,
// professionals, operators, servers and seats); the other types on the legal-person page.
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
