#include "core/update/CorvexUpdate.h"

#include "core/settings/SettingKeys.h"
#include "core/update/TValidateHash.h"
#include "core/update/ValidatedDownload.h"

#include <QDir>

namespace tessaly {

QString corvexArchivePath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("corvex.zip"));
}

TCorvexCheck checkCorvexUpdate(const TUpdateGet& get, const QString& webServer, const QString& programFolder) {
    TValidateCorvex list(get, webServer);
    list.init();
    if (list.fErrorDescargando)
        return {TCorvexCheck::Result::Unavailable,
                QStringLiteral("En este momento no se puede comprobar si hay actualizaciones del Corvex.")};
    if (list.chekFile(corvexArchivePath(programFolder)))
        return {TCorvexCheck::Result::Current, QStringLiteral("No se requiere actualización de Corvex.")};
    return {TCorvexCheck::Result::Update, QString()};
}

TCorvexDownload downloadCorvex(const TUpdateGet& get, const QString& webServer, const QString& target,
                               const QString& appIniPath, qint64 maxBytes, IOperator* op,
                               const TGetProgress& progress) {
    TValidateCorvex list(get, webServer);
    list.init();
    TValidatedDownload download(get, appIniPath, maxBytes, op);
    download.FContentTypeToDownload = QStringLiteral("APPLICATION/ZIP");
    // Before anything is saved the check fails closed: a list that did not load matches no archive.
    download.FValidateHash = &list;
    download.FOnProgress = progress;
    const TDownloadOutcome outcome =
        download.Download(webServer + QLatin1String(kCorvexArchivePath), target, QStringLiteral("default"));
    return {outcome.saved, outcome.text};
}

qint64 updateMaxBytes(ICFSessionManager* settings) {
    bool number = false;
    const qint64 bytes = readSetting(settings, SettingKey::UpdateMaxBytes).toLongLong(&number);
    return number && bytes > 0 ? bytes : readSetting(nullptr, SettingKey::UpdateMaxBytes).toLongLong();
}

}  // namespace tessaly
