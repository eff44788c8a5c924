#pragma once

#include "core/history/HistoryExport.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QDateEdit;
class QRadioButton;

namespace tessaly {

// "Exportar Histórico": all rows, or the days between two dates (both
// included), and whether the exported rows leave the store afterwards.
class HistoryExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit HistoryExportDialog(QWidget* parent = nullptr);

    // None: every row ("Todos").
    std::optional<THistoryDays> days() const;
    bool removeAfterwards() const;

private:
    QRadioButton* m_all;
    QRadioButton* m_between;
    QDateEdit* m_first;
    QDateEdit* m_last;
    QCheckBox* m_remove;
};

}  // namespace tessaly
