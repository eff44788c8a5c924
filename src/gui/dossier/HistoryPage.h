#pragma once

#include "core/history/HistoryExport.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QTableWidget;

namespace tessaly {

class IOperator;
class TDM;

// What the operator chose for an export: the file, the days (none: all) and the removal.
struct THistoryExportChoice {
    QString path;
    std::optional<THistoryDays> days;
    bool remove = false;
};

// "Histórico": the dossier's history rows, one per save or deletion, oldest
// first, with a navigator, and "Exportar ..." for the whole history.
class HistoryPage : public QWidget {
    Q_OBJECT
public:
    using ExportChoice = std::function<std::optional<THistoryExportChoice>()>;

    HistoryPage(TDM& tdm, IOperator& op, QString dateTimeFormat, QWidget* parent = nullptr);

    // Reads the rows of the current dossier again.
    void load();
    // How the export asks the operator (the range dialog, then the file); replaceable for tests.
    void setExportChoice(ExportChoice choose) { m_chooseExport = std::move(choose); }

private:
    void moveTo(int row);
    // bexporthistClick.
    void exportHistory();
    std::optional<THistoryExportChoice> askForExport();

    TDM& m_tdm;
    IOperator& m_op;
    QString m_dateTimeFormat;
    QTableWidget* m_rows;
    QLabel* m_status;
    QProgressBar* m_progress;
    ExportChoice m_chooseExport;
};

}  // namespace tessaly
