#include "gui/issuing/TFFormModalForOne.h"

#include "core/issuing/ForOneStep.h"
#include "core/shared/IOperator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Petición de certificados For One");

QPushButton* button(const char* text, const char* name, QWidget* parent) {
    auto* pushButton = new QPushButton(QString::fromUtf8(text), parent);
    pushButton->setObjectName(QLatin1String(name));
    return pushButton;
}

}  // namespace

TFFormModalForOne::TFFormModalForOne(TForOnePendingList& list, IForOneCreator& creator, IOperator& op,
                                     PasswordPrompt ask, PasswordNotice tell, QWidget* parent)
    : QDialog(parent),
      m_list(list),
      m_creator(creator),
      m_operator(op),
      m_ask(std::move(ask)),
      m_tell(std::move(tell)),
      m_entries(new QListWidget(this)),
      m_count(new QLabel(this)),
      m_progress(new QLabel(this)),
      m_errors(new QPlainTextEdit(this)),
      m_processSelected(button("Procesar selecionado", "btnProcesarSeleccionado", this)),
      m_processAll(button("Procesar todos", "btnProcesarTodos", this)),
      m_deleteSelected(button("Eliminar selecionado", "btnEliminarSeleccionado", this)) {
    setObjectName(QStringLiteral("TFFormModalForOne"));
    setWindowTitle(kTitle);
    m_entries->setObjectName(QStringLiteral("lstPendientes"));
    m_count->setObjectName(QStringLiteral("lblPendientes"));
    m_progress->setObjectName(QStringLiteral("lblProgreso"));
    m_errors->setObjectName(QStringLiteral("memErrores"));
    m_errors->setReadOnly(true);
    m_errors->setPlaceholderText(QStringLiteral("Errores"));

    auto* layout = new QVBoxLayout(this);
    auto* heading =
        new QLabel(QStringLiteral("Tramitación de certificados de representación solicitados sin conexión."));
    heading->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(heading);
    auto* warning = new QLabel(QStringLiteral("IMPORTANTE: Esta opción requiere conexión."));
    warning->setStyleSheet(QStringLiteral("color: #b00020"));
    layout->addWidget(warning);
    layout->addWidget(m_count);
    auto* body = new QHBoxLayout;
    body->addWidget(m_entries, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_processSelected);
    buttons->addWidget(m_processAll);
    buttons->addWidget(m_deleteSelected);
    buttons->addStretch();
    body->addLayout(buttons);
    layout->addLayout(body, 3);
    layout->addWidget(m_progress);
    layout->addWidget(m_errors, 1);
    layout->addWidget(new QLabel(
        QStringLiteral("* en \"Procesar todos\" la constraseña es común a todos los certificados procesados")));
    auto* close = button("Cerrar", "btnCerrar", this);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);
    layout->addLayout(closeRow);
    resize(640, 420);

    connect(m_processSelected, &QPushButton::clicked, this, &TFFormModalForOne::processSelected);
    connect(m_processAll, &QPushButton::clicked, this, &TFFormModalForOne::processAll);
    connect(m_deleteSelected, &QPushButton::clicked, this, &TFFormModalForOne::deleteSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_entries, &QListWidget::currentRowChanged, this, [this](int row) {
        m_processSelected->setEnabled(row >= 0);
        m_deleteSelected->setEnabled(row >= 0);
    });
    reload();
}

void TFFormModalForOne::reload() {
    m_entries->clear();
    for (const TForOneEntry& entry : m_list.pending()) {
        auto* item = new QListWidgetItem(entry.description(), m_entries);
        item->setData(Qt::UserRole, entry.localizador);
    }
    m_entries->setCurrentRow(m_entries->count() > 0 ? 0 : -1);
    m_count->setText(QString::asprintf("Tiene %d certificado/s pendiente/s", m_entries->count()));
    m_processAll->setEnabled(m_entries->count() > 0);
    m_processSelected->setEnabled(m_entries->currentRow() >= 0);
    m_deleteSelected->setEnabled(m_entries->currentRow() >= 0);
}

QString TFFormModalForOne::selectedLocalizador() const {
    const QListWidgetItem* item = m_entries->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TFFormModalForOne::process(const QStringList& localizadores, const QString& password, bool purge) {
    if (password.isEmpty()) {
        m_operator.ShowMessageOK(kTitle, QStringLiteral("El proceso ha sido cancelado"));
        return;
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const TForOneRun run = processForOne(
        m_list, m_creator, localizadores, password, [this](const TForOneEntry& entry, int index, int total) {
            m_progress->setText(QStringLiteral("%1  (%2 - %3)").arg(entry.description()).arg(index + 1).arg(total));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    QApplication::restoreOverrideCursor();
    for (const QString& error : run.errors) m_errors->appendPlainText(error);
    if (!run.done.isEmpty()) m_deleted = true;
    reload();
    if (!run.saved) tellSaveFailure();
    if (purge) purgeDeleted();
    m_operator.ShowMessageOK(kTitle, QStringLiteral("El proceso ha finalizado"));
}

void TFFormModalForOne::processSelected() {
    const QString localizador = selectedLocalizador();
    if (localizador.isEmpty()) return;
    const QString description = m_entries->currentItem()->text();
    process({localizador},
            getPSW(forOnePasswordText(false, description), forOnePasswordText(true, description),
                   kForOneMinimumPassword, m_ask, m_tell),
            false);
}

void TFFormModalForOne::processAll() {
    QStringList localizadores;
    for (int row = 0; row < m_entries->count(); ++row)
        localizadores.append(m_entries->item(row)->data(Qt::UserRole).toString());
    // "Procesar todos" leaves the file with only what is still pending.
    process(localizadores,
            getPSW(forOneAllPasswordText(false), forOneAllPasswordText(true), kForOneMinimumPassword, m_ask, m_tell),
            true);
}

void TFFormModalForOne::deleteSelected() {
    const QString localizador = selectedLocalizador();
    if (localizador.isEmpty()) return;
    const QString description = m_entries->currentItem()->text();
    if (!m_operator.askYesNo(QStringLiteral("AVISO"),
                             QStringLiteral("¿Esta seguro que desea eliminar la peticion del certificado de "
                                            "representación a nombre de ") +
                                 description + QLatin1Char('?')))
        return;
    m_list.markDeleted(localizador);
    m_deleted = true;
    reload();
}

void TFFormModalForOne::purgeDeleted() {
    if (!m_deleted) return;
    m_list.removeDeleted();
    if (!m_list.save()) tellSaveFailure();
    m_deleted = false;
}

void TFFormModalForOne::tellSaveFailure() {
    m_operator.ShowMessageSevere(
        kTitle, QStringLiteral("No se ha podido guardar la lista de certificados pendientes: ") + m_list.filePath());
}

void TFFormModalForOne::done(int result) {
    purgeDeleted();
    QDialog::done(result);
}

}  // namespace tessaly
