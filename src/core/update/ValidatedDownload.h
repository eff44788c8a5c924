#pragma once

#include "core/update/UpdateGet.h"

#include <QDomDocument>
#include <QString>

namespace tessaly {

class IOperator;
class TValidateHash;

// validateResponse: whether ANSWER is not an error answer (its first node is
// not ERROR). For one, TEXT becomes the app.ini [TRANSCEIVER] text of its code
// or "Error de conexión (code)", shown to OP when ALERT.
bool validateResponse(const QDomDocument& answer, QString& text, bool alert, const QString& appIniPath, IOperator* op);

// The outcome of a validated download: whether the file was saved, and the
// status text the download frame shows.
struct TDownloadOutcome {
    bool saved = false;
    QString text;
};

// The download frame's work: a GET whose content type and digest are checked
// before the bytes replace the target file. The target is replaced whole (a
// file written beside it, synced, renamed over it), so a refused or broken
// download never damages the file that was there.
class TValidatedDownload {
public:
    TValidatedDownload(TUpdateGet get, QString appIniPath, qint64 maxBytes, IOperator* op);

    // Expected content type, compared whole with the answer's upper-cased one;
    // empty: "APPLICATION/OCTET-STREAM".
    QString FContentTypeToDownload;
    // When set, the bytes must be what its list names the target's bare name for.
    const TValidateHash* FValidateHash = nullptr;
    TGetProgress FOnProgress;

    // Download: FINALTEXT is the text after a saved file ("default": "El
    // proceso ha finalizado con éxito").
    TDownloadOutcome Download(const QString& url, const QString& target, const QString& finalText);

private:
    TUpdateGet m_get;
    QString m_appIniPath;
    qint64 m_maxBytes;
    IOperator* m_operator;
};

}  // namespace tessaly
