#include "core/token/CmsSignature.h"

#include "core/token/CertificateText.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/ess.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <functional>
#include <memory>

namespace tessaly::cmssignature {
namespace {

// Takes the earliest error in OpenSSL's queue, usually the root cause, and drops the rest so that
// they don't turn up in the report of a later failure.
QString lastOpensslError() {
    char buffer[256];
    ERR_error_string_n(ERR_get_error(), buffer, sizeof buffer);
    ERR_clear_error();
    return QString::fromLatin1(buffer);
}

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using Cms = std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)>;

// The BIO reads the array's memory without copying it, so BYTES must outlive the BIO and stay
// unchanged.
Bio memoryBio(const QByteArray& bytes) {
    return Bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())), BIO_free);
}

QByteArray bytesOf(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(length));
}

// CMS in DER, or none with ERROR.
std::optional<QByteArray> derOf(CMS_ContentInfo* cms, QString* error) {
    Bio output(BIO_new(BIO_s_mem()), BIO_free);
    if (!i2d_CMS_bio(output.get(), cms)) {
        if (error) *error = lastOpensslError();
        return std::nullopt;
    }
    return bytesOf(output.get());
}

}  // namespace

namespace {

using SignerStep = std::function<bool(CMS_SignerInfo*)>;

// CMS signing with FLAGS; EXTRA runs on the signer before the signature is computed.
std::optional<QByteArray> signWith(const QByteArray& content, const EVP_MD* digest, int flags, X509* signer,
                                   EVP_PKEY* key, const QList<X509*>& chain, const SignerStep& extra, QString* error) {
    // The deleter frees the list but not the certificates in it, which still belong to the caller.
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> certificates(
        sk_X509_new_null(), [](STACK_OF(X509) * s) { sk_X509_free(s); });
    for (X509* certificate : chain) sk_X509_push(certificates.get(), certificate);
    // CMS_BINARY keeps line endings as they are, as translating them would change the digest.
    // CMS_PARTIAL leaves the structure open, so that the signer can be added with its own digest
    // and attributes before CMS_final.
    flags |= CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    Bio input = memoryBio(content);
    Cms cms(CMS_sign(nullptr, nullptr, certificates.get(), nullptr, flags), CMS_ContentInfo_free);
    CMS_SignerInfo* signerInfo = cms ? CMS_add1_signer(cms.get(), signer, key, digest, flags) : nullptr;
    // The order matters: EXTRA adds attributes that the signature covers, and CMS_final digests
    // the content and signs. An empty EXTRA is skipped.
    if (!signerInfo || (extra && !extra(signerInfo)) || !CMS_final(cms.get(), input.get(), nullptr, flags)) {
        if (error) *error = lastOpensslError();
        return std::nullopt;
    }
    return derOf(cms.get(), error);
}

// Adds a signed attribute with the SHA-256 hash of the signer's certificate, which ties the
// signature to that very certificate. The attribute is handed over as an already encoded sequence
// and copied by OpenSSL, so the buffer is freed here.
bool addSigningCertificate(CMS_SignerInfo* signerInfo, X509* signer) {
    std::unique_ptr<ESS_SIGNING_CERT_V2, decltype(&ESS_SIGNING_CERT_V2_free)> reference(
        OSSL_ESS_signing_cert_v2_new_init(EVP_sha256(), signer, nullptr, 0), ESS_SIGNING_CERT_V2_free);
    if (!reference) return false;
    unsigned char* der = nullptr;
    const int length = i2d_ESS_SIGNING_CERT_V2(reference.get(), &der);
    if (length <= 0) return false;
    const int added =
        CMS_signed_add1_attr_by_NID(signerInfo, NID_id_smime_aa_signingCertificateV2, V_ASN1_SEQUENCE, der, length);
    OPENSSL_free(der);
    return added == 1;
}

std::optional<Verified> verifyWith(const QByteArray& signature, const QByteArray* content, const QString& caFile,
                                   QString* error) {
    Bio input = memoryBio(signature);
    Cms cms(d2i_CMS_bio(input.get(), nullptr), CMS_ContentInfo_free);
    if (!cms) {
        if (error) *error = QStringLiteral("not a CMS signature: ") + lastOpensslError();
        return std::nullopt;
    }
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
    int flags = CMS_BINARY;
    if (content) flags |= CMS_DETACHED;
    // Without a CA file the signature is still checked against the signer's certificate, but that
    // certificate is not traced to an issuer.
    if (caFile.isEmpty())
        flags |= CMS_NO_SIGNER_CERT_VERIFY;
    else if (X509_STORE_load_file(store.get(), caFile.toLocal8Bit().constData()) != 1) {
        if (error) *error = QStringLiteral("cannot read the CA file %1").arg(caFile);
        return std::nullopt;
    }
    Bio detached = content ? memoryBio(*content) : Bio(nullptr, BIO_free);
    Bio output(BIO_new(BIO_s_mem()), BIO_free);
    // The content is written to output while it is being digested, so it is taken from there only
    // after the result is 1.
    if (CMS_verify(cms.get(), nullptr, store.get(), detached.get(), output.get(), flags) != 1) {
        if (error) *error = lastOpensslError();
        return std::nullopt;
    }
    Verified verified{bytesOf(output.get()), QString()};
    STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
    if (signers && sk_X509_num(signers) > 0)
        verified.signerSubject = certificatetext::subject(sk_X509_value(signers, 0));
    // Only the list is freed: the certificates in it belong to the CMS structure.
    sk_X509_free(signers);
    return verified;
}

}  // namespace

std::optional<QByteArray> sign(const QByteArray& document, X509* signer, EVP_PKEY* key, const QList<X509*>& chain,
                               QString* error) {
    return signWith(document, EVP_sha256(), 0, signer, key, chain, {}, error);
}

std::optional<QByteArray> signDetached(const QByteArray& content, const EVP_MD* digest, X509* signer, EVP_PKEY* key,
                                       const QList<X509*>& chain, QString* error) {
    return signWith(
        content, digest, CMS_DETACHED, signer, key, chain,
        [signer](CMS_SignerInfo* signerInfo) { return addSigningCertificate(signerInfo, signer); }, error);
}

namespace {

// What the outer headers of a DER document say of it, read without parsing
// the certificates and signatures it carries.
enum class SignedShape { Enclosed, NotEnclosed, Unknown };

// The element at P (before LIMIT) if it has TAG and CLASS and a definite
// length: P moves to its content and END to where the content ends.
bool enterElement(const unsigned char*& p, const unsigned char* limit, int tag, int tagClass,
                  const unsigned char*& end) {
    const unsigned char* at = p;
    long length = 0;
    int foundTag = 0;
    int foundClass = 0;
    const int flags = ASN1_get_object(&at, &length, &foundTag, &foundClass, long(limit - p));
    ERR_clear_error();
    // 0x80: no element; bit 0: an indefinite length (BER), which only the full parse follows.
    if ((flags & 0x80) || (flags & 1) || foundTag != tag || foundClass != tagClass) return false;
    p = at;
    end = at + length;
    return end <= limit;
}

bool skipElement(const unsigned char*& p, const unsigned char* limit, int tag) {
    const unsigned char* end = nullptr;
    if (!enterElement(p, limit, tag, V_ASN1_UNIVERSAL, end)) return false;
    p = end;
    return true;
}

// ContentInfo { signedData, [0] SignedData { version, digestAlgorithms,
// EncapsulatedContentInfo { type, [0] content OPTIONAL } ... } }.
SignedShape signedShape(const QByteArray& document) {
    const auto* p = reinterpret_cast<const unsigned char*>(document.constData());
    const unsigned char* end = p + document.size();
    if (!enterElement(p, end, V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL, end)) return SignedShape::Unknown;
    const unsigned char* oidStart = p;
    if (!skipElement(p, end, V_ASN1_OBJECT)) return SignedShape::Unknown;
    const unsigned char* oidBytes = oidStart;
    std::unique_ptr<ASN1_OBJECT, decltype(&ASN1_OBJECT_free)> type(
        d2i_ASN1_OBJECT(nullptr, &oidBytes, long(p - oidStart)), ASN1_OBJECT_free);
    ERR_clear_error();
    if (!type) return SignedShape::Unknown;
    if (OBJ_obj2nid(type.get()) != NID_pkcs7_signed) return SignedShape::NotEnclosed;
    if (!enterElement(p, end, 0, V_ASN1_CONTEXT_SPECIFIC, end) ||
        !enterElement(p, end, V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL, end) || !skipElement(p, end, V_ASN1_INTEGER) ||
        !skipElement(p, end, V_ASN1_SET) || !enterElement(p, end, V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL, end) ||
        !skipElement(p, end, V_ASN1_OBJECT))
        return SignedShape::Unknown;
    if (p == end) return SignedShape::NotEnclosed;
    const unsigned char* content = nullptr;
    return enterElement(p, end, 0, V_ASN1_CONTEXT_SPECIFIC, content) ? SignedShape::Enclosed : SignedShape::Unknown;
}

}  // namespace

bool isSignedDocument(const QByteArray& document) {
    // The headers answer for the documents this program and the authority
    // write (DER), so a document about to be signed is parsed only once, by
    // the signer; anything else is parsed whole.
    if (const SignedShape shape = signedShape(document); shape != SignedShape::Unknown)
        return shape == SignedShape::Enclosed;
    Bio input = memoryBio(document);
    Cms cms(d2i_CMS_bio(input.get(), nullptr), CMS_ContentInfo_free);
    ERR_clear_error();
    return cms && OBJ_obj2nid(CMS_get0_type(cms.get())) == NID_pkcs7_signed && CMS_get0_content(cms.get()) &&
           *CMS_get0_content(cms.get());
}

std::optional<QByteArray> addSigner(const QByteArray& signature, X509* signer, EVP_PKEY* key, const QList<X509*>& chain,
                                    QString* error) {
    Bio input = memoryBio(signature);
    Cms cms(d2i_CMS_bio(input.get(), nullptr), CMS_ContentInfo_free);
    if (!cms || !CMS_get0_content(cms.get()) || !*CMS_get0_content(cms.get())) {
        if (error) *error = QStringLiteral("not a signed document with its content enclosed");
        return std::nullopt;
    }
    // OpenSSL 3.0 refuses a certificate the set already holds, so only the new ones are added.
    STACK_OF(X509)* present = CMS_get1_certs(cms.get());
    const auto isPresent = [present](X509* certificate) {
        for (int i = 0; present && i < sk_X509_num(present); ++i)
            if (X509_cmp(sk_X509_value(present, i), certificate) == 0) return true;
        return false;
    };
    bool added = true;
    for (X509* certificate : QList<X509*>{signer} + chain)
        if (!isPresent(certificate)) added = added && CMS_add1_cert(cms.get(), certificate) == 1;
    // CMS_get1_certs handed out its own references, so the certificates are released together with
    // the list.
    sk_X509_pop_free(present, X509_free);
    // The new signer reuses the message digest of the signer already there:
    // the document is not read again and the signature is computed at once.
    const int flags = CMS_BINARY | CMS_NOCERTS | CMS_NOSMIMECAP | CMS_REUSE_DIGEST;
    // Reusing the digest needs a SHA-256 signer already in the document; without one this call
    // fails. CMS_NOCERTS applies because the signer's certificate was dealt with above.
    if (!added || !CMS_add1_signer(cms.get(), signer, key, EVP_sha256(), flags)) {
        if (error) *error = lastOpensslError();
        return std::nullopt;
    }
    return derOf(cms.get(), error);
}

std::optional<Verified> verify(const QByteArray& signature, const QString& caFile, QString* error) {
    return verifyWith(signature, nullptr, caFile, error);
}

std::optional<Verified> verifyDetached(const QByteArray& signature, const QByteArray& content, const QString& caFile,
                                       QString* error) {
    return verifyWith(signature, &content, caFile, error);
}

}  // namespace tessaly::cmssignature
