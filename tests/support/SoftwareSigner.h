/*
 * Makes CMS and PDF signatures in process with the key and certificate of one TestKey, which lives
 * as long as the signer. sign and firmarDocumentoFirmado share one counter, so failAt counts calls
 * across both.
 */
#pragma once

#include "core/issuing/RequestPackage.h"
#include "core/token/CmsSignature.h"
#include "core/token/PdfSignature.h"
#include "support/TestKey.h"

namespace tessaly::test {

// Signs with a key made for the test, as the operator's token would.
// FAILAT makes that signature (counted from 1) fail as a removed token does.
class SoftwareSigner : public IDocumentSigner {
public:
    explicit SoftwareSigner(const char* commonName = "RA Pruebas") : m_key(commonName) {}

    std::optional<QByteArray> sign(const QByteArray& document, QString* error) override {
        ++signatures;
        // The counter has already risen here. With failAt 2, the first call signs, the second
        // fails and the third signs again; failAt 0 matches no call, since the count is then at
        // least 1.
        if (failAt == signatures) {
            *error = QStringLiteral("token removed");
            return std::nullopt;
        }
        return cmssignature::sign(document, m_key.certificate(), m_key.key(), {}, error);
    }
    // PDF signatures neither raise the counter nor obey failAt.
    std::optional<QByteArray> signPdf(const QByteArray& pdf, const QString& location, QString* error) override {
        TPdfSignatureOptions options;
        options.location = location;
        return pdfsignature::sign(pdf, options, m_key.certificate(), m_key.key(), {}, error);
    }
    TAddedSignature firmarDocumentoFirmado(const QByteArray& signature) override {
        ++signatures;
        TAddedSignature added;
        if (failAt == signatures) {
            added.code = failCode;
            added.error = QStringLiteral("token removed");
            return added;
        }
        added.signature = cmssignature::addSigner(signature, m_key.certificate(), m_key.key(), {}, &added.error);
        // A failure inside addSigner gives code 1, while a scripted one gives failCode, 5 by
        // default, so a test can tell them apart.
        if (!added.signature) added.code = 1;
        return added;
    }
    QString writeCertificate(const QString& path) const { return m_key.writeCertificate(path); }
    int signatures = 0;
    int failAt = 0;
    int failCode = 5;

private:
    TestKey m_key;
};

}  // namespace tessaly::test
