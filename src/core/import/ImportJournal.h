#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

namespace tessaly {

// What became of each line of one spreadsheet (known by the digest of its
// bytes): the dossier it was imported as, and whether its request was sent.
// Kept beside the store, one record a line, each flushed to disk before the
// caller goes on: a run stopped or killed half way is resumed from it, and no
// line is imported or issued twice.
class ImportJournal {
public:
    ImportJournal(QString path, QByteArray fileDigest);

    static QByteArray digestOf(const QString& file);

    // The lines of this spreadsheet imported so far, with their dossier codes; and those sent.
    const QMap<int, qint64>& imported() const { return m_imported; }
    const QSet<int>& sent() const { return m_sent; }
    bool knowsFile() const { return !m_imported.isEmpty(); }

    // False when the record could not be written to disk.
    bool recordImported(int line, qint64 code);
    bool recordSent(int line);

private:
    bool append(const QByteArray& record);

    QString m_path;
    QByteArray m_digest;
    QMap<int, qint64> m_imported;
    QSet<int> m_sent;
};

}  // namespace tessaly
