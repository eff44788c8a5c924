#include "core/capture/V4l2Camera.h"

#include "core/shared/Trace.h"

#include <QDir>

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <cerrno>
#include <cstring>

namespace tessaly {
namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

V4l2Camera::~V4l2Camera() {
    close();
}

QStringList V4l2Camera::devices() {
    QStringList found;
    const QStringList nodes = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
    for (const QString& node : nodes) {
        const QString path = QStringLiteral("/dev/") + node;
        const int fd = v4l2_open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
        if (fd < 0) continue;
        v4l2_capability capability{};
        if (v4l2_ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0 && (capability.device_caps & V4L2_CAP_VIDEO_CAPTURE))
            found.append(path + QLatin1Char('\t') + QString::fromUtf8(reinterpret_cast<const char*>(capability.card)));
        v4l2_close(fd);
    }
    return found;
}

bool V4l2Camera::open(const QString& device, QString* error) {
    close();
    m_fd = v4l2_open(QFile::encodeName(device).constData(), O_RDWR);
    if (m_fd < 0) {
        if (error) *error = QStringLiteral("%1: %2").arg(device, systemError());
        return false;
    }
    v4l2_capability capability{};
    if (v4l2_ioctl(m_fd, VIDIOC_QUERYCAP, &capability) != 0 || !(capability.device_caps & V4L2_CAP_VIDEO_CAPTURE)) {
        if (error) *error = QStringLiteral("%1 no es una cámara").arg(device);
        close();
        return false;
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = 640;
    format.fmt.pix.height = 480;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (v4l2_ioctl(m_fd, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
        if (error) *error = QStringLiteral("%1 no entrega imágenes RGB: %2").arg(device, systemError());
        close();
        return false;
    }
    m_width = int(format.fmt.pix.width);
    m_height = int(format.fmt.pix.height);
    m_bytesPerLine = int(format.fmt.pix.bytesperline ? format.fmt.pix.bytesperline : format.fmt.pix.width * 3);
    m_imageSize = int(format.fmt.pix.sizeimage ? format.fmt.pix.sizeimage : m_bytesPerLine * m_height);
    return true;
}

std::optional<TCapturedImage> V4l2Camera::frame(QString* error) {
    if (m_fd < 0) return std::nullopt;
    TCapturedImage image;
    image.format = TCapturedImage::Format::Rgb888;
    image.width = m_width;
    image.height = m_height;
    image.bytesPerLine = m_bytesPerLine;
    image.pixels.resize(qMax(m_imageSize, m_bytesPerLine * m_height));
    const ssize_t read = v4l2_read(m_fd, image.pixels.data(), size_t(image.pixels.size()));
    if (read < qsizetype(m_bytesPerLine) * m_height) {
        if (error) *error = systemError();
        trace(QStringLiteral("webcam: short frame (%1 bytes)").arg(read));
        return std::nullopt;
    }
    return image;
}

void V4l2Camera::close() {
    if (m_fd >= 0) v4l2_close(m_fd);
    m_fd = -1;
}

}  // namespace tessaly
