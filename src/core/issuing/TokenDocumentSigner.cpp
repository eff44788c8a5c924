#include "core/issuing/TokenDocumentSigner.h"

#include "core/certificados/TCertificateAR.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Secret.h"

#include <QDir>
#include <QFile>

namespace tessaly {

TokenDocumentSigner::TokenDocumentSigner(TCertificateAR& certificate, QString pin)
    : m_certificate(certificate), m_pin(std::move(pin)) {}

TokenDocumentSigner::~TokenDocumentSigner() {
    wipeSecret(m_pin);
}

std::optional<QByteArray> TokenDocumentSigner::sign(const QByteArray& document, QString* error) {
    const auto fail = [error](const QString& reason) -> std::optional<QByteArray> {
        if (error) *error = reason;
        return std::nullopt;
    };
    if (!m_work.isValid()) return fail(QStringLiteral("no private work folder"));
    if (!m_certificate.getCertificate()) return fail(QStringLiteral("no operator certificate"));
    const QString source = QDir(m_work.path()).filePath(QStringLiteral("%1.doc").arg(++m_count));
    const QString destination = QDir(m_work.path()).filePath(QStringLiteral("%1.slc").arg(m_count));
    if (!writePrivateFile(source, document)) return fail(QStringLiteral("cannot write ") + source);
    const int result =
        m_certificate.getSignatureManager().Signed(source, destination, m_pin, *m_certificate.getCertificate());
    QFile::remove(source);
    QFile signature(destination);
    if (result != 0 || !signature.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Archivo firmado no creado ") + destination + QStringLiteral(". ") +
                    m_certificate.getSignatureManager().lastAnswer());
    const QByteArray bytes = signature.readAll();
    signature.remove();
    return bytes;
}

}  // namespace tessaly
