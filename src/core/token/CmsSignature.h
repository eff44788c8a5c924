#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;
typedef struct evp_md_st EVP_MD;

namespace tessaly {

// CMS SignedData in DER with the document enclosed: SHA-256, signed
// attributes content type, message digest and signing time, the signer's
// certificate and CHAIN included.
namespace cmssignature {

// The signature, or an error text in ERROR.
std::optional<QByteArray> sign(const QByteArray& document, X509* signer, EVP_PKEY* key, const QList<X509*>& chain,
                               QString* error);

// A detached signature over CONTENT for a PDF signature: DIGEST, signed
// attributes content type, message digest, signing time and the signing
// certificate (ESS, version 2), the signer's certificate and CHAIN included.
std::optional<QByteArray> signDetached(const QByteArray& content, const EVP_MD* digest, X509* signer, EVP_PKEY* key,
                                       const QList<X509*>& chain, QString* error);

// SIGNATURE (an enclosed-content SignedData) with one more signer: the
// operator's signature over the same document, beside the signers already
// there (SHA-256, the same signed attributes). The document is unchanged.
// DOCUMENT is a signed document with its content enclosed (what addSigner accepts).
bool isSignedDocument(const QByteArray& document);

std::optional<QByteArray> addSigner(const QByteArray& signature, X509* signer, EVP_PKEY* key, const QList<X509*>& chain,
                                    QString* error);

struct Verified {
    QByteArray document;
    QString signerSubject;
};
// Checks the signature (and, with a CA file, the signer's chain up to it);
// the enclosed document on success, an error text in ERROR otherwise.
std::optional<Verified> verify(const QByteArray& signature, const QString& caFile, QString* error);
// The same for a detached signature over CONTENT (the document is CONTENT).
std::optional<Verified> verifyDetached(const QByteArray& signature, const QByteArray& content, const QString& caFile,
                                       QString* error);

}  // namespace cmssignature
}  // namespace tessaly
