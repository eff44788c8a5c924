#include "core/shared/PrivateFile.h"

#include <QFile>
#include <QSaveFile>

#include <functional>

namespace tessaly {
namespace {

// Writes through a temporary beside PATH, restricted before any byte lands,
// and renames it over PATH only when WRITE succeeded.
bool replacePrivately(const QString& path, const std::function<bool(QSaveFile&)>& write) {
    if (path.isEmpty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!write(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

bool writePrivateFile(const QString& path, const QByteArray& content) {
    return replacePrivately(path, [&content](QSaveFile& file) { return file.write(content) == content.size(); });
}

bool copyPrivateFile(const QString& source, const QString& destination) {
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) return false;
    // A piece at a time: a store of a million dossiers is copied without holding it in memory.
    return replacePrivately(destination, [&input](QSaveFile& file) {
        while (!input.atEnd()) {
            const QByteArray piece = input.read(1 << 20);
            if (piece.isEmpty() || file.write(piece) != piece.size()) return false;
        }
        return input.error() == QFileDevice::NoError;
    });
}

}  // namespace tessaly
