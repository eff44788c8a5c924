#pragma once

#include "core/certificados/TokenSession.h"
#include "core/issuing/RequestPackage.h"

#include <QTemporaryDir>

#include <memory>

namespace tessaly {

class TCertificateAR;

// Signs documents with the operator's RA certificate on the token, through
// the signature manager as every signature of the program, in one token
// session: the PIN is checked once, when the signer is made, and not kept.
// The bridge signs files: each document passes through a private work folder
// (mode 0700, gone with the signer), never through predictable names in a
// shared folder.
class TokenDocumentSigner : public IDocumentSigner {
public:
    TokenDocumentSigner(TCertificateAR& certificate, const QString& pin);
    ~TokenDocumentSigner() override;

    // Why signing cannot start (a wrong PIN, no token), or empty.
    QString sessionFailure() const;

    std::optional<QByteArray> sign(const QByteArray& document, QString* error) override;
    std::optional<QByteArray> signPdf(const QByteArray& pdf, const QString& location, QString* error) override;

private:
    using FileSigning = std::function<QString(const QString& source, const QString& destination)>;
    std::optional<QByteArray> signThroughFiles(const QByteArray& document, const char* suffix,
                                               const FileSigning& signFile, QString* error);

    TCertificateAR& m_certificate;
    std::unique_ptr<TokenSession> m_session;
    QTemporaryDir m_work;
    int m_count = 0;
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
