#pragma once

#include "core/shared/TCSVMarlo.h"
#include "core/store/StoreError.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessaly {

class SqlCipherDatabase;

// The days of the history an export takes, both included; none: all rows.
struct THistoryDays {
    QDate first;
    QDate last;
};

// What an export did.
struct THistoryExportResult {
    qint64 rows = 0;
    qint64 removed = 0;
};

// An export that wrote nothing, with the message the operator is shown.
class HistoryExportRefused : public StoreError {
    using StoreError::StoreError;
};

// The export of the history (table logs) to a file of delimited values: a
// first line of the history's field names, then one line per row in the
// order they were logged. Dates and times in DATETIMEFORMAT, dates in its
// date part. The file is written whole before anything is removed; with
// removal, exactly the exported rows go, in one transaction, and the
// history's digest chain records them as removed.
class TCSVMarloHistoryAR {
public:
    // STATUS: the status line's text (empty to clear it); POSITION of COUNT for the progress bar.
    using Progress = std::function<void(const QString& status, qint64 position, qint64 count)>;

    TCSVMarloHistoryAR(SqlCipherDatabase& database, QString dateTimeFormat);

    // HistoryExportRefused when no row is selected or a row cannot be
    // written; StoreError or a failed file write leave the store as it was.
    THistoryExportResult exportTo(const QString& path, const std::optional<THistoryDays>& days, bool remove,
                                  const Progress& progress = {});

    static QString finishedMessage();

private:
    SqlCipherDatabase& m_database;
    QString m_dateTimeFormat;
};

}  // namespace tessaly
