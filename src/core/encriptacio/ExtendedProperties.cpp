/*
 * Reads the pass phrase from a configuration file as code page 1252 text. An unreadable file gives
 * an empty optional, a file without the entry a null string, and of several entries the last
 * counts.
 */
#include "ExtendedProperties.h"

#include "shared/Cp1252.h"

#include <QFile>

namespace tessaly {

std::optional<QString> loadConfigPassPhrase(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QString passPhrase;
    for (const QByteArray& rawLine : file.readAll().split('\n')) {
        QByteArray line = rawLine;
        if (line.endsWith('\r')) line.chop(1);
        if (line.contains("extended=")) passPhrase = cp1252::toUnicode(line.mid(9, 100));
    }
    return passPhrase;
}

}  // namespace tessaly
