#include "core/store/StoreMaintenance.h"

#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <limits>

#include <stdio.h>
#include <unistd.h>

namespace tessaly {
namespace {

void report(const MaintenanceProgress& progress, int percent) {
    if (progress) progress(percent);
}

// Copies TABLE's rows one by one, stepping over what cannot be read; answers
// how many rows were copied.
qint64 copyRowByRow(SqlCipherDatabase& database, const QString& table) {
    const QString name = quoteIdentifier(table);
    qint64 copied = 0;
    qint64 last = std::numeric_limits<qint64>::min();
    qint64 skip = 1;
    for (;;) {
        QVariant next;
        try {
            next = database.scalar(QStringLiteral("SELECT min(rowid) FROM %1 WHERE rowid > ?").arg(name), {last});
        } catch (const StoreError&) {
            // The page that holds the next rowids is damaged: probe further on, farther each time.
            if (last > std::numeric_limits<qint64>::max() - skip) break;
            last += skip;
            skip = skip > (std::numeric_limits<qint64>::max() / 4) ? skip : skip * 2;
            continue;
        }
        if (!next.isValid() || next.isNull()) break;
        last = next.toLongLong();
        skip = 1;
        try {
            database.prepare(QStringLiteral("INSERT INTO repaired.%1 SELECT * FROM main.%1 WHERE rowid = ?").arg(name))
                .bind(1, last)
                .run();
            ++copied;
        } catch (const StoreError&) {
            // This row's own page is damaged: it is lost.
        }
    }
    return copied;
}

// Makes the store's tables in a new file at TARGET and copies every row that
// can be read, then the indexes. Answers the tables that lost rows.
QStringList copyReadableRows(SqlCipherDatabase& database, const QString& target, const QString& password,
                             const MaintenanceProgress& progress) {
    database.prepare(QStringLiteral("ATTACH DATABASE ? AS repaired KEY ?")).bind(1, target).bind(2, password).run();
    const auto detach = qScopeGuard([&database] {
        try {
            database.exec(QStringLiteral("DETACH DATABASE repaired"));
        } catch (const StoreError& error) {
            trace(QStringLiteral("repair: %1").arg(error.message()));
        }
    });
    QList<QPair<QString, QString>> tables;
    QStringList indexes;
    SqlStatement schema = database.prepare(
        QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%'"));
    while (schema.next()) {
        if (schema.value(0).toString() == QLatin1String("table"))
            tables.append({schema.value(1).toString(), schema.value(2).toString()});
        else if (schema.value(0).toString() == QLatin1String("index"))
            indexes.append(schema.value(2).toString());
    }
    QStringList unreadable;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const auto& [table, sql] = tables[i];
        // The statement as the store keeps it, run on the attached file: "CREATE TABLE x" becomes "CREATE TABLE
        // repaired.x".
        database.exec(QString(sql).replace(
            QRegularExpression(QStringLiteral("^CREATE TABLE\\s+"), QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("CREATE TABLE repaired.")));
        try {
            database.exec(QStringLiteral("INSERT INTO repaired.%1 SELECT * FROM main.%1").arg(quoteIdentifier(table)));
        } catch (const StoreError&) {
            database.exec(QStringLiteral("DELETE FROM repaired.%1").arg(quoteIdentifier(table)));
            const qint64 copied = copyRowByRow(database, table);
            unreadable.append(QStringLiteral("%1: damaged, %2 rows saved").arg(table).arg(copied));
        }
        report(progress, 10 + int(70 * (i + 1) / tables.size()));
    }
    for (const QString& sql : std::as_const(indexes)) {
        try {
            database.exec(QString(sql).replace(QRegularExpression(QStringLiteral("^CREATE (UNIQUE )?INDEX\\s+"),
                                                                  QRegularExpression::CaseInsensitiveOption),
                                               QStringLiteral("CREATE \\1INDEX repaired.")));
        } catch (const StoreError& error) {
            trace(QStringLiteral("repair: an index was not made again: %1").arg(error.message()));
        }
    }
    if (!unreadable.isEmpty())
        trace(QStringLiteral("repair: rows that could not be read: %1").arg(unreadable.join(QStringLiteral(", "))));
    return unreadable;
}

}  // namespace

void compactStore(const QString& path, const QString& password, const MaintenanceProgress& progress) {
    report(progress, 0);
    SqlCipherDatabase database(path, password, SqlCipherDatabase::OpenMode::Existing);
    report(progress, 10);
    database.compact();
    report(progress, 100);
}

TStoreRepair repairStore(const QString& path, const QString& password, const MaintenanceProgress& progress) {
    report(progress, 0);
    TStoreRepair result;
    // A private name in the store's folder, so the final rename stays on one file system.
    QTemporaryFile work(path + QStringLiteral(".repair-XXXXXX"));
    if (!work.open()) throw StoreError(QStringLiteral("cannot make a work file beside %1").arg(path));
    work.setAutoRemove(false);
    const QString workPath = work.fileName();
    work.close();
    QFile::remove(workPath);  // the database makes its own file; the name stays ours until the end
    const auto removeWork = qScopeGuard([&workPath] { QFile::remove(workPath); });
    {
        SqlCipherDatabase database(path, password, SqlCipherDatabase::OpenMode::Existing);
        result.unreadable = copyReadableRows(database, workPath, password, progress);
    }
    report(progress, 90);
    const QString kept =
        path + QStringLiteral(".%1.old").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
    // The old file gets its second name before the new one takes the first.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) != 0 &&
        !QFile::copy(path, kept))
        throw StoreError(QStringLiteral("cannot keep the old store as %1").arg(kept));
    QFile::setPermissions(workPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (::rename(QFile::encodeName(workPath).constData(), QFile::encodeName(path).constData()) != 0)
        throw StoreError(QStringLiteral("cannot put the repaired store in place of %1").arg(path));
    result.keptPath = kept;
    report(progress, 100);
    return result;
}

QString backupFileName(const QDateTime& now) {
    return QStringLiteral("back_") + now.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".seg");
}

void backupStore(SqlCipherDatabase& database, const QString& target) {
    const QFileInfo store(database.path());
    const QFileInfo copy(target);
    if (copy.absoluteFilePath() == store.absoluteFilePath() ||
        (copy.exists() && copy.canonicalFilePath() == store.canonicalFilePath()))
        throw StoreError(QStringLiteral("the store cannot be its own backup"));
    // A write lock for the copy: every committed change is in the file and none can start.
    database.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const bool copied = copyPrivateFile(store.absoluteFilePath(), copy.absoluteFilePath());
    database.exec(QStringLiteral("ROLLBACK"));
    if (!copied) throw StoreError(QStringLiteral("cannot copy the store to %1").arg(target));
}

}  // namespace tessaly
