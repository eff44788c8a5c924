/*
 * Shows the history rows of the current dossier in a read-only grid with a navigator, and runs the
 * export of the history. load() refills the grid from the store and selects the last row; the
 * navigator buttons all go through moveTo(), which ignores targets outside the grid. The export
 * gets its choice from a replaceable function, runs with the status label and progress bar as
 * feedback, and calls load() again when it succeeds.
 */
#include "gui/dossier/HistoryPage.h"

#include "core/shared/IOperator.h"
#include "core/store/TDM.h"
#include "core/store/TableHandle.h"
#include "gui/dossier/HistoryExportDialog.h"
#include "gui/shared/GuardedSlot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// One grid column: the field read from the history row and the header shown above it. The order of
// the entries is the order in the grid, since load() puts the value of entry n into column n.
struct Column {
    const char* field;
    const char* caption;
};
const Column kColumns[] = {{"IDFecha", "Fecha"},  {"TipoAccion", "Acción"}, {"CommonName", "Nombre"},
                           {"NIFTitular", "NIF"}, {"email", "Correo"},      {"lookupTipoCert", "Tipo"}};

}  // namespace

HistoryPage::HistoryPage(TDM& tdm, IOperator& op, QString dateTimeFormat, QWidget* parent)
    : QWidget(parent),
      m_tdm(tdm),
      m_op(op),
      m_dateTimeFormat(std::move(dateTimeFormat)),
      m_rows(new QTableWidget(0, int(std::size(kColumns)), this)),
      m_status(new QLabel(this)),
      m_progress(new QProgressBar(this)) {
    setObjectName(QStringLiteral("TSHistorico"));
    m_rows->setObjectName(QStringLiteral("grdHistorico"));
    QStringList captions;
    for (const Column& column : kColumns) captions.append(QString::fromUtf8(column.caption));
    m_rows->setHorizontalHeaderLabels(captions);
    m_rows->horizontalHeader()->setStretchLastSection(true);
    m_rows->verticalHeader()->hide();
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rows->setSelectionMode(QAbstractItemView::SingleSelection);
    m_status->setObjectName(QStringLiteral("lblEstadoHistorico"));
    m_progress->setObjectName(QStringLiteral("pbHistorico"));
    m_progress->hide();

    auto* tools = new QHBoxLayout;
    // Builds one navigator button. The target function turns the current row into the wanted one
    // and is copied into the click handler, because it has to outlive this constructor.
    const auto navigate = [&](const QString& text, const char* name, const QString& tip, auto target) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(tip);
        button->setMaximumWidth(40);
        connect(button, &QPushButton::clicked, this, [this, target] { moveTo(target(m_rows->currentRow())); });
        tools->addWidget(button);
    };
    // No target checks its bounds, as moveTo() does: on row 0 "Anterior" gives -1, which is
    // ignored. With no current row currentRow() is -1, so "Siguiente" goes to row 0.
    navigate(QStringLiteral("|◀"), "btHistPrimero", QStringLiteral("Primero"), [](int) { return 0; });
    navigate(QStringLiteral("◀"), "btHistAnterior", QStringLiteral("Anterior"), [](int row) { return row - 1; });
    navigate(QStringLiteral("▶"), "btHistSiguiente", QStringLiteral("Siguiente"), [](int row) { return row + 1; });
    navigate(QStringLiteral("▶|"), "btHistUltimo", QStringLiteral("Último"),
             [this](int) { return m_rows->rowCount() - 1; });
    tools->addWidget(m_status, 1);
    tools->addWidget(m_progress);
    auto* exportButton = new QPushButton(QStringLiteral("Exportar ..."), this);
    exportButton->setObjectName(QStringLiteral("bexporthist"));
    exportButton->setToolTip(QStringLiteral("Exportar el histórico de todos los expedientes"));
    connect(exportButton, &QPushButton::clicked, this, [this] { runGuarded(m_op, [this] { exportHistory(); }); });
    tools->addWidget(exportButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_rows);
    layout->addLayout(tools);
    // The default way to ask; setExportChoice() replaces it, so exportHistory() can run without
    // opening dialogs.
    m_chooseExport = [this] { return askForExport(); };
}

// The grid is emptied before the checks, so a page without an open dossier shows no rows left from
// the previous one.
void HistoryPage::load() {
    m_rows->setRowCount(0);
    const TableHandle& main = m_tdm.ViewMain();
    if (!main.isOpen() || main.isEmpty()) return;
    // A handle of its own: the shared history view is the data module's.
    TableHandle history(m_tdm.store(), QStringLiteral("HistoryPage"), QStringLiteral("logs"));
    // Only the rows carrying the Codigo of the current dossier are shown, whereas the export is
    // not given a dossier.
    history.setFilter(Filter::where(QStringLiteral("Codigo"), Filter::Op::Equal, main.value(QStringLiteral("Codigo"))));
    history.setOrder({QStringLiteral("IDFecha")});
    QStringList fields;
    for (const Column& column : kColumns) fields.append(QLatin1String(column.field));
    history.forEachRow(fields, [this, &fields](const ListedRow& row) {
        const int at = m_rows->rowCount();
        m_rows->insertRow(at);
        for (int column = 0; column < fields.size(); ++column) {
            const QVariant value = row.value(fields[column]);
            // Dates get a fixed format of their own here; m_dateTimeFormat goes only to the
            // exporter.
            const QString text = value.typeId() == QMetaType::QDateTime
                                     ? value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                     : value.toString();
            m_rows->setItem(at, column, new QTableWidgetItem(text));
        }
        return true;
    });
    m_rows->resizeColumnsToContents();
    // The rows are ordered by IDFecha, so the last one is the newest. With no rows the target is
    // -1 and nothing is selected.
    moveTo(m_rows->rowCount() - 1);
}

void HistoryPage::moveTo(int row) {
    if (row < 0 || row >= m_rows->rowCount()) return;
    // Keeps the column the operator was in. Before any cell is current the column is -1, which is
    // no valid cell, so column 0 is used.
    m_rows->setCurrentCell(row, m_rows->currentColumn() < 0 ? 0 : m_rows->currentColumn());
}

std::optional<THistoryExportChoice> HistoryPage::askForExport() {
    HistoryExportDialog range(this);
    // Cancelling either the range or the file dialog gives no choice, and exportHistory() then
    // ends without touching anything.
    if (range.exec() != QDialog::Accepted) return std::nullopt;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Exportar historico"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return std::nullopt;
    return THistoryExportChoice{path, range.days(), range.removeAfterwards()};
}

void HistoryPage::exportHistory() {
    const std::optional<THistoryExportChoice> choice = m_chooseExport();
    if (!choice) return;
    TCSVMarloHistoryAR exporter(m_tdm.store().database(), m_dateTimeFormat);
    m_progress->show();
    const auto progress = [this](const QString& status, qint64 position, qint64 count) {
        m_status->setText(status);
        // A maximum of 0 would turn the bar into a busy indicator, so a count of 0 becomes 1.
        m_progress->setMaximum(int(std::max<qint64>(count, 1)));
        m_progress->setValue(int(position));
        // The export runs in the GUI thread, so the label and bar repaint only if events are
        // processed here. User input is held back, so that no click can start a second export or
        // move to another page in the middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        exporter.exportTo(choice->path, choice->days, choice->remove, progress);
    } catch (const HistoryExportRefused& refused) {
        // A refusal has a message for the operator and ends here, leaving the grid as it was.
        m_status->clear();
        m_progress->hide();
        m_op.ShowMessageOK(QStringLiteral("Tessaly"), refused.message());
        return;
    } catch (...) {
        // Any other exception also puts the status and bar back, then goes on to the runGuarded()
        // call around the click.
        m_status->clear();
        m_progress->hide();
        throw;
    }
    m_status->clear();
    m_progress->hide();
    // Read again because the export may have removed rows that the grid still shows.
    load();
    m_op.ShowMessageOK(QStringLiteral("Tessaly"), TCSVMarloHistoryAR::finishedMessage());
}

}  // namespace tessaly
