#include "core/crypto/ExtendedProperties.h"

#include "core/shared/Cp1252.h"

#include <QFile>

namespace tessaly {

std::optional<QString> loadConfigPassPhrase(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QString passPhrase;
    // Lines may end in CR LF, LF or CR alone, as the editor that wrote the file left them.
    QByteArray content = file.readAll();
    content.replace("\r\n", "\n").replace('\r', '\n');
    for (const QByteArray& line : content.split('\n'))
        if (line.contains("extended=")) passPhrase = cp1252::toUnicode(line.mid(9, 100));
    return passPhrase;
}

}  // namespace tessaly
