/*
 * Takes the operator from connected tokens to an open token session. run collects the tokens that
 * have a main certificate, lets the operator choose, asks for the PIN and opens the session kept
 * in m_session; a step that fails returns the message to show.
 */
#include "core/app/OperatorLogin.h"

#include "core/shared/Secret.h"

namespace tessaly {

// The tokens and the certificate are built from m_bridge, so it must stay declared before them.
OperatorLogin::OperatorLogin(TokenBridgeSettings settings)
    : m_bridge(std::move(settings)), m_tokens(m_bridge), m_certificate(m_bridge) {}

QString OperatorLogin::run(const CertificateChoice& choose, const PinEntry& pin, const QString& retiredIntermediate) {
    if (!m_bridge.loadError().isEmpty() || m_tokens.LoadDataFromVELORCT() <= 0)
        return QStringLiteral("No se ha detectado Token conectado. Se cerrará la aplicación.");
    QList<const TTokenInfo*> usable;
    QStringList choices;
    for (const auto& token : m_tokens.tokens()) {
        const TTkCert* main = token->mainCertificate();
        if (!main) continue;
        // usable and choices grow together, so the picked row indexes both. The pointers belong to
        // m_tokens and hold while its list is unchanged.
        usable.append(token.get());
        choices.append(main->commonName() + QStringLiteral(" (") + m_bridge.getLabel(token->serial()) +
                       QLatin1Char(')'));
    }
    if (usable.isEmpty()) return QStringLiteral("No existe ningún certificado válido en los dispositivos conectados");
    int index = 0;
    // A single certificate is taken without asking.
    if (usable.size() > 1) {
        const std::optional<int> picked = choose(choices);
        if (!picked || *picked < 0 || *picked >= usable.size())
            return QStringLiteral("Certificado de AR no seleccionado. La aplicación se cerrará.");
        index = *picked;
    }
    m_certificate.SetCertificate(*usable[index]);
    const TTkCert& main = *m_certificate.getCertificate();

    // A refused PIN ends the start: it is never tried again on its own, so a
    // token is not locked by repeated attempts.
    std::optional<QString> typed = pin();
    if (!typed || typed->isEmpty()) return QStringLiteral("Clave no confirmada. La aplicación se cerrará.");
    m_session = std::make_unique<TokenSession>(m_bridge, main.tokenSerial(), main.alias(), *typed);
    // The typed PIN is wiped as soon as the session has been constructed, before the result is
    // looked at.
    wipeSecret(*typed);
    if (!m_session->isOpen()) {
        // The reason must be read before reset destroys the session.
        const TPinCheck check = m_session->check();
        m_session.reset();
        return check == TPinCheck::PinLocked ? pinCheckMessage(check)
                                             : QStringLiteral("Clave no confirmada. La aplicación se cerrará.");
    }
    if (m_certificate.issuedByRetiredIntermediate(retiredIntermediate))
        return TCertificateAR::retiredIntermediateMessage();
    return {};
}

}  // namespace tessaly
