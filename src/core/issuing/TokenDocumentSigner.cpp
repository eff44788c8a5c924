#include "core/issuing/TokenDocumentSigner.h"

#include "core/certificados/TCertificateAR.h"
#include "core/certificados/TTokens.h"
#include "core/shared/PrivateFile.h"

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

TokenDocumentSigner::TokenDocumentSigner(TCertificateAR& certificate, const QString& pin)
    : m_certificate(certificate) {
    if (const TTkCert* signer = certificate.getCertificate())
        m_session = std::make_unique<TokenSession>(certificate.getSignatureManager().bridge(), signer->tokenSerial(),
                                                   signer->alias(), pin);
}

TokenDocumentSigner::~TokenDocumentSigner() = default;

QString TokenDocumentSigner::sessionFailure() const {
    if (!m_session) return QStringLiteral("no operator certificate");
    return m_session->isOpen() ? QString() : pinCheckMessage(m_session->check());
}

std::optional<QByteArray> TokenDocumentSigner::signThroughFiles(const QByteArray& document, const char* suffix,
                                                                const FileSigning& signFile, QString* error) {
    if (!m_work.isValid()) return failure(error, QStringLiteral("no private work folder"));
    if (const QString why = sessionFailure(); !why.isEmpty()) return failure(error, why);
    ++m_count;
    const QString source = QDir(m_work.path()).filePath(QString::number(m_count) + QStringLiteral(".doc"));
    const QString destination = QDir(m_work.path()).filePath(QString::number(m_count) + QLatin1String(suffix));
    if (!writePrivateFile(source, document)) return failure(error, QStringLiteral("cannot write ") + source);
    const QString answer = signFile(source, destination);
    QFile::remove(source);
    QFile signature(destination);
    if (answer != destination || !signature.open(QIODevice::ReadOnly))
        return failure(error, QStringLiteral("Archivo firmado no creado ") + destination + QStringLiteral(". ") + answer);
    const QByteArray bytes = signature.readAll();
    signature.remove();
    return bytes;
}

std::optional<QByteArray> TokenDocumentSigner::sign(const QByteArray& document, QString* error) {
    TSLCSignatureManager& signatures = m_certificate.getSignatureManager();
    return signThroughFiles(
        document, ".slc",
        [&](const QString& source, const QString& destination) {
            // An empty PIN: the signature is made in the session opened with the signer.
            signatures.Signed(source, destination, QString(), *m_certificate.getCertificate());
            return signatures.lastAnswer();
        },
        error);
}

std::optional<QByteArray> TokenDocumentSigner::signPdf(const QByteArray& pdf, const QString& location,
                                                       QString* error) {
    const TTkCert& signer = *m_certificate.getCertificate();
    ITokenBridge& bridge = m_certificate.getSignatureManager().bridge();
    return signThroughFiles(
        pdf, ".pdf",
        [&](const QString& source, const QString& destination) {
            return bridge.signPades(signer.tokenSerial(), signer.alias(), source, destination, QString(), location,
                                    true, QStringLiteral("SHA_256"), true);
        },
        error);
}

TokenPowerCarrier::TokenPowerCarrier(ITokenBridge& bridge, QString subscriberSerial, const TBridgeProxy& proxy)
    : m_bridge(bridge), m_subscriberSerial(std::move(subscriberSerial)) {
    m_bridge.setProxy(proxy.socksHost, proxy.socksPort, proxy.httpHost, proxy.httpPort, proxy.user, proxy.password);
}

QString TokenPowerCarrier::stage(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(m_work.path()).filePath(QFileInfo(name).fileName());
    return m_work.isValid() && writePrivateFile(path, bytes) ? path : QString();
}

int TokenPowerCarrier::addToToken(const QByteArray& document, const QString& name, const QString& locator) {
    const QString path = stage(name, document);
    const int code = m_bridge.addDocument(path, locator, m_subscriberSerial);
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
