/*
 * Writes the history rows, all or those of a range of days, to a CSV file and on request deletes
 * them from the store. The rows are first gathered in memory, and one that cannot be written
 * faithfully stops the export before the file is opened. Deletion starts only after the file has
 * been committed, and covers exactly the rows written to it. Refusals and write failures leave as
 * exceptions, while progress goes to the caller's callback.
 */
#include "core/history/HistoryExport.h"

#include "core/history/HistoryChain.h"
#include "core/store/DossierSchema.h"
#include "core/store/SqlCipherDatabase.h"

#include <QSaveFile>

namespace tessaly {
namespace {

// NULL becomes an empty text before any conversion. A date uses the part of the format before the
// first space, so "dd/MM/yyyy hh:mm" gives "dd/MM/yyyy".
QString asText(const FieldDef& field, const QVariant& stored, const QString& dateTimeFormat) {
    if (stored.isNull()) return QString();
    const QVariant value = field.fromStorage(stored);
    switch (field.type) {
        case FieldType::DateTime:
            return value.toDateTime().toString(dateTimeFormat);
        case FieldType::Date:
            return value.toDate().toString(dateTimeFormat.section(QLatin1Char(' '), 0, 0));
        case FieldType::Boolean:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return value.toString();
    }
}

}  // namespace

TCSVMarloHistoryAR::TCSVMarloHistoryAR(SqlCipherDatabase& database, QString dateTimeFormat)
    : m_database(database), m_dateTimeFormat(std::move(dateTimeFormat)) {}

QString TCSVMarloHistoryAR::finishedMessage() {
    return QStringLiteral("El proceso ha finalizado con exito");
}

THistoryExportResult TCSVMarloHistoryAR::exportTo(const QString& path, const std::optional<THistoryDays>& days,
                                                  bool remove, const Progress& progress) {
    // The callback is optional, so every report goes through this test.
    const auto report = [&progress](const QString& status, qint64 position, qint64 count) {
        if (progress) progress(status, position, count);
    };
    const TableDef& logs = dossierTable(QStringLiteral("logs"));
    QStringList names;
    QStringList columns;
    for (const FieldDef& field : logs.fields) {
        names.append(field.name);
        columns.append(quoteIdentifier(field.name));
    }
    // The first ten characters are compared as text, which follows date order because the bounds
    // are written as yyyy-MM-dd. The time of day plays no part, and both end days are included.
    const QString where = days ? QStringLiteral(" WHERE substr(IDFecha, 1, 10) BETWEEN ? AND ?") : QString();
    QVariantList bounds;
    if (days)
        bounds = {days->first.toString(QStringLiteral("yyyy-MM-dd")),
                  days->last.toString(QStringLiteral("yyyy-MM-dd"))};
    // Uses the same condition and bounds as the query below, so the progress total matches the
    // rows it reads.
    const qint64 count = m_database.scalar(QStringLiteral("SELECT count(*) FROM logs") + where, bounds).toLongLong();

    TCSVMarlo file;
    file.addLine(names);
    QList<qint64> exported;
    qint64 errors = 0;
    // rowid is column 0, which is why field i is read from column i + 1 below.
    SqlStatement rows = m_database.prepare(
        QStringLiteral("SELECT rowid, %1 FROM logs%2 ORDER BY rowid").arg(columns.join(QStringLiteral(", ")), where));
    rows.bindAll(bounds);
    report(QStringLiteral("Procesando exportación..."), 0, count);
    while (rows.next()) {
        QStringList values;
        for (qsizetype i = 0; i < logs.fields.size(); ++i)
            values.append(asText(logs.fields[i], rows.value(int(i) + 1), m_dateTimeFormat));
        // An audit file says what the history holds, or nothing: a value it would change is an error.
        if (!file.canWrite(values)) {
            // The loop goes on after an error so that the final message can give the full number.
            ++errors;
            continue;
        }
        file.addLine(values);
        exported.append(rows.value(0).toLongLong());
        report(QStringLiteral("Procesando exportación..."), exported.size() + errors, count);
    }
    report(QString(), 0, count);
    // Thrown before the output is opened, so a file already at PATH keeps its contents.
    if (errors > 0)
        throw HistoryExportRefused(
            QStringLiteral("Se han producido %1error/es,el proceso ha sido cancelado").arg(errors));
    if (exported.isEmpty()) throw HistoryExportRefused(QStringLiteral("No se han localizado registros."));

    // QSaveFile writes to a temporary file and replaces the target only on commit. The permissions
    // are limited to the owner before any history is written, and a short write counts as a
    // failure.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        out.write(file.bytes()) != file.bytes().size() || !out.commit())
        throw StoreError(QStringLiteral("No se puede escribir %1: %2").arg(path, out.errorString()));

    THistoryExportResult result{exported.size(), 0};
    if (!remove) return result;
    m_database.transaction([&] {
        // forget finds the digests by the position of their rows, so it has to run while those
        // rows are still in logs.
        HistoryChain(m_database).forget(exported);
        SqlStatement removal = m_database.prepare(QStringLiteral("DELETE FROM logs WHERE rowid = ?"));
        // Deletes by the collected row ids instead of repeating the date condition, so a row that
        // was not written to the file is not removed.
        for (const qint64 rowId : std::as_const(exported)) {
            removal.bind(1, rowId).run();
            removal.reset();
            ++result.removed;
            report(QStringLiteral("Eliminando registros exportados..."), result.removed, exported.size());
        }
    });
    report(QString(), 0, 0);
    return result;
}

}  // namespace tessaly
