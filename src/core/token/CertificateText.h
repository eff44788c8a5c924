#pragma once

#include <QString>
#include <QStringList>

typedef struct x509_st X509;

namespace tessaly::certificatetext {

// Readings of an X.509 certificate as text, decoded with OpenSSL's ASN.1
// routines: strings as UTF-8, sequences and sets unwrapped to their first
// text, subject alternative names to their e-mail, key identifiers as
// upper-case hexadecimal. Empty when the certificate has no such value, or
// when there is no certificate (a null pointer).
QString extensionValue(X509* certificate, const QString& oid);
QString subjectValue(X509* certificate, const QString& oid);
QString issuerValue(X509* certificate, const QString& oid);
QStringList extensionOids(X509* certificate, bool critical);
QString subject(X509* certificate);
QString issuer(X509* certificate);
QString serialNumber(X509* certificate);
QString publicKeyPem(X509* certificate);
QString notAfter(X509* certificate);
bool isSelfSigned(X509* certificate);
// Whether ISSUER signed CERTIFICATE.
bool issuedBy(X509* certificate, X509* issuer);

}  // namespace tessaly::certificatetext
