/*
 * Lets the operator filter the dossiers and choose one, which dossierOpened announces. The data
 * module's main view holds the current dossier, and the table mirrors it. A new filter or row
 * first asks mayMove(), then moves the main view, then sets the selection with signals off and
 * renews the state boxes. resetFilter and refreshRows skip both the question and the announcement,
 * so their callers must see to those.
 */
#include "gui/dossier/DossierListPanel.h"

#include "core/store/DossierStateFlags.h"
#include "core/store/TDM.h"
#include "gui/dossier/DossierListModel.h"
#include "gui/shared/GuardedSlot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// The selector's items and the data module's state names.
const QStringList kStateItems = {QStringLiteral("Todos"), QStringLiteral("Pendientes"), QStringLiteral("Completados")};
const QStringList kStateFilters = {QString(), QStringLiteral("Pendiente"), QStringLiteral("Completado")};

// Returns the pointer with its own type, so a widget can be created and named within the
// initialiser list.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace

DossierListPanel::DossierListPanel(TDM& tdm, IOperator& op, QWidget* parent)
    : QWidget(parent),
      m_tdm(tdm),
      m_op(op),
      m_model(new DossierListModel(tdm.ViewMain(), this)),
      m_name(named(new QLineEdit(this), "edFiltrarCommunName")),
      m_filter(named(new QPushButton(QStringLiteral("&Filtrar"), this), "btbuscar")),
      m_states(named(new QComboBox(this), "cmb_estados")),
      m_list(named(new QTableView(this), "mGrdSolicitudes")),
      m_processed(named(new QCheckBox(QStringLiteral("Procesado"), this), "chkProcesado")),
      m_webRequest(named(new QCheckBox(QStringLiteral("Solicitud web"), this), "chkSolicitudWeb")),
      m_accepted(named(new QCheckBox(QStringLiteral("Aceptado"), this), "chkAceptado")),
      m_alert(named(new QCheckBox(QStringLiteral("Alerta"), this), "chkAlerta")),
      m_delete(named(new QPushButton(QStringLiteral("Eliminar Exp."), this), "btEliminarExp")),
      m_remarks(named(new QPlainTextEdit(this), "memoObservaciones")) {
    setObjectName(QStringLiteral("DossierListPanel"));
    m_name->setPlaceholderText(QStringLiteral("Localizar expediente"));
    m_name->setClearButtonEnabled(true);
    m_name->setToolTip(QStringLiteral("Parte del nombre del titular; Intro filtra la lista"));
    m_states->addItems(kStateItems);
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAlternatingRowColors(true);
    // Tab leaves the list for the detail; the arrow keys move within it.
    m_list->setTabKeyNavigation(false);
    m_list->verticalHeader()->hide();
    // Fixed row heights: the view never measures rows it does not show.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every column readable at 1024 px: the name takes what the others leave.
    QHeaderView* columns = m_list->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Section 1 is the model's CommonName column, so the number must follow any reordering there.
    // The model has to be set already, and the general mode above has to come first, since it
    // would overwrite this one.
    columns->setSectionResizeMode(1, QHeaderView::Stretch);
    columns->setMinimumSectionSize(40);
    m_name->setMinimumWidth(140);
    // Display only: the boxes show the chosen dossier's state; "Aceptado" is
    // shown once the dossier is processed.
    m_processed->setEnabled(false);
    m_accepted->hide();
    m_remarks->setReadOnly(true);
    m_remarks->setPlaceholderText(QStringLiteral("Observaciones del registro"));
    m_remarks->setMaximumHeight(64);

    auto* search = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Localizar expediente:"), this);
    label->setBuddy(m_name);
    search->addWidget(label);
    search->addWidget(m_name, 1);
    search->addWidget(m_filter);
    search->addWidget(m_states);
    auto* boxes = new QHBoxLayout;
    for (QCheckBox* box : {m_processed, m_webRequest, m_accepted, m_alert}) boxes->addWidget(box);
    boxes->addStretch(1);
    boxes->addWidget(m_delete);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(m_list, 1);
    layout->addLayout(boxes);
    layout->addWidget(m_remarks);

    // Nothing is deleted here: the code goes out with the signal, and an empty list (-1) sends
    // none.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (currentCode() >= 0) emit deleteRequested(currentCode());
    });
    const auto filter = [this] { runGuarded(m_op, [this] { btbuscarClick(); }); };
    connect(m_filter, &QPushButton::clicked, this, filter);
    connect(m_name, &QLineEdit::returnPressed, this, filter);
    // Connected after the items were added, so filling the selector does not start a filter.
    connect(m_states, &QComboBox::currentIndexChanged, this, filter);
    // The operator's moves only: the list's own selection of the current row is made in silence.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { runGuarded(m_op, [this, current] { openRow(current.row()); }); });
    // A click on the row already chosen opens it again (the move above does not happen then).
    m_list->viewport()->installEventFilter(this);
    // With row 4 current, a press on row 7 records 4; the move opens 7, and the click finds 7
    // different from 4 and does nothing more. A press on row 4 records 4, no move happens, and the
    // click opens it.
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex& clicked) {
        if (clicked.row() == m_currentAtPress) runGuarded(m_op, [this, clicked] { openRow(clicked.row()); });
    });
    // Fills the list for the first time. Nobody can be connected to dossierOpened yet;
    // currentCode() gives the dossier it announced.
    btbuscarClick();
}

qint64 DossierListPanel::currentCode() const {
    const TableHandle& main = m_tdm.ViewMain();
    return main.isEmpty() ? -1 : main.value(QStringLiteral("Codigo")).toLongLong();
}

bool DossierListPanel::eventFilter(QObject* watched, QEvent* event) {
    // Runs before the table handles the press, while the current row is still the old one (-1 for
    // none). The press then goes on to the table.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress)
        m_currentAtPress = m_list->currentIndex().row();
    return QWidget::eventFilter(watched, event);
}

void DossierListPanel::btbuscarClick() {
    if (!mayMove()) return;
    applyFilter();
    // The detail follows the list: the remembered dossier again, or the one
    // the list fell on when the filter hid it, or none.
    emit dossierOpened(currentCode());
}

void DossierListPanel::resetFilter() {
    {
        // With signals on, the change of item would run btbuscarClick, which asks mayMove() and
        // announces a dossier.
        const QSignalBlocker quiet(m_states);
        m_states->setCurrentIndex(0);
    }
    m_name->clear();
    applyFilter();
}

void DossierListPanel::applyFilter() {
    // Taken before filterMain, which may leave the view on another record.
    const qint64 remembered = currentCode();
    m_tdm.filterMain(m_name->text().trimmed(), kStateFilters.value(m_states->currentIndex()));
    m_model->reload();
    if (remembered >= 0) m_tdm.ViewMain().locate(QStringLiteral("Codigo"), remembered);
    selectCurrent();
    showStateBoxes();
}

// reload clears the table's selection, so it is put back on the main view's row. The state boxes
// stay as they are.
void DossierListPanel::refreshRows() {
    m_model->reload();
    selectCurrent();
}

void DossierListPanel::selectCurrent() {
    TableHandle& main = m_tdm.ViewMain();
    if (main.isEmpty()) return;
    // With its signals off, the selection cannot call openRow again, nor does the table scroll by
    // itself, hence the scrollTo below. recNo() serves as the model's row number without any
    // shift.
    const QSignalBlocker quiet(m_list->selectionModel());
    const int row = main.recNo();
    m_list->selectRow(row);
    m_list->scrollTo(m_model->index(row, 0));
}

void DossierListPanel::openRow(int row) {
    // The code is read before mayMove() and used from then on, since a row number may mean another
    // dossier once the list is reloaded. A cleared selection arrives as row -1, gives code -1 and
    // ends here.
    const qint64 code = m_model->codeAt(row);
    if (code < 0) return;
    // Unsaved edits that the store refuses keep the list on their dossier.
    if (!mayMove()) {
        selectCurrent();
        return;
    }
    // The current dossier is not located again but is still announced, which is how a second click
    // reopens it.
    if (code != currentCode()) {
        m_tdm.ViewMain().locate(QStringLiteral("Codigo"), code);
        selectCurrent();
    }
    showStateBoxes();
    emit dossierOpened(code);
}

// An empty list unticks the boxes and blanks the remarks, so nothing of an earlier dossier
// remains. "Aceptado" takes its tick from flags.accepted but its visibility from flags.processed.
void DossierListPanel::showStateBoxes() {
    const TableHandle& main = m_tdm.ViewMain();
    const bool listed = !main.isEmpty();
    const TDossierStateFlags flags =
        TDossierStateFlags::fromText(listed ? main.text(QStringLiteral("estado_expediente")) : QString());
    m_processed->setChecked(listed && flags.processed);
    m_webRequest->setChecked(listed && flags.webRequest);
    m_accepted->setChecked(listed && flags.accepted);
    m_alert->setChecked(listed && flags.alert);
    m_accepted->setVisible(listed && flags.processed);
    m_accepted->setEnabled(listed && flags.processed);
    m_remarks->setPlainText(listed ? main.text(QStringLiteral("observ_estado")) : QString());
}

}  // namespace tessaly
