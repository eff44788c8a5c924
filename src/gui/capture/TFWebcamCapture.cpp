#include "gui/capture/TFWebcamCapture.h"

#include "core/capture/CaptureRecorder.h"
#include "core/shared/IOperator.h"
#include "gui/shared/GuardedSlot.h"
#include "render/CaptureImages.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Capturar foto desde Webcam");
constexpr int kLiveIntervalMs = 100;

// "Sin Imagen", grey, 16 points, bold, in the middle of the picture area.
QPixmap noPicture(const QSize& size) {
    QPixmap blank(size);
    blank.fill(Qt::white);
    QPainter painter(&blank);
    QFont font = painter.font();
    font.setPointSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::gray);
    painter.drawText(blank.rect(), Qt::AlignCenter, QStringLiteral("Sin Imagen"));
    return blank;
}

}  // namespace

TFWebcamCapture::TFWebcamCapture(CaptureRecorder& captures, IOperator& op, QString identity, QString source,
                                 QWidget* parent)
    : QDialog(parent),
      m_captures(captures),
      m_operator(op),
      m_identity(std::move(identity)),
      m_source(std::move(source)),
      m_live(new QTimer(this)) {
    setObjectName(QStringLiteral("TFWebcamCapture"));
    setWindowTitle(kTitle);
    m_askText = [this](const QString& title, const QString& prompt, const QString& proposed) {
        return QInputDialog::getText(this, title, prompt, QLineEdit::Normal, proposed);
    };
    auto* layout = new QVBoxLayout(this);
    m_view = new QLabel(this);
    m_view->setObjectName(QStringLiteral("imgWebcam"));
    m_view->setFixedSize(480, 360);
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setPixmap(noPicture(m_view->size()));
    layout->addWidget(m_view, 0, Qt::AlignCenter);
    auto* buttons = new QHBoxLayout;
    m_take = new QPushButton(QStringLiteral("Capturar de nuevo"), this);
    m_take->setObjectName(QStringLiteral("btCapturarDeNuevo"));
    m_save = new QPushButton(QStringLiteral("Guardar"), this);
    m_save->setObjectName(QStringLiteral("btGuardar"));
    m_save->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btCancelar"));
    buttons->addWidget(m_take);
    buttons->addWidget(m_save);
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_take, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { takePicture(); }); });
    connect(m_save, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { save(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The live picture, until one is taken.
    connect(m_live, &QTimer::timeout, this, [this] {
        if (const std::optional<QImage> live = frame(nullptr)) showImage(*live);
    });
}

std::optional<QImage> TFWebcamCapture::frame(QString* error) {
    if (m_source.startsWith(QLatin1String("file:"))) {
        // A picture standing in for a camera is read once.
        if (m_still.isNull()) m_still = captureimages::toImage(captureimages::fromFile(m_source.mid(5)));
        if (m_still.isNull() && error) *error = QStringLiteral("no se puede leer %1").arg(m_source.mid(5));
        return m_still.isNull() ? std::nullopt : std::optional<QImage>(m_still);
    }
    if (!m_camera.isOpen()) {
        const QString device =
            m_source.isEmpty() ? V4l2Camera::devices().value(0).section(QLatin1Char('\t'), 0, 0) : m_source;
        if (!m_camera.open(device, error)) return std::nullopt;
    }
    const std::optional<TCapturedImage> captured = m_camera.frame(error);
    if (!captured) return std::nullopt;
    return captureimages::toImage(*captured);
}

void TFWebcamCapture::showImage(const QImage& image) {
    m_view->setPixmap(QPixmap::fromImage(image).scaled(m_view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFWebcamCapture::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A moment after showing, the camera starts by itself.
    QTimer::singleShot(0, this, [this] {
        QString error;
        if (!frame(&error)) {
            TAvisoRequest request;
            request.caption = QStringLiteral("Error");
            request.text = QStringLiteral(
                "No se puedo procesar la operación.\r\nNo se ha encontrado una webcam en su "
                "equipo.");
            m_operator.TFAviso(request);
            return;
        }
        m_live->start(kLiveIntervalMs);
    });
}

void TFWebcamCapture::hideEvent(QHideEvent* event) {
    m_live->stop();
    m_camera.close();
    QDialog::hideEvent(event);
}

bool TFWebcamCapture::takePicture() {
    QString error;
    const std::optional<QImage> taken = frame(&error);
    if (!taken) {
        m_operator.ShowMessageSevere(kTitle, QStringLiteral("Se ha producido un error al intentar capturar la "
                                                            "imagen.\r\nError: ") +
                                                 error);
        m_save->setEnabled(false);
        return false;
    }
    m_live->stop();
    m_picture = *taken;
    showImage(m_picture);
    m_save->setEnabled(true);
    // The camera is free again as soon as the picture is taken.
    m_camera.close();
    return true;
}

void TFWebcamCapture::save() {
    const QString identity =
        m_askText(kTitle, QStringLiteral("DNI de la persona identificada por la foto"), m_identity);
    if (identity.trimmed().isEmpty() || m_picture.isNull()) return;
    if (m_captures.recordWebcamPicture(identity, QDateTime::currentDateTime(), captureimages::jpeg(m_picture)))
        accept();
}

}  // namespace tessaly
