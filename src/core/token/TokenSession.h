#pragma once

#include "core/token/ITokenBridge.h"

namespace tessaly {

// The operator's words for a failed PIN check.
QString pinCheckMessage(TPinCheck check);

// Keeps the token logged in for the signatures of one piece of work: one PIN
// entry and one log-in for a whole request package instead of one per
// document. Logs out when it goes.
class TokenSession {
public:
    TokenSession(ITokenBridge& bridge, const QString& serial, const QString& alias, const QString& pin)
        : m_bridge(bridge), m_check(bridge.openSession(serial, alias, pin)) {}
    ~TokenSession() {
        if (isOpen()) m_bridge.closeSession();
    }
    TokenSession(const TokenSession&) = delete;
    TokenSession& operator=(const TokenSession&) = delete;

    bool isOpen() const { return m_check == TPinCheck::Granted; }
    TPinCheck check() const { return m_check; }

private:
    ITokenBridge& m_bridge;
    TPinCheck m_check;
};

}  // namespace tessaly
