#pragma once

#include "core/capture/CapturedImage.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly {

// A webcam through V4L2 (libv4l2 converts whatever the camera sends into RGB),
// open for the object's lifetime: the preview reads frame after frame, and the
// camera is free again as soon as the object goes.
class V4l2Camera {
public:
    V4l2Camera() = default;
    ~V4l2Camera();
    V4l2Camera(const V4l2Camera&) = delete;
    V4l2Camera& operator=(const V4l2Camera&) = delete;

    // "PATH<TAB>NAME" of each video capture device.
    static QStringList devices();

    bool open(const QString& device, QString* error);
    bool isOpen() const { return m_fd >= 0; }
    std::optional<TCapturedImage> frame(QString* error);
    void close();

private:
    int m_fd = -1;
    int m_width = 0;
    int m_height = 0;
    int m_bytesPerLine = 0;
    int m_imageSize = 0;
};

}  // namespace tessaly
