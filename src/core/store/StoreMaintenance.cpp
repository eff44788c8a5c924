#include "StoreMaintenance.h"

#include "SqlCipherDatabase.h"
#include "StoreError.h"
#include "shared/Trace.h"

#include <QDateTime>
#include <QFile>

namespace tessaly {
namespace {

void report(const MaintenanceProgress& progress, int percent) {
    if (progress) progress(percent);
}

}  // namespace

void compactStore(const QString& path, const QString& password, const MaintenanceProgress& progress) {
    report(progress, 0);
    SqlCipherDatabase database(path, password, SqlCipherDatabase::OpenMode::Existing);
    report(progress, 10);
    database.compact();
    report(progress, 100);
}

QString repairStore(const QString& path, const QString& password, const MaintenanceProgress& progress) {
    report(progress, 0);
    const QString repaired = path + QStringLiteral(".repaired");
    QFile::remove(repaired);
    {
        SqlCipherDatabase database(path, password, SqlCipherDatabase::OpenMode::Existing);
        const QStringList problems = database.integrityCheck();
        if (problems != QStringList{QStringLiteral("ok")})
            trace(QStringLiteral("repair: %1 problems found in %2").arg(problems.size()).arg(path));
        report(progress, 30);
        database.exportTo(repaired, password);
    }
    report(progress, 90);
    const QString kept = path + QStringLiteral(".%1.old").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
    if (!QFile::rename(path, kept)) throw StoreError(QStringLiteral("cannot keep the old store as %1").arg(kept));
    if (!QFile::rename(repaired, path)) {
        QFile::rename(kept, path);
        throw StoreError(QStringLiteral("cannot put the repaired store in place of %1").arg(path));
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    report(progress, 100);
    return kept;
}

}  // namespace tessaly
