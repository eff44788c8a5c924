#pragma once

#include "core/capture/V4l2Camera.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace tessaly {

class CaptureRecorder;
class IOperator;

// "Capturar foto desde Webcam": the camera's live picture, "Capturar de nuevo"
// to take it, "Guardar" to name it by the person's identity number, sign it
// and record it. SOURCE is a V4L2 device ("/dev/video0"; empty: the first
// camera) or "file:IMAGE", a picture that stands in for a camera.
class TFWebcamCapture : public QDialog {
    Q_OBJECT
public:
    using AskText = std::function<QString(const QString& title, const QString& prompt, const QString& proposed)>;

    TFWebcamCapture(CaptureRecorder& captures, IOperator& op, QString identity, QString source,
                    QWidget* parent = nullptr);

    void setTextAsker(AskText ask) { m_askText = std::move(ask); }
    // Takes the picture now (what "Capturar de nuevo" does).
    bool takePicture();
    const QImage& picture() const { return m_picture; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<QImage> frame(QString* error);
    void showImage(const QImage& image);
    void save();

    CaptureRecorder& m_captures;
    IOperator& m_operator;
    QString m_identity;
    QString m_source;
    AskText m_askText;
    V4l2Camera m_camera;
    QImage m_picture;
    QImage m_still;  // the picture of a "file:" source
    QTimer* m_live;
    QLabel* m_view;
    QPushButton* m_take;
    QPushButton* m_save;
};

}  // namespace tessaly
