// The members of ToolContext that reach the operator's token and the
// authority: kept apart so that the store's own executable links neither.

#include "tool/ToolContext.h"

#include "core/issuing/DocumentUpload.h"
#include "core/issuing/IssuingSetup.h"
#include "core/settings/KCFSessionManager.h"
#include "core/token/Pkcs11TokenBridge.h"
#include "core/token/TCertificateAR.h"
#include "core/token/TTokens.h"

#include <QFileInfo>

namespace tessaly {

// The bridge first, so it is destroyed last: the tokens and the certificate borrow it.
struct ToolContext::OperatorToken {
    explicit OperatorToken(const TokenBridgeSettings& settings)
        : bridge(settings), tokens(bridge), certificate(bridge) {}
    Pkcs11TokenBridge bridge;
    TTokens tokens;
    TCertificateAR certificate;
};

TWebServiceEndpoints ToolContext::webServiceEndpoints() {
    return IssuingSetup(m_workstation.folder(), settings()).webServiceEndpoints(serviceSettings());
}

TCertificateAR& ToolContext::operatorCertificate(const QString& serial) {
    if (!m_token) {
        auto token = std::make_shared<OperatorToken>(tokenBridgeSettings(m_tokenModule));
        if (!token->bridge.loadError().isEmpty()) throw ToolError(token->bridge.loadError());
        token->bridge.setDocumentUpload(httpsDocumentUpload(settings()));
        if (!serial.isEmpty()) {
            const TTokenInfo* info = token->tokens.find(serial);
            if (!info) throw ToolError(QStringLiteral("no token with serial %1").arg(serial));
            token->certificate.SetCertificate(*info);
        }
        m_token = std::move(token);
    }
    return m_token->certificate;
}

TokenBridgeSettings ToolContext::tokenBridgeSettings(const QString& module) {
    TokenBridgeSettings bridge;
    if (QFileInfo::exists(m_workstation.configuracionXml())) bridge = TokenBridgeSettings::read(&settings());
    if (!module.isEmpty()) bridge.module = module;
    return bridge;
}

}  // namespace tessaly
