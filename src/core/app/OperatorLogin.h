#pragma once

#include "core/token/Pkcs11TokenBridge.h"
#include "core/token/TCertificateAR.h"
#include "core/token/TTokens.h"
#include "core/token/TokenSession.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tessaly {

class ICFSessionManager;

// The operator's part of the program's start: the tokens, the choice of the
// RA certificate, its PIN, and the token session the program keeps open for
// its signatures while it runs. A failure ends the program with its message.
class OperatorLogin {
public:
    // The operator picks one of CHOICES (a certificate's name and token);
    // none when cancelled.
    using CertificateChoice = std::function<std::optional<int>(const QStringList& choices)>;
    // The PIN, typed once; none when cancelled.
    using PinEntry = std::function<std::optional<QString>()>;

    explicit OperatorLogin(TokenBridgeSettings settings);

    // The start's steps; empty on success, else the message that ends the
    // program. RETIREDINTERMEDIATE is the key identifier of the retired
    // intermediate authority (none: no check).
    QString run(const CertificateChoice& choose, const PinEntry& pin, const QString& retiredIntermediate);

    Pkcs11TokenBridge& bridge() { return m_bridge; }
    TCertificateAR& certificate() { return m_certificate; }
    const TTkCert* chosen() const { return m_certificate.getCertificate(); }

private:
    Pkcs11TokenBridge m_bridge;
    TTokens m_tokens;
    TCertificateAR m_certificate;
    std::unique_ptr<TokenSession> m_session;
};

}  // namespace tessaly
