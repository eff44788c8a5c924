/*
 * Computes the digests of the history rows and compares them with the rows later. ensure, seal and
 * verify all hash the text that rowTextExpression has SQLite build, so they agree on what a row
 * says. Entries in seq order are paired with rows in rowid order, skipping those marked removed.
 * ensure has to run first, as the other methods expect the table; seal belongs after each insert
 * and forget before each delete, or the pairing slips.
 */
#include "core/history/HistoryChain.h"

#include "core/store/DossierSchema.h"
#include "core/store/SqlCipherDatabase.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace tessaly {
namespace {

// The row's stored values as one text: SQLite's own literal of each field
// (type and value), in the layout's order, so any change of a value or of its
// type changes the text.
const QString& rowTextExpression() {
    // Built once and used by every query here. The fields, their order and the separator are part
    // of what is hashed, so changing any of them makes the digests already stored no longer fit.
    static const QString expression = [] {
        QStringList parts;
        for (const FieldDef& field : dossierTable(QStringLiteral("logs")).fields)
            parts.append(QStringLiteral("quote(%1)").arg(quoteIdentifier(field.name)));
        return parts.join(QStringLiteral(" || char(31) || "));
    }();
    return expression;
}

// The previous digest goes in as its hex text, not as raw bytes. Each digest thus depends on all
// the rows before it.
QString chained(const QString& previous, const QString& rowText) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(previous.toLatin1());
    hash.addData(QByteArrayView("\n"));
    hash.addData(rowText.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

// An entry marked removed has a digest but no row in logs.
struct ChainEntry {
    qint64 seq;
    QString digest;
    bool removed;
};

QList<ChainEntry> chainEntries(SqlCipherDatabase& database) {
    QList<ChainEntry> entries;
    SqlStatement statement = database.prepare(QStringLiteral("SELECT seq, digest, removed FROM logchain ORDER BY seq"));
    while (statement.next())
        entries.append({statement.value(0).toLongLong(), statement.value(1).toString(), statement.value(2).toBool()});
    return entries;
}

// The history rows in row-id order, one looked at ahead.
class HistoryRows {
public:
    explicit HistoryRows(SqlCipherDatabase& database)
        : m_statement(
              database.prepare(QStringLiteral("SELECT rowid, %1 FROM logs ORDER BY rowid").arg(rowTextExpression()))) {
        advance();
    }
    struct Row {
        qint64 rowId;
        QString text;
    };
    const std::optional<Row>& current() const { return m_current; }
    // verify needs the row after the current one to tell an inserted row from a changed one.
    const std::optional<Row>& following() const { return m_following; }
    void next() {
        m_current = std::move(m_following);
        m_following = read();
    }

private:
    void advance() {
        m_current = read();
        m_following = read();
    }
    std::optional<Row> read() {
        if (!m_statement.next()) return std::nullopt;
        return Row{m_statement.value(0).toLongLong(), m_statement.value(1).toString()};
    }
    SqlStatement m_statement;
    std::optional<Row> m_current;
    std::optional<Row> m_following;
};

}  // namespace

HistoryChain::HistoryChain(SqlCipherDatabase& database) : m_database(database) {}

void HistoryChain::ensure() {
    if (m_database.tableExists(QStringLiteral("logchain"))) return;
    // Creating and filling the table belong to one transaction: the test above looks only at
    // whether the table exists, so a table left half filled would not be completed on a later
    // call.
    m_database.transaction([this] {
        m_database.exec(
            QStringLiteral("CREATE TABLE logchain (seq INTEGER PRIMARY KEY, digest TEXT NOT NULL, removed INTEGER NOT "
                           "NULL DEFAULT 0)"));
        QString previous;
        SqlStatement rows =
            m_database.prepare(QStringLiteral("SELECT %1 FROM logs ORDER BY rowid").arg(rowTextExpression()));
        SqlStatement insert = m_database.prepare(QStringLiteral("INSERT INTO logchain (digest) VALUES (?)"));
        while (rows.next()) {
            previous = chained(previous, rows.value(0).toString());
            insert.bind(1, previous).run();
            insert.reset();
        }
    });
}

QString HistoryChain::rowText(qint64 rowId) {
    return m_database.scalar(QStringLiteral("SELECT %1 FROM logs WHERE rowid = ?").arg(rowTextExpression()), {rowId})
        .toString();
}

// Entries marked removed count too, so a new row still links on after the whole history has been
// exported.
QString HistoryChain::lastDigest() {
    return m_database.scalar(QStringLiteral("SELECT digest FROM logchain ORDER BY seq DESC LIMIT 1")).toString();
}

// The row must already be in logs, since its text is read back from there. SQLite gives the new
// entry a seq above the highest one, which puts it at the end of the chain.
void HistoryChain::seal(qint64 rowId) {
    m_database.prepare(QStringLiteral("INSERT INTO logchain (digest) VALUES (?)"))
        .bind(1, chained(lastDigest(), rowText(rowId)))
        .run();
}

THistoryCheck HistoryChain::verify() {
    THistoryCheck check;
    const QList<ChainEntry> entries = chainEntries(m_database);
    HistoryRows rows(m_database);
    QString previous;
    qint64 lastRowId = 0;
    const auto broken = [&check](qint64 rowId, const char* reason) {
        check.brokenRow = rowId;
        check.reason = QString::fromLatin1(reason);
        return check;
    };
    for (qsizetype at = 0; at < entries.size(); ++at) {
        const ChainEntry& entry = entries[at];
        // There is no row to hash here, so the stored digest serves as the link to the next entry
        // and the current row stays where it is.
        if (entry.removed) {
            previous = entry.digest;
            continue;
        }
        const auto& row = rows.current();
        // Entries are left but no rows, so rows are gone from the end. The row id reported is the
        // last one that fitted, or 0 if none did.
        if (!row) return broken(lastRowId, "removed");
        if (chained(previous, row->text) != entry.digest) {
            // The following row fits where the current one does not, so the current one is extra:
            // with digests for A and B and rows A, X, B, the row X is reported.
            if (rows.following() && chained(previous, rows.following()->text) == entry.digest)
                return broken(row->rowId, "inserted");
            // If the current row fits as the successor of this entry, the entry's own row is gone:
            // with digests for A, B, C and rows A, C, the row C is reported. When neither trial
            // fits, the row counts as changed.
            const auto nextKept = std::find_if(entries.cbegin() + at + 1, entries.cend(),
                                               [](const ChainEntry& later) { return !later.removed; });
            if (nextKept != entries.cend() && chained(entry.digest, row->text) == nextKept->digest)
                return broken(row->rowId, "removed");
            return broken(row->rowId, "changed");
        }
        previous = entry.digest;
        lastRowId = row->rowId;
        ++check.rows;
        rows.next();
    }
    // Rows beyond the last entry have no digest.
    if (rows.current()) return broken(rows.current()->rowId, "inserted");
    return check;
}

// The closing DELETE keeps the last digest of the leading removed run. With entries 1 to 5, of
// which 1, 2 and 4 are removed, the first kept is 3 and the last removed before it is 2, so only 1
// goes; 4 stays to bridge its gap. If no entry is kept, the large constant stands in for the
// missing minimum and the last removed digest remains.
void HistoryChain::forget(const QList<qint64>& rowIds) {
    const QSet<qint64> leaving(rowIds.cbegin(), rowIds.cend());
    const QList<ChainEntry> entries = chainEntries(m_database);
    m_database.transaction([&] {
        SqlStatement mark = m_database.prepare(QStringLiteral("UPDATE logchain SET removed = 1 WHERE seq = ?"));
        SqlStatement rows = m_database.prepare(QStringLiteral("SELECT rowid FROM logs ORDER BY rowid"));
        for (const ChainEntry& entry : entries) {
            // Entries removed earlier have no row, so they are skipped before a row is read;
            // reading one for them would shift every later pair.
            if (entry.removed) continue;
            if (!rows.next()) break;
            if (!leaving.contains(rows.value(0).toLongLong())) continue;
            mark.bind(1, entry.seq).run();
            mark.reset();
        }
        // The leading removed digests shrink to the last of them: the chain starts there.
        m_database.exec(QStringLiteral(
            "DELETE FROM logchain WHERE seq < (SELECT max(seq) FROM logchain WHERE removed = 1 AND seq < "
            "coalesce((SELECT min(seq) FROM logchain WHERE removed = 0), 9223372036854775807))"));
    });
}

}  // namespace tessaly
