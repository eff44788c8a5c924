#include "gui/issuing/GenerateIdDialog.h"

#include "core/shared/IOperator.h"
#include "gui/shared/GuardedSlot.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QString kAttention = QStringLiteral("Atención");

// A combo box of drives, the item's data its mount path.
void fillDrives(QComboBox* box, bool removableOnly) {
    const QString chosen = box->currentData().toString();
    box->clear();
    for (const TDrive& drive : writableDrives(removableOnly)) box->addItem(drive.listText(), drive.path);
    box->setCurrentIndex(chosen.isEmpty() ? -1 : box->findData(chosen));
}

// Selects PATH in BOX, adding it when the box does not list it.
void selectDrive(QComboBox* box, const QString& path) {
    // The list may leave out a token's drive, for instance when the removable filter is on, and
    // the token must still be selectable.
    if (box->findData(path) < 0) box->addItem(path, path);
    box->setCurrentIndex(box->findData(path));
}

}  // namespace

GenerateIdDialog::GenerateIdDialog(GenerateIdPipeline& pipeline, TGenerateIdSetup setup, IOperator& op, QWidget* parent)
    : QDialog(parent), m_pipeline(pipeline), m_setup(std::move(setup)), m_operator(op) {
    setObjectName(QStringLiteral("TFFormGenerarIDNuevaJerarquia"));
    setWindowTitle(QStringLiteral("Generar ID"));
    // The layout reads captions and flags from m_setup, which the initializer list has already
    // filled.
    buildLayout();
    // These callbacks capture this dialog, so the pipeline must not report progress after the
    // dialog has been destroyed.
    m_pipeline.showStatus = [this](const QString& text) {
        m_status->setText(text);
        // The pipeline blocks the event loop while it works; without handling events here the new
        // text would not be drawn until it ended.
        QCoreApplication::processEvents();
    };
    m_pipeline.showStep = [this](int step, const QString& caption) { showStep(step, caption); };
    m_pipeline.showTransfer = [this](int direction, qint64 position, qint64 total) {
        showTransfer(direction, position, total);
    };
}

void GenerateIdDialog::buildLayout() {
    m_devicePanel = new QGroupBox(QStringLiteral("Preparar el dispositivo del cliente"), this);
    m_devicePanel->setObjectName(QStringLiteral("gbDispositivo"));
    m_tokens = new QComboBox(m_devicePanel);
    m_tokens->setObjectName(QStringLiteral("cbTokens"));
    m_tokens->setPlaceholderText(QStringLiteral("Seleccione el token del cliente"));
    m_drives = new QComboBox(m_devicePanel);
    m_drives->setObjectName(QStringLiteral("cbUnidades"));
    m_drives->setPlaceholderText(QStringLiteral("Seleccione una unidad"));
    m_removableOnly = new QCheckBox(QStringLiteral("Sólo discos e&xtraibles"), m_devicePanel);
    m_removableOnly->setObjectName(QStringLiteral("chkExtraibles"));
    auto* refresh = new QPushButton(QStringLiteral("&Actualizar"), m_devicePanel);
    refresh->setObjectName(QStringLiteral("btActualizar"));
    m_space = new QLabel(m_devicePanel);
    m_space->setObjectName(QStringLiteral("lblEspacio"));
    m_start = new QPushButton(QStringLiteral("&Iniciar proceso"), m_devicePanel);
    m_start->setObjectName(QStringLiteral("btIniciar"));
    // Stays disabled until a token or a drive is chosen; tokenChosen and driveChosen enable it.
    m_start->setEnabled(false);
    auto* device = new QFormLayout(m_devicePanel);
    device->addRow(QStringLiteral("&Token del cliente:"), m_tokens);
    device->addRow(QStringLiteral("&Unidad:"), m_drives);
    auto* deviceButtons = new QHBoxLayout;
    deviceButtons->addWidget(m_removableOnly);
    deviceButtons->addStretch();
    deviceButtons->addWidget(refresh);
    deviceButtons->addWidget(m_start);
    device->addRow(m_space);
    device->addRow(deviceButtons);

    m_requestPanel = new QGroupBox(QStringLiteral("Petición"), this);
    m_requestPanel->setObjectName(QStringLiteral("gbPeticion"));
    auto* request = new QVBoxLayout(m_requestPanel);
    // Steps count from 1 while m_steps counts from 0, so step 2 is the label at index 1. showStep
    // relies on this order.
    for (int step = 1; step <= 3; ++step) {
        auto* label = new QLabel(GenerateIdPipeline::stepCaption(step, m_setup.inputs.WithConexion, m_setup.locator),
                                 m_requestPanel);
        label->setObjectName(QStringLiteral("lblPaso%1").arg(step));
        request->addWidget(label);
        m_steps.append(label);
    }
    m_status = new QLabel(m_requestPanel);
    m_status->setObjectName(QStringLiteral("lblEstado"));
    m_status->setWordWrap(true);
    m_transfer = new QLabel(m_requestPanel);
    m_transfer->setObjectName(QStringLiteral("lblEnvio"));
    m_progress = new QProgressBar(m_requestPanel);
    m_progress->setObjectName(QStringLiteral("pbEnvio"));
    m_progress->setValue(0);
    request->addWidget(m_status);
    request->addWidget(m_transfer);
    request->addWidget(m_progress);

    m_copyPanel = new QGroupBox(QStringLiteral("Instalar en el dispositivo del cliente"), this);
    m_copyPanel->setObjectName(QStringLiteral("gbCopia"));
    m_copyDrives = new QComboBox(m_copyPanel);
    m_copyDrives->setObjectName(QStringLiteral("cbUnidadesCopia"));
    m_copyDrives->setPlaceholderText(QStringLiteral("Seleccione una unidad"));
    m_copyRemovableOnly = new QCheckBox(QStringLiteral("Sólo discos extraibles"), m_copyPanel);
    m_copyRemovableOnly->setObjectName(QStringLiteral("chkExtraiblesCopia"));
    m_copy = new QPushButton(QStringLiteral("&Copiar"), m_copyPanel);
    m_copy->setObjectName(QStringLiteral("btCopiar"));
    m_copy->setEnabled(false);
    auto* copy = new QHBoxLayout(m_copyPanel);
    copy->addWidget(m_copyDrives, 1);
    copy->addWidget(m_copyRemovableOnly);
    copy->addWidget(m_copy);

    m_printLetter = new QPushButton(QStringLiteral("Imprimir &carta"), this);
    m_printLetter->setObjectName(QStringLiteral("btImprimirCarta"));
    m_printLetter->setEnabled(false);
    // The button is created even when the setup hides it, so the code that enables it later needs
    // no null test.
    m_printLetter->setVisible(!m_setup.hidePrintLetter);
    m_exit = new QPushButton(QStringLiteral("&Salir"), this);
    m_exit->setObjectName(QStringLiteral("btSalir"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_printLetter);
    buttons->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_devicePanel);
    layout->addWidget(m_requestPanel);
    layout->addWidget(m_copyPanel);
    layout->addLayout(buttons);
    // Both panels start hidden. showEvent opens the device panel if the setup asks for it, and
    // runPipeline opens the copy panel when a copy is still due.
    m_devicePanel->hide();
    m_copyPanel->hide();
    resize(560, sizeHint().height());

    // Turns a member function into a slot that runs through runGuarded with this dialog's
    // operator.
    const auto guarded = [this](void (GenerateIdDialog::*slot)()) {
        return [this, slot] { runGuarded(m_operator, [this, slot] { (this->*slot)(); }); };
    };
    connect(refresh, &QPushButton::clicked, this, guarded(&GenerateIdDialog::fillLists));
    connect(m_removableOnly, &QCheckBox::toggled, this, guarded(&GenerateIdDialog::fillLists));
    connect(m_copyRemovableOnly, &QCheckBox::toggled, this,
            [this] { fillDrives(m_copyDrives, m_copyRemovableOnly->isChecked()); });
    // activated is sent when the operator picks an entry, not when code refills the box, so
    // fillLists can rebuild the tokens without running tokenChosen.
    connect(m_tokens, &QComboBox::activated, this, guarded(&GenerateIdDialog::tokenChosen));
    // This signal also comes from refills and from selectDrive, which is why driveChosen has to
    // cope with no selection.
    connect(m_drives, &QComboBox::currentIndexChanged, this, guarded(&GenerateIdDialog::driveChosen));
    // Copying needs a processed request as well as a drive, so choosing a drive beforehand leaves
    // the button disabled.
    connect(m_copyDrives, &QComboBox::currentIndexChanged, this,
            [this] { m_copy->setEnabled(m_processed && m_copyDrives->currentIndex() >= 0); });
    connect(m_start, &QPushButton::clicked, this, guarded(&GenerateIdDialog::startProcess));
    connect(m_copy, &QPushButton::clicked, this, guarded(&GenerateIdDialog::copyToDevice));
    connect(m_printLetter, &QPushButton::clicked, this,
            [this] { runGuarded(m_operator, [this] { m_pipeline.printLetter(); }); });
    // Goes through close so that closeEvent can ask its question and set the dialog's result.
    connect(m_exit, &QPushButton::clicked, this, &QDialog::close);
}

void GenerateIdDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once; the setup and the automatic start must happen the
    // first time alone.
    if (m_opened) return;
    m_opened = true;
    m_devicePanel->setVisible(m_setup.Preparar);
    m_requestPanel->setVisible(m_setup.Generar);
    fillLists();
    // With nothing to prepare the request starts unasked. The zero timer puts it off until the
    // event loop runs again, so this handler returns before the blocking work begins.
    if (!m_setup.Preparar && m_setup.Generar)
        QTimer::singleShot(0, this, [this] { runGuarded(m_operator, [this] { runPipeline(); }); });
}

// A missing operator token is reported here but does not stop the filling; startProcess is where
// it stops the work.
void GenerateIdDialog::fillLists() {
    if (m_setup.operatorTokenPresent && !m_setup.operatorTokenPresent())
        m_operator.ShowMessageOK(kAttention, QStringLiteral("No se ha detectado el Token del operador."));
    fillDrives(m_drives, m_removableOnly->isChecked());
    fillDrives(m_copyDrives, m_removableOnly->isChecked());
    m_tokens->clear();
    // The operator's own token is left out of the client list. Both serials are trimmed, so
    // padding around one of them does not hide the match.
    if (m_setup.tokenSerials)
        for (const QString& serial : m_setup.tokenSerials())
            if (serial.trimmed() != m_setup.operatorTokenSerial.trimmed()) m_tokens->addItem(serial.trimmed());
    // No token is preselected, so the operator has to pick the client's token deliberately.
    m_tokens->setCurrentIndex(-1);
    m_copy->setEnabled(false);
}

// Tries to use the token's own storage as the target drive. When the token has no drive or too
// little room, the drive box is left open for the operator to choose another.
void GenerateIdDialog::tokenChosen() {
    const QString serial = m_tokens->currentText().trimmed();
    if (serial.isEmpty()) {
        m_operator.ShowMessageOK(QStringLiteral("Atención"),
                                 QStringLiteral("Token seleccionado no parece válido. Chequee nuevamente y si el "
                                                "problema persiste contacte a su proveedor."));
        return;
    }
    const QString mount = m_setup.tokenMountPath ? m_setup.tokenMountPath(serial) : QString();
    // An earlier token may have locked the box, so it is opened again before this one is examined.
    m_drives->setEnabled(true);
    if (mount.isEmpty()) {
        // The token has no drive of its own. The flag is passed on by startProcess with the drive
        // chosen instead.
        m_copyCompanionPrograms = true;
        m_operator.ShowMessageOK(kAttention, QStringLiteral("El Token seleccionado (") + serial +
                                                 QStringLiteral(") no tiene espacio disponible. Seleccione una "
                                                                "unidad extraible."));
        return;
    }
    // A change of selection here runs driveChosen, which writes its own text to m_space; the free
    // space is therefore written after this call.
    selectDrive(m_drives, mount);
    selectDrive(m_copyDrives, mount);
    const qint64 free = driveAt(mount).freeMegabytes();
    m_space->setText(QString::number(free) + QStringLiteral(" MB libre"));
    // The limit itself is accepted: 499 MB asks for another drive, 500 MB goes on.
    if (free < 500) {
        m_operator.ShowMessageOK(kAttention, QStringLiteral("El Token seleccionado (") + serial +
                                                 QStringLiteral(") no tiene espacio disponible. Por favor seleccione "
                                                                "una unidad extraible."));
        return;
    }
    m_start->setEnabled(true);
    // The token's own drive is settled as the target, so the box is locked to keep token and drive
    // together.
    m_drives->setEnabled(false);
}

// Also runs with an empty path while the list is being refilled. "Iniciar proceso" is then
// disabled and the last free-space text stays.
void GenerateIdDialog::driveChosen() {
    const QString path = m_drives->currentData().toString();
    m_start->setEnabled(!path.isEmpty());
    if (!path.isEmpty())
        m_space->setText(QStringLiteral("        ") + QString::number(driveAt(path).freeMegabytes()) +
                         QStringLiteral("MB libres"));
}

void GenerateIdDialog::startProcess() {
    // Checked again because the token can be removed after the lists were filled.
    if (m_setup.operatorTokenPresent && !m_setup.operatorTokenPresent()) {
        m_operator.ShowMessageOK(kAttention, QStringLiteral("No se ha detectado el Token del operador."));
        return;
    }
    TDeviceStart start;
    start.tokenSerial = m_tokens->currentText().trimmed();
    // The value -1 is passed when the setup gives no way to find the kind.
    start.tokenKind = m_setup.tokenKind ? m_setup.tokenKind(start.tokenSerial) : -1;
    start.drive = m_drives->currentData().toString();
    start.copyCompanionPrograms = m_copyCompanionPrograms;
    start.sources = m_setup.sources;
    start.prepaidCode = m_setup.prepaidCode;
    start.consumePrepaidCode = m_setup.consumePrepaidCode;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TDeviceOutcome outcome = m_pipeline.prepareSubscriberDevice(start, m_setup.inputs);
    QApplication::restoreOverrideCursor();
    // The result has three effects: CloseDialog ends the dialog, Ready continues with the request
    // if one is wanted, and anything else leaves the dialog open for another try.
    if (outcome == TDeviceOutcome::CloseDialog) closeSoon();
    if (outcome == TDeviceOutcome::Ready && m_setup.Generar) runPipeline();
    if (m_setup.filterOperatorDossiers) m_setup.filterOperatorDossiers();
}

void GenerateIdDialog::runPipeline() {
    // The progress callbacks handle events while the pipeline runs, so clicks get through.
    // Disabling both buttons prevents a second start or an exit in the middle of the work.
    m_start->setEnabled(false);
    m_exit->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_outcome = m_pipeline.InitProcess(m_setup.inputs);
    QApplication::restoreOverrideCursor();
    m_exit->setEnabled(true);
    switch (m_outcome.end) {
        case TGenerateIdResult::End::Cancelled:
            // m_processed is not set here, so a cancelled first run makes the dialog end as
            // rejected.
            closeSoon();
            return;
        case TGenerateIdResult::End::EndProgram:
            // Marked as processed so that the dialog ends as accepted and the caller goes on to
            // read the outcome.
            m_processed = true;
            closeSoon();
            return;
        case TGenerateIdResult::End::Sent:
        case TGenerateIdResult::End::Queued:
            m_processed = true;
            break;
    }
    m_printLetter->setEnabled(true);
    // Shows a full bar whatever the transfer left behind, including the moving bar of an unknown
    // total.
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    m_transfer->clear();
    if (m_outcome.end == TGenerateIdResult::End::Sent) fillDrives(m_drives, m_removableOnly->isChecked());
    // The copy is offered when the request still has to reach a device: it was not copied, it is
    // not a software certificate, and no drive was given at the start.
    if (!m_outcome.copied && !m_setup.inputs.GenerateActaSoftware && m_setup.inputs.drive.isEmpty()) {
        fillDrives(m_copyDrives, m_copyRemovableOnly->isChecked());
        m_copyPanel->show();
        m_copy->setEnabled(m_copyDrives->currentIndex() >= 0);
    }
}

// Needs the package path and locator that runPipeline stored in m_outcome. The result is stored
// there too, so mayClose does not ask about a request that has been copied.
void GenerateIdDialog::copyToDevice() {
    const QString drive = m_copyDrives->currentData().toString();
    if (drive.isEmpty()) return;
    m_outcome.copied = m_pipeline.copyToDevice(drive, m_outcome.packagePath, m_outcome.locator);
    // Disabled after a failed copy as well; choosing a different drive enables it again through
    // the index signal.
    m_copy->setEnabled(false);
    m_status->setText(m_outcome.copied ? QStringLiteral("Petición copiada en ") + drive : QString());
}

void GenerateIdDialog::showStep(int step, const QString& caption) {
    for (int i = 0; i < m_steps.size(); ++i) {
        QFont font = m_steps[i]->font();
        // For step 2 the label at index 1 becomes bold and the others return to normal. A step
        // outside the list, such as 0 or 4, leaves none bold and changes no caption.
        font.setBold(i == step - 1);
        m_steps[i]->setFont(font);
    }
    if (step >= 1 && step <= m_steps.size()) m_steps[step - 1]->setText(caption);
    QCoreApplication::processEvents();
}

void GenerateIdDialog::showTransfer(int direction, qint64 position, qint64 total) {
    m_transfer->setText(direction == 1 ? QStringLiteral("Enviando ") + QString::number(position) +
                                             QStringLiteral(" de ") + QString::number(total)
                                       : QStringLiteral("Recibiendo"));
    // The bar takes int values, so a total of 3000000000 is cut to INT_MAX. An unknown total gives
    // the range 0 to 0, which Qt shows as a busy bar. The maximum is set before the value because
    // a value outside the range is ignored.
    m_progress->setMaximum(total > 0 ? int(std::min<qint64>(total, INT_MAX)) : 0);
    m_progress->setValue(int(std::min<qint64>(position, INT_MAX)));
}

bool GenerateIdDialog::mayClose() {
    const QString title = QStringLiteral("Aviso");
    // Device preparation alone has no request whose state could be judged, so the question is put
    // each time.
    if (!m_setup.Generar) return m_operator.askYesNo(title, QStringLiteral("¿Está seguro que desea salir?"));
    // Closing needs no question when there is nothing left to copy or the program is ending. What
    // remains is a request that was processed but is not yet on a device.
    if (m_setup.immediate || !m_processed || m_setup.inputs.GenerateActaSoftware || m_outcome.copied ||
        m_outcome.end == TGenerateIdResult::End::EndProgram)
        return true;
    return m_operator.askYesNo(title, QStringLiteral("La petición de solicitud ha sido procesada, pero no ha sido "
                                                     "copiada, ¿Está seguro que desea salir?"));
}

void GenerateIdDialog::closeEvent(QCloseEvent* event) {
    // m_closing marks a close decided by the dialog itself, which skips the question. Otherwise a
    // refusal ignores the event and the dialog stays open.
    if (!m_closing && !mayClose()) {
        event->ignore();
        return;
    }
    if (m_setup.filterOperatorDossiers) m_setup.filterOperatorDossiers();
    // The result is set before the base handler runs, because QDialog::closeEvent rejects a dialog
    // that is still visible and would lose an accepted result.
    if (m_processed)
        accept();
    else
        reject();
    QDialog::closeEvent(event);
}

// The close waits for the event loop, so the method that asked for it can finish first;
// startProcess, for example, still calls filterOperatorDossiers afterwards. The flag is set at
// once so that the later close asks nothing.
void GenerateIdDialog::closeSoon() {
    m_closing = true;
    QTimer::singleShot(0, this, &QDialog::close);
}

}  // namespace tessaly
