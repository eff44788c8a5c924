#include "core/import/ImportJournal.h"

#include "core/shared/Trace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tessaly {

ImportJournal::ImportJournal(QString path, QByteArray fileDigest)
    : m_path(std::move(path)), m_digest(std::move(fileDigest)) {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return;
    // digest;line;code;imported|sent — a torn last record (a kill mid-write) is ignored.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (!line.endsWith('\n')) break;
        const QList<QByteArray> fields = line.trimmed().split(';');
        if (fields.size() != 4 || fields[0] != m_digest) continue;
        const int row = fields[1].toInt();
        if (fields[3] == "imported") m_imported.insert(row, fields[2].toLongLong());
        if (fields[3] == "sent") m_sent.insert(row);
    }
}

QByteArray ImportJournal::digestOf(const QString& path) {
    QFile file(path);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly)) digest.addData(&file);
    return digest.result().toHex();
}

bool ImportJournal::append(const QByteArray& record) {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(record) != record.size() || !file.flush() ||
        ::fsync(file.handle()) != 0) {
        trace(QStringLiteral("import: the journal %1 was not written").arg(m_path));
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool ImportJournal::recordImported(int line, qint64 code) {
    if (!append(m_digest + ';' + QByteArray::number(line) + ';' + QByteArray::number(code) + ";imported\n"))
        return false;
    m_imported.insert(line, code);
    return true;
}

bool ImportJournal::recordSent(int line) {
    if (!append(m_digest + ';' + QByteArray::number(line) + ';' + QByteArray::number(m_imported.value(line)) +
                ";sent\n"))
        return false;
    m_sent.insert(line);
    return true;
}

}  // namespace tessaly
