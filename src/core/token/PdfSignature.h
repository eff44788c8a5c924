#pragma once

#include "core/token/CmsSignature.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace tessaly {

// What a PDF signature says of itself.
struct TPdfSignatureOptions {
    QString reason;
    QString location;
    QString signerName;                            // shown in the visible signature
    QString hashName = QStringLiteral("SHA_256");  // SHA_1, SHA_256, SHA_384 or SHA_512
    bool visible = true;                           // a stamp in the lower left corner of the first page
    QDateTime when = QDateTime::currentDateTimeUtc();
};

// PDF signatures as readers check them: the signed file is the original
// followed by an incremental update holding a signature field on the first
// page and a signature dictionary whose ByteRange covers the whole file
// except the signature's own contents, a detached CMS (ETSI.CAdES.detached).
// The original bytes are never rewritten, so earlier signatures stay valid.
namespace pdfsignature {

std::optional<QByteArray> sign(const QByteArray& pdf, const TPdfSignatureOptions& options, X509* signer, EVP_PKEY* key,
                               const QList<X509*>& chain, QString* error);

// Checks the file's last signature: its ranges cover the whole file but its
// contents, and its CMS verifies over them (with a CA file, up to that CA).
std::optional<cmssignature::Verified> verifyLast(const QByteArray& pdf, const QString& caFile, QString* error);

}  // namespace pdfsignature
}  // namespace tessaly
