#include "core/dossier/DocumentLimits.h"

#include <QFileInfo>

namespace tessaly::documentlimits {

bool withinSize(qint64 bytes, bool alreadySigned) {
    const qint64 kilobytes = (bytes + 512) / 1024;
    return (alreadySigned ? kilobytes - 30 : kilobytes + 30) < kMaxKilobytes;
}

bool fileWithinSize(const QString& path, bool alreadySigned) {
    const QFileInfo file(path);
    return file.isFile() && withinSize(file.size(), alreadySigned);
}

bool withinNameLimits(const QString& path) {
    return QFileInfo(path).fileName().size() <= kMaxNameLength && path.size() <= kMaxPathLength;
}

QString sizeMessage() {
    return QStringLiteral(
               "La imagen es demasiado grande para su posterior envio al servidor\r\nEl tamaño máximo "
               "permitido es de %1 KB")
        .arg(kMaxKilobytes);
}

QString nameMessage() {
    return QStringLiteral(
               "El nombre del fichero es demasiado largo\n\rEl máximo permitido es de %1 caracteres para "
               "el nombre del fichero\n\ry de %2 para la ruta completa del archivo")
        .arg(kMaxNameLength)
        .arg(kMaxPathLength);
}

}  // namespace tessaly::documentlimits
