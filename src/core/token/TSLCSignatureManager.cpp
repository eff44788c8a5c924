/*
 * Signs files through the token bridge and checks signatures read from disk, reporting results as
 * numeric codes with Spanish texts. Signed prepares the destination folder, hands the work to the
 * bridge and keeps its answer for lastAnswer. Verify does not use the bridge and answers an empty
 * optional on failure.
 */
#include "core/token/TSLCSignatureManager.h"

#include "core/shared/Trace.h"
#include "core/token/CmsSignature.h"
#include "core/token/ITokenBridge.h"
#include "core/token/TTokens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaly {

QString ConvertSLCResponse(int code) {
    switch (code) {
        case 0:
            return QStringLiteral("El proceso se ha realizado correctamente.");
        case 1:
            return QStringLiteral("Password incorrecto.");
        case 2:
            return QStringLiteral("No se ha podido conectar con el servidor.");
        case 3:
            return QStringLiteral("Documento no encontrado.");
        case 4:
            return QStringLiteral("I/O Error.");
        case 5:
            return QStringLiteral("No dispone de autorización.");
        case 6:
            return QStringLiteral("Error interno.");
        case 7:
            return QStringLiteral("Formato incorrecto.");
        case 8:
            return QStringLiteral("No se ha autentificado.");
        case 9:
            return QStringLiteral("El PIN del dispositivo está bloqueado.");
        default:
            // An unknown code gives an empty text, so callers must not count on having something
            // to show.
            return {};
    }
}

int TSLCSignatureManager::Signed(const QString& source, const QString& destination, const QString& password,
                                 const TTkCert& certificate) {
    const QString folder = QFileInfo(destination).absolutePath();
    // mkpath also succeeds when the folder already exists. Returning here leaves m_lastAnswer as
    // the previous signature set it, so it says nothing about a code 4.
    if (!QDir().mkpath(folder)) return 4;
    m_lastAnswer =
        m_bridge.signAR(certificate.tokenSerial(), certificate.alias(), source, destination, false, password);
    // The comparison is exact: an answer that names the same file in another spelling counts as a
    // failure and gives 6.
    if (m_lastAnswer == destination) return 0;
    trace(QStringLiteral("signature of %1 failed: %2").arg(source, m_lastAnswer));
    return 6;
}

std::optional<QByteArray> TSLCSignatureManager::Verify(const QString& signaturePath, const QString& caFile,
                                                       QString* error) const {
    QFile file(signaturePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = ConvertSLCResponse(3);
        return std::nullopt;
    }
    const auto verified = cmssignature::verify(file.readAll(), caFile, error);
    if (!verified) return std::nullopt;
    return verified->document;
}

}  // namespace tessaly
