#pragma once

#include "core/import/ImportCheck.h"
#include "core/import/SpreadsheetReader.h"

#include <QAbstractTableModel>
#include <QHash>

namespace tessaly {

// The spreadsheet in the import window's grid, row 0 the headers, each cell
// in the colour its check gave it; an empty mandatory cell reads "(vacío)"
// on screen only (the sheet keeps it empty, so a second check sees it so).
class ImportSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setSheet(TSheet sheet);
    const TSheet& sheet() const { return m_sheet; }
    TSheet& sheet() { return m_sheet; }
    // The marks of the last check (none: the sheet as read).
    void setMarks(const QList<TMarkedCell>& marks);
    std::optional<TCellMark> markAt(int row, int column) const;
    // The first marked cell of ROW.
    QModelIndex firstMarkIn(int row) const;
    // The sheet changed under the model (a check removed lines).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TSheet m_sheet;
    QHash<quint64, TCellMark> m_marks;
};

}  // namespace tessaly
