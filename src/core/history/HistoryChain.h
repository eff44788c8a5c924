#pragma once

#include <QList>
#include <QString>

namespace tessaly {

class SqlCipherDatabase;

// What a check of the history found: the rows it read and, when the chain is
// broken, the first row that does not fit and why ("changed", "removed",
// "inserted").
struct THistoryCheck {
    qint64 rows = 0;
    qint64 brokenRow = 0;  // the logs row id; 0 when the chain holds
    QString reason;
    bool holds() const { return reason.isEmpty(); }
};

// A digest chain over the history rows (table logs), kept in a side table of
// its own (logchain): each row's digest is SHA-256 of the previous digest and
// the row's stored values. A row changed, removed or put in between afterwards
// no longer fits. Rows are matched to their digests by order, not by row id,
// so a compacted store still checks. Rows the export removes keep their
// digest, marked removed, so the chain runs on across the gap; the leading
// run of removed digests shrinks to its last one, where the chain now starts.
class HistoryChain {
public:
    explicit HistoryChain(SqlCipherDatabase& database);

    // Makes the side table when the store has none, and seals the rows the
    // history holds already: they are what the chain starts from.
    void ensure();
    // Appends the digest of the logs row ROWID, just inserted.
    void seal(qint64 rowId);
    // Walks the history and the chain together.
    THistoryCheck verify();
    // Marks the digests of the logs rows ROWIDS removed, before the rows are
    // deleted (in the same transaction).
    void forget(const QList<qint64>& rowIds);

private:
    QString rowText(qint64 rowId);
    QString lastDigest();

    SqlCipherDatabase& m_database;
};

}  // namespace tessaly
