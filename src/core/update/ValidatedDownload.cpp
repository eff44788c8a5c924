#include "core/update/ValidatedDownload.h"

#include "core/issuing/RequestSubmission.h"
#include "core/shared/IOperator.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"
#include "core/shared/XmlText.h"
#include "core/update/TValidateHash.h"

#include <QFileInfo>

namespace tessaly {

bool validateResponse(const QDomDocument& answer, QString& text, bool alert, const QString& appIniPath, IOperator* op) {
    const QDomElement first = answer.documentElement();
    if (first.nodeName().toUpper() != QLatin1String("ERROR")) return true;
    const int code = first.text().trimmed().toInt();
    text = connectionMessage(code, appIniPath);
    if (alert && op) op->ShowMessageOK(QStringLiteral("Atención"), text);
    return false;
}

TValidatedDownload::TValidatedDownload(TUpdateGet get, QString appIniPath, qint64 maxBytes, IOperator* op)
    : m_get(std::move(get)), m_appIniPath(std::move(appIniPath)), m_maxBytes(maxBytes), m_operator(op) {}

TDownloadOutcome TValidatedDownload::Download(const QString& url, const QString& target, const QString& finalText) {
    TDownloadOutcome outcome;
    const TGetAnswer answer = m_get(url, m_maxBytes, FOnProgress);
    const QString expected =
        FContentTypeToDownload.isEmpty() ? QStringLiteral("APPLICATION/OCTET-STREAM") : FContentTypeToDownload;
    if (answer.contentType.toUpper() != expected) {
        QDomDocument document;
        if (!parseXml(answer.body, document)) {
            outcome.text = QStringLiteral("Error ContentType incorrecto. El proceso ha sido cancelado.");
            return outcome;
        }
        validateResponse(document, outcome.text, true, m_appIniPath, m_operator);
        return outcome;
    }
    if (FValidateHash && !FValidateHash->chekStream(answer.body, target)) {
        trace(QStringLiteral("download %1: the digest is not the published one; nothing saved").arg(url));
        outcome.text =
            QStringLiteral("Se ha producido un error de seguridad, por favor , póngase en contacto con su proveedor");
        return outcome;
    }
    if (!writePrivateFile(target, answer.body)) {
        outcome.text = QStringLiteral("No se ha podido guardar ") + QFileInfo(target).fileName();
        return outcome;
    }
    outcome.saved = true;
    outcome.text =
        finalText == QLatin1String("default") ? QStringLiteral("El proceso ha finalizado con éxito") : finalText;
    return outcome;
}

}  // namespace tessaly
