#pragma once

#include <QByteArray>

namespace tessaly {

// A picture as a device delivers it: rows of 8-bit grey or 8-bit RGB samples.
struct TCapturedImage {
    enum class Format { Gray8, Rgb888 };
    Format format = Format::Gray8;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    QByteArray pixels;

    bool isNull() const { return width <= 0 || height <= 0 || pixels.size() < qsizetype(bytesPerLine) * height; }
};

}  // namespace tessaly
