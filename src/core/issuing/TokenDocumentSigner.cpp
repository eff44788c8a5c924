/*
 * Signs with the operator's certificate through the token bridge, and carries power-of-attorney
 * files to the bridge through a temporary folder. Each signing call first passes sessionFailure,
 * then asks the bridge to sign by token serial and alias within a session that is already open.
 * That session is either the one the object opened from a PIN or one that must exist beforehand.
 * The carrier instead writes each document to a file, passes its path to the bridge and deletes it
 * after the call.
 */
#include "core/issuing/TokenDocumentSigner.h"

#include "core/shared/PrivateFile.h"
#include "core/token/TCertificateAR.h"
#include "core/token/TTokens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaly {
namespace {

std::optional<QByteArray> failure(QString* error, const QString& reason) {
    if (error) *error = reason;
    return std::nullopt;
}

}  // namespace

TokenDocumentSigner::TokenDocumentSigner(TCertificateAR& certificate) : m_certificate(certificate) {}

TokenDocumentSigner::TokenDocumentSigner(TCertificateAR& certificate, const QString& pin) : m_certificate(certificate) {
    // Without a certificate no session is opened; sessionFailure tests the certificate first, so
    // that case is still reported.
    if (const TTkCert* signer = certificate.getCertificate())
        m_session = std::make_unique<TokenSession>(certificate.getSignatureManager().bridge(), signer->tokenSerial(),
                                                   signer->alias(), pin);
}

TokenDocumentSigner::~TokenDocumentSigner() = default;

QString TokenDocumentSigner::sessionFailure() const {
    if (!m_certificate.getCertificate()) return QStringLiteral("no operator certificate");
    // A null session is the normal state after the constructor without a PIN and gives no failure
    // here; whether the shared session works shows only in the bridge's own result.
    return !m_session || m_session->isOpen() ? QString() : pinCheckMessage(m_session->check());
}

std::optional<QByteArray> TokenDocumentSigner::sign(const QByteArray& document, QString* error) {
    // Must come first: it also proves that the certificate pointer is set, which the next line
    // dereferences.
    if (const QString why = sessionFailure(); !why.isEmpty()) return failure(error, why);
    const TTkCert& signer = *m_certificate.getCertificate();
    return m_certificate.getSignatureManager().bridge().signInSession(signer.tokenSerial(), signer.alias(), document,
                                                                      error);
}

std::optional<QByteArray> TokenDocumentSigner::signPdf(const QByteArray& pdf, const QString& location, QString* error) {
    if (const QString why = sessionFailure(); !why.isEmpty()) return failure(error, why);
    const TTkCert& signer = *m_certificate.getCertificate();
    TPdfSignatureOptions options;
    options.location = location;
    return m_certificate.getSignatureManager().bridge().signPdfInSession(signer.tokenSerial(), signer.alias(), pdf,
                                                                         options, error);
}

TAddedSignature TokenDocumentSigner::firmarDocumentoFirmado(const QByteArray& signature) {
    TAddedSignature added;
    const TTkCert* signer = m_certificate.getCertificate();
    ITokenBridge& bridge = m_certificate.getSignatureManager().bridge();
    // The order of the tests sets the code: an unplugged token gives 5 before its session is
    // looked at, which would give 8.
    if (!signer) {
        added.code = 9;
        added.error = QStringLiteral("no operator certificate");
    } else if (!bridge.isConnectedToken(signer->tokenSerial())) {
        added.code = 5;
        added.error = QStringLiteral("Token no conectado: ") + signer->tokenSerial();
    } else if (const QString why = sessionFailure(); !why.isEmpty()) {
        added.code = 8;
        added.error = why;
    } else {
        added.signature = bridge.addSignerInSession(signer->tokenSerial(), signer->alias(), signature, &added.error);
        // The token may have been pulled out during the call, so it is asked again: 5 when it is
        // gone, 1 for any other failure.
        if (!added.signature) added.code = bridge.isConnectedToken(signer->tokenSerial()) ? 1 : 5;
    }
    return added;
}

TokenPowerCarrier::TokenPowerCarrier(ITokenBridge& bridge, QString subscriberSerial, const TBridgeProxy& proxy)
    : m_bridge(bridge), m_subscriberSerial(std::move(subscriberSerial)) {
    m_bridge.setProxy(proxy.socksHost, proxy.socksPort, proxy.httpHost, proxy.httpPort, proxy.user, proxy.password);
}

QString TokenPowerCarrier::stage(const QString& name, const QByteArray& bytes) {
    // Only the last part of the name is used, so sub/poder.pdf becomes poder.pdf directly inside
    // the work folder.
    const QString path = QDir(m_work.path()).filePath(QFileInfo(name).fileName());
    return m_work.isValid() && writePrivateFile(path, bytes) ? path : QString();
}

int TokenPowerCarrier::addToToken(const QByteArray& document, const QString& name, const QString& locator) {
    const QString path = stage(name, document);
    const int code = m_bridge.addDocument(path, locator, m_subscriberSerial);
    // Removed whatever the code says, so the document is on disk only for the call.
    QFile::remove(path);
    return code;
}

QString TokenPowerCarrier::upload(const QByteArray& pdf, const QString& name, const QString& locator) {
    const QString path = stage(name, pdf);
    const QString answer = m_bridge.uploadPdf(path, QStringLiteral("Poder"), locator);
    QFile::remove(path);
    return answer;
}

}  // namespace tessaly
