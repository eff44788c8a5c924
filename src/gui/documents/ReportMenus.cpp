/*
 * Builds two menus with one entry per state report, one to preview a report and one to export it.
 * Both come from reportsMenu(), which differs between them just in the function it runs when an
 * entry is triggered. Each run reads the rows from the store at that moment, and a report without
 * rows ends in a message before any preview or file dialog opens.
 */
#include "gui/documents/ReportMenus.h"

#include "core/documents/StateReports.h"
#include "core/shared/IOperator.h"
#include "core/shared/TCSVMarlo.h"
#include "core/store/TDM.h"
#include "gui/shared/GuardedSlot.h"
#include "render/StateReportPages.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

namespace tessaly::reportmenus {
namespace {

bool hasRows(TDM& tdm, TStateReport report) {
    bool any = false;
    // The assignment yields true and the callback returns its negation, false, which ends the walk
    // at the first row; exportRows() returns true to go on. One row is enough to know the report
    // is not empty.
    forEachStateReportRow(tdm, report, [&any](const QStringList&) { return !(any = true); });
    return any;
}

QString emptyMessage(const TStateReportInfo& info) {
    return QStringLiteral("No hay expedientes en el informe «%1».").arg(QString::fromUtf8(info.title));
}

void preview(TDM& tdm, IOperator& op, const TStateReportInfo& info, QWidget* parent) {
    if (!hasRows(tdm, info.report)) {
        op.ShowMessageOK(QStringLiteral("Tessaly"), emptyMessage(info));
        return;
    }
    // Declared before the dialog, which holds a pointer to it, so that it is destroyed after the
    // dialog.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(stateReportHeading() + QStringLiteral(" - ") + QString::fromUtf8(info.title));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("ppInforme"));
    dialog.setWindowTitle(stateReportHeading() + QStringLiteral(": ") + QString::fromUtf8(info.title));
    // The preview asks for painting when it opens and again when the page setup changes, so the
    // rows are read from the store on each request.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&tdm, report = info.report](QPrinter* target) { paintStateReport(tdm, report, *target); });
    dialog.exec();
}

void exportRows(TDM& tdm, IOperator& op, const TStateReportInfo& info, QWidget* parent) {
    TCSVMarlo table;
    table.addLine(stateReportCaptions());
    // Counts data rows alone, without the captions: three dossiers give a table of five lines,
    // namely the captions, the three rows and "3 expedientes".
    qint64 rows = 0;
    forEachStateReportRow(tdm, info.report, [&](const QStringList& columns) {
        table.addLine(columns);
        ++rows;
        return true;
    });
    if (rows == 0) {
        op.ShowMessageOK(QStringLiteral("Tessaly"), emptyMessage(info));
        return;
    }
    table.addLine({QStringLiteral("%1 expedientes").arg(rows)});
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Without a documents folder the proposal falls back to the home folder.
    if (!folder.exists()) folder = QDir::home();
    const QString proposed = folder.filePath(
        QStringLiteral("expedientes_%1_%2.csv")
            .arg(QString::fromLatin1(info.name), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Exportar expedientes"), proposed,
                                                      QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    // QSaveFile writes to a temporary file and replaces the target on commit(). When opening,
    // writing or committing fails, a file already at that path keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(table.bytes()) != table.bytes().size() || !file.commit()) {
        op.ShowMessageOK(QStringLiteral("Tessaly"), QStringLiteral("No se puede escribir %1").arg(path));
        return;
    }
    // The path goes in last, so a "%1" inside it is not taken for a placeholder.
    op.ShowMessageOK(QStringLiteral("Tessaly"), QStringLiteral("%1 expedientes exportados a %2").arg(rows).arg(path));
}

// The menu belongs to PARENT and the entries belong to the menu. Each entry's object name is NAME
// followed by the report's own name, which keeps the entries of the two menus apart.
QMenu* reportsMenu(const QString& title, const char* name, TDM& tdm, IOperator& op, QWidget* parent,
                   void (*run)(TDM&, IOperator&, const TStateReportInfo&, QWidget*)) {
    auto* menu = new QMenu(title, parent);
    menu->setObjectName(QLatin1String(name));
    for (const TStateReportInfo& info : stateReports()) {
        QAction* entry = menu->addAction(QString::fromUtf8(info.entry));
        entry->setObjectName(QLatin1String(name) + QString::fromLatin1(info.name));
        // The slot holds references to the store, the operator and the report's description, so
        // all three must outlive the menu. The parent pointer is used again on each run.
        QObject::connect(entry, &QAction::triggered, menu,
                         [&tdm, &op, &info, parent, run] { runGuarded(op, [&] { run(tdm, op, info, parent); }); });
    }
    return menu;
}

}  // namespace

QMenu* printMenu(TDM& tdm, IOperator& op, QWidget* parent) {
    return reportsMenu(QStringLiteral("Expedientes por estado"), "mnInforme", tdm, op, parent, preview);
}

QMenu* exportMenu(TDM& tdm, IOperator& op, QWidget* parent) {
    return reportsMenu(QStringLiteral("Exportar expedientes por estado"), "mnExportar", tdm, op, parent, exportRows);
}

}  // namespace tessaly::reportmenus
