#include "gui/capture/TFFormModalEscaner.h"

#include "core/capture/CaptureRecorder.h"
#include "core/dossier/DocumentLimits.h"
#include "core/shared/IOperator.h"
#include "gui/shared/GuardedSlot.h"
#include "render/CaptureImages.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Tessaly");
const QString kNamingTitle = QStringLiteral("Escaneado de documentos");

QString tooBigMessage() {
    return QStringLiteral(
               "La imagen es demasiado grande para su posterior envio al servidor\r\nEl tamaño máximo "
               "permitido es de %1 kb")
        .arg(documentlimits::kMaxKilobytes);
}

}  // namespace

TFFormModalEscaner::TFFormModalEscaner(CaptureRecorder& captures, IOperator& op, QWidget* parent)
    : QDialog(parent), m_captures(captures), m_operator(op), m_scan(&sanescanner::scan) {
    setObjectName(QStringLiteral("TFFormModalEscaner"));
    setWindowTitle(QStringLiteral("Escanear documento referencia"));
    m_askName = [this](const QString& title, const QString& prompt) {
        return QInputDialog::getText(this, title, prompt);
    };
    auto* layout = new QVBoxLayout(this);
    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(new QLabel(QStringLiteral("Escáner:"), this));
    m_device = new QComboBox(this);
    m_device->setObjectName(QStringLiteral("cbEscaner"));
    // SANE asks every backend (network ones too) for its scanners: that may take a moment.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList devices = sanescanner::devices();
    QApplication::restoreOverrideCursor();
    for (const QString& device : devices)
        m_device->addItem(device.section(QLatin1Char('\t'), 1) + QStringLiteral(" (") +
                              device.section(QLatin1Char('\t'), 0, 0) + QLatin1Char(')'),
                          device.section(QLatin1Char('\t'), 0, 0));
    deviceRow->addWidget(m_device, 1);
    layout->addLayout(deviceRow);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("imgEscaneo"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(360, 420);
    m_picture->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_picture, 1);
    auto* browse = new QHBoxLayout;
    m_previous = new QPushButton(QStringLiteral("<"), this);
    m_previous->setObjectName(QStringLiteral("btAnterior"));
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("lblPosicion"));
    m_next = new QPushButton(QStringLiteral(">"), this);
    m_next->setObjectName(QStringLiteral("btSiguiente"));
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("lblTamano"));
    browse->addWidget(m_previous);
    browse->addWidget(m_position);
    browse->addWidget(m_next);
    browse->addStretch();
    browse->addWidget(m_size);
    layout->addLayout(browse);
    auto* actions = new QHBoxLayout;
    auto* again = new QPushButton(QStringLiteral("Escanear de nuevo"), this);
    again->setObjectName(QStringLiteral("btEscanearDeNuevo"));
    m_rotate = new QPushButton(QStringLiteral("Rotar"), this);
    m_rotate->setObjectName(QStringLiteral("btRotar"));
    m_save = new QPushButton(QStringLiteral("Guardar"), this);
    m_save->setObjectName(QStringLiteral("btGuardar"));
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btCancelar"));
    for (QPushButton* button : {again, m_rotate, m_save}) actions->addWidget(button);
    actions->addStretch();
    actions->addWidget(cancel);
    layout->addLayout(actions);
    m_rotate->setEnabled(false);
    m_save->setEnabled(false);
    connect(again, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { scan(); }); });
    connect(m_rotate, &QPushButton::clicked, this, [this] { rotate(); });
    connect(m_save, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { save(); }); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_current + 1); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showPage(-1);
}

void TFFormModalEscaner::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_scannedOnShow) return;
    m_scannedOnShow = true;
    // A moment after showing: the window is on screen while the scanner works.
    QTimer::singleShot(0, this, [this] {
        bool started = false;
        runGuarded(m_operator, [this, &started] { started = scan(); });
        if (!started) reject();
    });
}

bool TFFormModalEscaner::scan() {
    m_pages.clear();
    m_jpegs.clear();
    m_signed.clear();
    TScanRequest request;
    request.device = m_device->currentData().toString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TScanResult scanned = m_scan(request);
    QApplication::restoreOverrideCursor();
    if (scanned.pages.isEmpty()) {
        m_operator.ShowMessageSevere(
            kTitle, scanned.message.isEmpty() ? QStringLiteral("No se ha escaneado nada.") : scanned.message);
        showPage(-1);
        return false;
    }
    for (const TCapturedImage& page : scanned.pages) {
        const QImage image = captureimages::toImage(page);
        const QByteArray jpeg = captureimages::jpeg(image);
        m_size->setText(captureimages::sizeText(jpeg.size()));
        if (!documentlimits::withinSize(jpeg.size(), false)) {
            m_operator.ShowMessageOK(kTitle, tooBigMessage());
            continue;
        }
        m_pages.append(image);
        m_jpegs.append(jpeg);
    }
    m_rotate->setEnabled(true);
    m_save->setEnabled(!m_pages.isEmpty());
    showPage(int(m_pages.size()) - 1);
    return true;
}

void TFFormModalEscaner::showPage(int index) {
    m_current = m_pages.isEmpty() ? -1 : qBound(0, index, int(m_pages.size()) - 1);
    if (m_current < 0) {
        m_picture->setText(QStringLiteral("Sin Imagen"));
        m_position->clear();
    } else {
        m_picture->setPixmap(
            QPixmap::fromImage(m_pages[m_current])
                .scaled(m_picture->size() - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_position->setText(QStringLiteral("%1 de %2").arg(m_current + 1).arg(m_pages.size()));
        m_size->setText(captureimages::sizeText(m_jpegs[m_current].size()));
    }
    m_previous->setEnabled(m_current > 0);
    m_next->setEnabled(m_current >= 0 && m_current < m_pages.size() - 1);
    m_save->setEnabled(!m_pages.isEmpty());
}

void TFFormModalEscaner::rotate() {
    if (m_current < 0) return;
    const QImage turned = m_pages[m_current].transformed(QTransform().rotate(90));
    const QByteArray jpeg = captureimages::jpeg(turned);
    m_size->setText(captureimages::sizeText(jpeg.size()));
    if (!documentlimits::withinSize(jpeg.size(), false)) {
        m_operator.ShowMessageOK(kTitle, tooBigMessage());
        return;
    }
    m_pages[m_current] = turned;
    m_jpegs[m_current] = jpeg;
    showPage(m_current);
}

// A name the operator types that TAKEN does not refuse: asked again when it does; none when blank.
std::optional<QString> TFFormModalEscaner::askFreeName(const QString& prompt,
                                                       const std::function<bool(const QString&)>& taken) {
    for (;;) {
        const std::optional<QString> typed = capturenames::typedName(m_askName(kNamingTitle, prompt));
        if (!typed) return std::nullopt;
        if (!taken(*typed)) return typed;
        m_operator.ShowMessageOK(kTitle,
                                 QStringLiteral("Ya existe un documento con este nombre. Indique otro nombre."));
    }
}

void TFFormModalEscaner::save() {
    const int count = int(m_jpegs.size());
    QStringList names;
    const bool fromRoot =
        count > 1 && m_operator.askYesNo(kTitle, QStringLiteral("Hay mas de una imagen escaneada. ¿Quiere que se "
                                                                "nombren automaticamente a partir de una raiz?"));
    if (fromRoot) {
        // A root whose names are taken cannot change by itself: the operator gives another.
        const std::optional<QString> root =
            askFreeName(QStringLiteral("Nombre raiz del documento"), [this, count](const QString& typed) {
                for (int i = 0; i < count; ++i)
                    if (m_captures.nameTaken(typed + QLatin1Char('_') + QString::number(i))) return true;
                return false;
            });
        if (!root) return;
        m_typedName = *root;
        for (int i = 0; i < count; ++i) names.append(*root + QLatin1Char('_') + QString::number(i));
    } else {
        for (int i = 0; i < count; ++i) {
            const std::optional<QString> name = askFreeName(
                QStringLiteral("Nombre del documento"),
                [this, &names](const QString& typed) { return names.contains(typed) || m_captures.nameTaken(typed); });
            if (!name) return;
            if (names.isEmpty()) m_typedName = *name;
            names.append(*name);
        }
    }
    const CaptureRecorder::TScansSaved saved = m_captures.saveScans(m_jpegs, names);
    m_signed = saved.signedFiles;
    if (saved.complete) accept();
}

}  // namespace tessaly
