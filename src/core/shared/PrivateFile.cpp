#include "core/shared/PrivateFile.h"

#include <QFile>
#include <QSaveFile>

namespace tessaly {

bool writePrivateFile(const QString& path, const QByteArray& content) {
    if (path.isEmpty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // QSaveFile writes a temporary beside the target; restrict it before any byte lands.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool copyPrivateFile(const QString& source, const QString& destination) {
    QFile file(source);
    return file.open(QIODevice::ReadOnly) && writePrivateFile(destination, file.readAll());
}

}  // namespace tessaly
