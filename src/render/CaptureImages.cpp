#include "render/CaptureImages.h"

#include <QBuffer>
#include <QImageReader>
#include <QLocale>

#include <cstring>

namespace tessaly::captureimages {

QImage toImage(const TCapturedImage& captured) {
    if (captured.isNull()) return {};
    const QImage view(
        reinterpret_cast<const uchar*>(captured.pixels.constData()), captured.width, captured.height,
        captured.bytesPerLine,
        captured.format == TCapturedImage::Format::Rgb888 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    return view.copy();
}

QByteArray jpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPEG", quality)) return {};
    return bytes;
}

TCapturedImage fromFile(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB888);
    TCapturedImage captured;
    if (image.isNull()) return captured;
    captured.format = TCapturedImage::Format::Rgb888;
    captured.width = image.width();
    captured.height = image.height();
    captured.bytesPerLine = image.width() * 3;
    captured.pixels.resize(qsizetype(captured.bytesPerLine) * captured.height);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(captured.pixels.data() + qsizetype(y) * captured.bytesPerLine, image.constScanLine(y),
                    size_t(captured.bytesPerLine));
    return captured;
}

QString sizeText(qint64 bytes) {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    return QStringLiteral("Tamaño real :") + spanish.toString(double(bytes) / 1024.0, 'f', 2) +
           QStringLiteral(" Kb (") + spanish.toString(double(bytes) / (1024.0 * 1024.0), 'f', 2) +
           QStringLiteral(" Mb)");
}

}  // namespace tessaly::captureimages
