#include "gui/capture/TfHuellaCapture.h"

#include "core/capture/CaptureRecorder.h"
#include "core/shared/IOperator.h"
#include "gui/shared/GuardedSlot.h"
#include "render/CaptureImages.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QString kNoPrint = QStringLiteral("<< Sin Huella >>");

}  // namespace

TfHuellaCapture::TfHuellaCapture(CaptureRecorder& captures, IOperator& op, const QString& isoCountry, QString identity,
                                 QWidget* parent)
    : QDialog(parent), m_captures(captures), m_operator(op), m_read([] { return fingerprintreader::capture(); }) {
    setObjectName(QStringLiteral("TfHuellaCapture"));
    setWindowTitle(QStringLiteral("Captura de huella dactilar"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    auto* holder = new QWidget(m_tabs);
    auto* form = new QFormLayout(holder);
    m_identity = new QLineEdit(identity, holder);
    m_identity->setObjectName(QStringLiteral("edDNI"));
    form->addRow((isoCountry == QLatin1String("ec") ? QStringLiteral("CI ") : QStringLiteral("DNI ")) +
                     QStringLiteral("de la persona identificada por esta huella"),
                 m_identity);
    m_hand = new QComboBox(holder);
    m_hand->setObjectName(QStringLiteral("cbMano"));
    m_hand->addItems({QStringLiteral("Izquierda"), QStringLiteral("Derecha")});
    m_hand->setCurrentText(QStringLiteral("Derecha"));
    form->addRow(QStringLiteral("Mano"), m_hand);
    m_finger = new QComboBox(holder);
    m_finger->setObjectName(QStringLiteral("cbDedo"));
    m_finger->addItems({QStringLiteral("Pulgar"), QStringLiteral("Indice"), QStringLiteral("Medio"),
                        QStringLiteral("Anular"), QStringLiteral("Meñique")});
    m_finger->setCurrentText(QStringLiteral("Indice"));
    form->addRow(QStringLiteral("Dedo"), m_finger);
    auto* note =
        new QLabel(QStringLiteral("Velor AC precisa de dos huellas dactilares para una  identificación  cierta,  "
                                  "se recomi- enda que se utilicen los dedos índices de ambas manos."),
                   holder);
    note->setWordWrap(true);
    form->addRow(note);
    m_tabs->addTab(holder, QStringLiteral("Datos del titular"));
    auto* reading = new QWidget(m_tabs);
    auto* readingLayout = new QVBoxLayout(reading);
    m_panel = new QLabel(kNoPrint, reading);
    m_panel->setObjectName(QStringLiteral("imgHuella"));
    m_panel->setAlignment(Qt::AlignCenter);
    m_panel->setFixedSize(260, 320);
    m_panel->setFrameShape(QFrame::StyledPanel);
    readingLayout->addWidget(m_panel, 0, Qt::AlignCenter);
    m_quality = new QProgressBar(reading);
    m_quality->setObjectName(QStringLiteral("pbCalidad"));
    m_quality->setRange(0, 100);
    m_quality->setValue(0);
    m_quality->setFormat(QStringLiteral("Calidad %p %"));
    readingLayout->addWidget(m_quality);
    m_status = new QLabel(reading);
    m_status->setObjectName(QStringLiteral("lblEstado"));
    readingLayout->addWidget(m_status);
    m_tabs->addTab(reading, QStringLiteral("Captura de Huella"));
    layout->addWidget(m_tabs);
    auto* buttons = new QHBoxLayout;
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("btHuella"));
    m_button->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
    close->setObjectName(QStringLiteral("btCerrar"));
    buttons->addStretch();
    buttons->addWidget(m_button);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_button, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { press(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    setStep(1);
}

void TfHuellaCapture::setStep(int step) {
    m_step = step;
    static const char* const captions[] = {"Capturar Huella", "Guardar", "Capturar de Nuevo"};
    m_button->setText(QString::fromUtf8(captions[step - 1]));
}

void TfHuellaCapture::setStatus(const QString& text, bool alarm) {
    m_status->setText(text);
    m_status->setStyleSheet(alarm ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

void TfHuellaCapture::press() {
    if (m_step == 0) return;  // a reading is under way
    if (m_step == 2) {
        save();
        return;
    }
    if (m_step == 1 && m_identity->text().trimmed().isEmpty()) {
        TAvisoRequest request;
        request.caption = QStringLiteral("Error");
        request.text = QStringLiteral("\n\rPor favor, indique el DNI del titular o apoderado.");
        m_operator.TFAviso(request);
        m_identity->selectAll();
        m_identity->setFocus();
        return;
    }
    m_tabs->setCurrentIndex(1);
    // "Guardar" already, but held until the reading is in.
    m_step = 0;
    m_button->setText(QStringLiteral("Guardar"));
    m_button->setEnabled(false);
    QTimer::singleShot(0, this, [this] { runGuarded(m_operator, [this] { capture(); }); });
}

void TfHuellaCapture::capture() {
    m_panel->setText(kNoPrint);
    m_print = QImage();
    m_quality->setValue(0);
    m_button->setEnabled(false);
    setStatus(QStringLiteral("Esperando..."), true);
    const TFingerprintReading reading = m_read();
    m_button->setEnabled(true);
    if (reading.outcome == TFingerprintReading::Outcome::NoDevice ||
        reading.outcome == TFingerprintReading::Outcome::Failed) {
        setStatus(QStringLiteral("Cancelado."), true);
        m_operator.ShowMessageSevere(windowTitle(), reading.message);
        setStep(3);
        return;
    }
    m_quality->setValue(reading.quality);
    const bool good = reading.quality >= fingerprintreader::kGoodQuality;
    setStatus(fingerprintreader::qualityText(reading.quality), !good);
    if (!good) {
        setStep(3);
        return;
    }
    m_print = captureimages::toImage(reading.image);
    m_panel->setPixmap(QPixmap::fromImage(m_print).scaled(m_panel->size(), Qt::KeepAspectRatio));
    setStep(2);
}

void TfHuellaCapture::save() {
    const QString file =
        capturenames::fingerprintFile(m_identity->text(), m_finger->currentText(), m_hand->currentText());
    const bool recorded =
        !m_print.isNull() && m_captures.saveCapture(file, captureimages::jpeg(m_print, 70)) &&
        m_captures.signAndRecordCapture(QDir(m_captures.captureFolder()).filePath(file), TPersonalCapture::Fingerprint);
    if (!recorded) {
        setStep(3);
        setStatus(QStringLiteral("Error al fimar el fichero."), true);
        m_panel->setText(QLatin1Char(' ') + kNoPrint);
        return;
    }
    if (!m_operator.askYesNo(QStringLiteral("Aviso"), QStringLiteral("¿Desea capturar otra huella?"))) {
        accept();
        return;
    }
    m_print = QImage();
    m_panel->setText(kNoPrint);
    m_quality->setValue(0);
    m_status->clear();
    setStep(1);
    m_tabs->setCurrentIndex(0);
    m_finger->setFocus();
}

}  // namespace tessaly
