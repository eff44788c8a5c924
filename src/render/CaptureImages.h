#pragma once

#include "core/capture/CapturedImage.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tessaly::captureimages {

// A device's picture as a QImage (a deep copy: the device's buffer may go).
QImage toImage(const TCapturedImage& captured);
// The picture as JPEG bytes (QUALITY -1: the standard compression).
QByteArray jpeg(const QImage& image, int quality = -1);
// An image file as a device would deliver it (the webcam's "file:" source); null when unreadable.
TCapturedImage fromFile(const QString& path);
// "Tamaño real :" + kilobytes + " Kb (" + megabytes + " Mb)", two decimals, thousands grouped.
QString sizeText(qint64 bytes);

}  // namespace tessaly::captureimages
