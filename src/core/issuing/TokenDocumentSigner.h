#pragma once

#include "core/issuing/RequestPackage.h"
#include "core/token/TokenSession.h"

#include <QTemporaryDir>

#include <memory>

namespace tessaly {

class TCertificateAR;

// Signs documents with the operator's RA certificate on the token, in a
// token session: the PIN is checked once and not kept. The documents are
// signed in memory: none of them is written to disk on the way.
class TokenDocumentSigner : public IDocumentSigner {
public:
    // Signs in the session the program opened with the operator's PIN.
    explicit TokenDocumentSigner(TCertificateAR& certificate);
    // Opens a session of its own with PIN, for the signer's lifetime.
    TokenDocumentSigner(TCertificateAR& certificate, const QString& pin);
    ~TokenDocumentSigner() override;

    // Why signing cannot start (a wrong PIN, no token, no certificate), or empty.
    QString sessionFailure() const;

    std::optional<QByteArray> sign(const QByteArray& document, QString* error) override;
    std::optional<QByteArray> signPdf(const QByteArray& pdf, const QString& location, QString* error) override;
    TAddedSignature firmarDocumentoFirmado(const QByteArray& signature) override;

private:
    TCertificateAR& m_certificate;
    std::unique_ptr<TokenSession> m_session;
};

// Carries the power of attorney to the subscriber's token (by its serial)
// and to the authority's upload, through the bridge and the same kind of
// private work folder. Gives the bridge the proxy first.
class TokenPowerCarrier : public IPowerOfAttorneyCarrier {
public:
    TokenPowerCarrier(ITokenBridge& bridge, QString subscriberSerial, const TBridgeProxy& proxy);

    int addToToken(const QByteArray& document, const QString& name, const QString& locator) override;
    QString upload(const QByteArray& pdf, const QString& name, const QString& locator) override;

private:
    QString stage(const QString& name, const QByteArray& bytes);

    ITokenBridge& m_bridge;
    QString m_subscriberSerial;
    QTemporaryDir m_work;
};

}  // namespace tessaly
