/*
 * Makes and checks CMS signatures with OpenSSL, passing the document and signature bytes through
 * memory BIOs. Signing builds a partial structure, adds one SHA-256 signer and only then digests
 * the document and finishes. Verification parses the DER, checks it and hands back the enclosed
 * document with the first signer's subject. Both answer an empty optional on failure and write an
 * error text if the caller gave a place for it.
 */
#include "core/certificados/CmsSignature.h"

#include "core/certificados/CertificateText.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <memory>

namespace tessaly::cmssignature {
namespace {

// Takes the oldest queued error and drops the rest, so that they don't turn up in the message of a
// later call.
QString lastOpensslError() {
    char buffer[256];
    ERR_error_string_n(ERR_get_error(), buffer, sizeof buffer);
    ERR_clear_error();
    return QString::fromLatin1(buffer);
}

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using Cms = std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)>;

// The BIO reads BYTES in place without copying, so the array must outlive it.
Bio memoryBio(const QByteArray& bytes) {
    return Bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())), BIO_free);
}

// The pointer leads into the BIO's own buffer; the QByteArray copies it, so the result outlives
// the BIO.
QByteArray bytesOf(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(length));
}

}  // namespace

std::optional<QByteArray> sign(const QByteArray& document, X509* signer, EVP_PKEY* key, const QList<X509*>& chain,
                               QString* error) {
    // The deleter frees the stack alone: the certificates in it stay the caller's.
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> extra(sk_X509_new_null(),
                                                                     [](STACK_OF(X509) * s) { sk_X509_free(s); });
    for (X509* certificate : chain) sk_X509_push(extra.get(), certificate);
    // CMS_PARTIAL leaves the structure open until CMS_final, which lets the signer be added with a
    // chosen digest. CMS_BINARY keeps line ends untranslated, so the exact bytes are signed.
    const int flags = CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    Bio input = memoryBio(document);
    Cms cms(CMS_sign(nullptr, nullptr, extra.get(), nullptr, flags), CMS_ContentInfo_free);
    if (!cms || !CMS_add1_signer(cms.get(), signer, key, EVP_sha256(), flags) ||
        !CMS_final(cms.get(), input.get(), nullptr, flags)) {
        if (error) *error = lastOpensslError();
        return std::nullopt;
    }
    Bio output(BIO_new(BIO_s_mem()), BIO_free);
    if (!i2d_CMS_bio(output.get(), cms.get())) {
        if (error) *error = lastOpensslError();
        return std::nullopt;
    }
    return bytesOf(output.get());
}

std::optional<Verified> verify(const QByteArray& signature, const QString& caFile, QString* error) {
    Bio input = memoryBio(signature);
    Cms cms(d2i_CMS_bio(input.get(), nullptr), CMS_ContentInfo_free);
    if (!cms) {
        if (error) *error = QStringLiteral("not a CMS signature: ") + lastOpensslError();
        return std::nullopt;
    }
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
    int flags = CMS_BINARY;
    // Without a CA file the signer's certificate chain is not checked, but the signature and the
    // digest of the content still are.
    if (caFile.isEmpty())
        flags |= CMS_NO_SIGNER_CERT_VERIFY;
    else if (X509_STORE_load_file(store.get(), caFile.toLocal8Bit().constData()) != 1) {
        if (error) *error = QStringLiteral("cannot read the CA file %1").arg(caFile);
        return std::nullopt;
    }
    Bio output(BIO_new(BIO_s_mem()), BIO_free);
    if (CMS_verify(cms.get(), nullptr, store.get(), nullptr, output.get(), flags) != 1) {
        if (error) *error = lastOpensslError();
        return std::nullopt;
    }
    Verified verified{bytesOf(output.get()), QString()};
    // The stack is new but its certificates belong to the CMS structure, so only the stack is
    // freed below.
    STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
    if (signers && sk_X509_num(signers) > 0)
        verified.signerSubject = certificatetext::subject(sk_X509_value(signers, 0));
    sk_X509_free(signers);
    return verified;
}

}  // namespace tessaly::cmssignature
