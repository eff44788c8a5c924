#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace tessaly {

// CMS SignedData in DER with the document enclosed: SHA-256, signed
// attributes content type, message digest and signing time, the signer's
// certificate and CHAIN included.
namespace cmssignature {

// The signature, or an error text in ERROR.
std::optional<QByteArray> sign(const QByteArray& document, X509* signer, EVP_PKEY* key, const QList<X509*>& chain,
                               QString* error);

struct Verified {
    QByteArray document;
    QString signerSubject;
};
// Checks the signature (and, with a CA file, the signer's chain up to it);
// the enclosed document on success, an error text in ERROR otherwise.
std::optional<Verified> verify(const QByteArray& signature, const QString& caFile, QString* error);

}  // namespace cmssignature
}  // namespace tessaly
