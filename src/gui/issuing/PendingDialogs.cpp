/*
 * Two modal dialogs work on the queue of pending request packages: one publishes them, the other
 * lists, describes and deletes them. Publication runs synchronously inside the click on the start
 * button, and its status callback pumps the event loop so that the labels repaint and a cancel
 * click gets through. The maintenance dialog reads the queue once, at construction, and keeps each
 * package's path in its list item, so later actions need only the selected item.
 */
#include "gui/issuing/PendingDialogs.h"

#include "core/shared/IOperator.h"
#include "gui/shared/GuardedSlot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly {

// The secure folder and support address are not constructor arguments: they come through setters,
// and must be set before the start button is pressed because start() copies them into the
// publication.
PendingPublicationDialog::PendingPublicationDialog(const PendingQueue& queue, TPublicationServices services,
                                                   IOperator& op, std::function<bool()> checkPassword,
                                                   std::function<void()> afterRun, QWidget* parent)
    : QDialog(parent),
      m_queue(queue),
      m_services(std::move(services)),
      m_operator(op),
      m_checkPassword(std::move(checkPassword)),
      m_afterRun(std::move(afterRun)) {
    setObjectName(QStringLiteral("TFFormModalSendPendents"));
    setWindowTitle(QStringLiteral("Publicar peticiones pendientes"));
    auto* title = new QLabel(QStringLiteral("Publicador de peticiones generadas sin conexión."), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* notice = new QLabel(QStringLiteral("IMPORTANTE: Esta opción requiere conexión."), this);
    m_deleteKnown = new QCheckBox(QStringLiteral("&Eliminar publicados en servidor"), this);
    m_deleteKnown->setObjectName(QStringLiteral("chkEliminarPublicados"));
    m_user = new QLabel(this);
    m_user->setObjectName(QStringLiteral("lblUsuario"));
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("lblProcesando"));
    m_packages = new QProgressBar(this);
    m_packages->setObjectName(QStringLiteral("pbPeticiones"));
    m_packages->setValue(0);
    m_send = new QProgressBar(this);
    m_send->setObjectName(QStringLiteral("pbEnvio"));
    m_send->setValue(0);
    m_incidences = new QPlainTextEdit(this);
    m_incidences->setObjectName(QStringLiteral("mmIncidencias"));
    m_incidences->setReadOnly(true);
    m_start = new QPushButton(QStringLiteral("&Iniciar"), this);
    m_start->setObjectName(QStringLiteral("btIniciar"));
    m_cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("btCancelar"));
    // Cancelling makes sense only during a run; start() enables the button and disables it again
    // at the end.
    m_cancel->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Ce&rrar"), this);
    close->setObjectName(QStringLiteral("btCerrar"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(notice);
    layout->addWidget(m_deleteKnown);
    layout->addWidget(m_user);
    layout->addWidget(m_position);
    layout->addWidget(m_packages);
    layout->addWidget(m_send);
    layout->addWidget(new QLabel(QStringLiteral("Incidencias :"), this));
    layout->addWidget(m_incidences, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(520, 420);

    connect(m_start, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { start(); }); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Runs nested inside start(), through the event processing in the status callback. The
        // pointer is null until a first run has got past the password. This only asks for
        // cancellation; start() closes the dialog once run() has returned.
        if (m_publication) m_publication->cancel();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

PendingPublicationDialog::~PendingPublicationDialog() = default;

void PendingPublicationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for example after being hidden, and the check for an
    // empty queue must not repeat its message.
    if (m_opened) return;
    m_opened = true;
    if (!m_queue.packages().isEmpty()) return;
    m_operator.ShowMessageOK(QStringLiteral("Información"), QStringLiteral("No existen peticiones pendientes."));
    // Closing waits for the next turn of the event loop. This event arrives while exec() is still
    // showing the dialog, before its own loop runs, so a direct reject() would not end that loop.
    QTimer::singleShot(0, this, &QDialog::reject);
}

void PendingPublicationDialog::showTransfer(int direction, qint64 position, qint64 total) {
    // Direction 1 with a known total gives a measured bar: position 300 of 1000 shows 30%. Any
    // other direction, or a total of 0 or less, sets the maximum to 0, which Qt draws as a busy
    // indicator. Sizes are capped to int, so a total of 5,000,000,000 becomes 2,147,483,647. The
    // maximum goes first because QProgressBar ignores a value outside its range.
    m_send->setMaximum(direction == 1 && total > 0 ? int(std::min<qint64>(total, INT_MAX)) : 0);
    m_send->setValue(int(std::min<qint64>(position, INT_MAX)));
}

void PendingPublicationDialog::start() {
    m_cancel->setEnabled(true);
    // Stays disabled for the whole run: events are processed meanwhile, and a second click would
    // replace the publication that is still running.
    m_start->setEnabled(false);
    // An empty function means no password is required. A wrong one closes the dialog instead of
    // asking again, which is why the buttons are not restored on this path.
    if (m_checkPassword && !m_checkPassword()) {
        m_operator.ShowMessageOK(QStringLiteral("Atención"), QStringLiteral("El password introducido no es correcto"));
        reject();
        return;
    }
    // A new object per run, so the log and the cancelled state start afresh. It is kept as a
    // member for the cancel button to reach, and its options and callbacks are set before run().
    m_publication = std::make_unique<PendingPublication>(m_queue, m_services, m_operator);
    m_publication->deleteKnown = m_deleteKnown->isChecked();
    m_publication->secureFolder = m_secureFolder;
    m_publication->supportAddress = m_supportAddress;
    // One callback feeds two labels, told apart by the text's prefix: "Usuario : Ana" goes to the
    // user label, anything else to the position label. Changing the prefix where the status is
    // produced would send user names to the wrong label.
    m_publication->showStatus = [this](const QString& status) {
        (status.startsWith(QLatin1String("Usuario : ")) ? m_user : m_position)->setText(status);
        QCoreApplication::processEvents();
    };
    m_publication->showProgress = [this](int position, int count) {
        m_packages->setMaximum(count);
        m_packages->setValue(position);
    };
    m_publication->run();
    // The incidences appear only once the run has ended, not while packages are being processed.
    m_incidences->setPlainText(m_publication->log());
    m_start->setEnabled(true);
    // Called after a cancelled run as well, and before the cancellation message, so the window's
    // list is refreshed either way.
    if (m_afterRun) m_afterRun();
    const bool cancelled = m_publication->cancelled();
    m_cancel->setEnabled(false);
    // A cancelled run closes the dialog. A finished one leaves it open, with the log readable and
    // the start button ready for another run.
    if (cancelled) {
        m_operator.ShowMessageOK(QStringLiteral("Información"), QStringLiteral("El proceso ha sido cancelado."));
        reject();
    }
}

PendingMaintenanceDialog::PendingMaintenanceDialog(const PendingQueue& queue, QString isoCountry, IOperator& op,
                                                   QWidget* parent)
    : QDialog(parent), m_queue(queue), m_isoCountry(std::move(isoCountry)), m_operator(op) {
    setObjectName(QStringLiteral("TFFormPendientes"));
    setWindowTitle(QStringLiteral("Mantenimiento de Documentos pendientes"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstPendientes"));
    auto* remove = new QPushButton(QStringLiteral("&Eliminar"), this);
    remove->setObjectName(QStringLiteral("btEliminar"));
    auto* info = new QPushButton(QStringLiteral("&Ver Info"), this);
    info->setObjectName(QStringLiteral("btVerInfo"));
    auto* close = new QPushButton(QStringLiteral("Ce&rrar"), this);
    close->setObjectName(QStringLiteral("btCerrar"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addWidget(info);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(420, 360);
    fill();
    connect(remove, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { deleteSelected(); }); });
    connect(info, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { showInfo(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Can be called again, as it empties the list first. An empty queue simply gives an empty list.
void PendingMaintenanceDialog::fill() {
    m_list->clear();
    for (const QString& package : m_queue.packages()) {
        // Passing the list as parent also inserts the item. The visible text is just the locator
        // taken from the package name; the full path travels in UserRole, so two entries with the
        // same text still refer to their own files.
        auto* item = new QListWidgetItem(TPendingName::of(package).localizador, m_list);
        item->setData(Qt::UserRole, package);
    }
}

void PendingMaintenanceDialog::deleteSelected() {
    QListWidgetItem* item = m_list->currentItem();
    if (!item) {
        m_operator.ShowMessageOK(QStringLiteral("Atención"), QStringLiteral("Seleccione un elemento"));
        return;
    }
    // Asked before anything is touched, because QFile::remove() deletes the file for good and does
    // not use a recycle bin.
    if (!m_operator.askYesNo(
            QStringLiteral("ATENCION"),
            QStringLiteral("Si elimina esta petición, deberá ejecutar de nuevo la opción de Generar ID "
                           "(requiere el dispositivo del cliente y se generará una nueva carta)\r\n¿Está "
                           "seguro que desea continuar?")))
        return;
    // The entry goes only if its file was removed, so a package that could not be deleted stays
    // listed. Deleting a QListWidgetItem also takes it out of its list.
    if (QFile::remove(item->data(Qt::UserRole).toString())) delete item;
}

void PendingMaintenanceDialog::showInfo() {
    QListWidgetItem* item = m_list->currentItem();
    if (!item) {
        m_operator.ShowMessageOK(QStringLiteral("Atención"), QStringLiteral("Seleccione un elemento"));
        return;
    }
    QString error;
    // The package is read again on each request. An empty summary is the sign of failure, and only
    // then is the error text shown, as the detail of the message.
    const QString summary = pendingRequestSummary(item->data(Qt::UserRole).toString(), m_isoCountry, &error);
    if (summary.isEmpty())
        m_operator.ShowMessageSevere(QStringLiteral("Atención"), QStringLiteral("No se ha podido leer la petición."),
                                     error);
    else
        m_operator.ShowMessageOK(QStringLiteral("Información"), summary);
}

}  // namespace tessaly
