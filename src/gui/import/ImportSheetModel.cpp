#include "gui/import/ImportSheetModel.h"

#include <QBrush>
#include <QColor>

namespace tessaly {
namespace {

quint64 cellKey(int row, int column) {
    return (quint64(quint32(row)) << 32) | quint32(column);
}

}  // namespace

void ImportSheetModel::setSheet(TSheet sheet) {
    beginResetModel();
    m_sheet = std::move(sheet);
    m_marks.clear();
    endResetModel();
}

void ImportSheetModel::setMarks(const QList<TMarkedCell>& marks) {
    beginResetModel();
    m_marks.clear();
    for (const TMarkedCell& cell : marks) m_marks.insert(cellKey(cell.row, cell.column), cell.mark);
    endResetModel();
}

void ImportSheetModel::refresh() {
    beginResetModel();
    endResetModel();
}

std::optional<TCellMark> ImportSheetModel::markAt(int row, int column) const {
    const auto found = m_marks.constFind(cellKey(row, column));
    return found == m_marks.cend() ? std::nullopt : std::optional<TCellMark>(*found);
}

QModelIndex ImportSheetModel::firstMarkIn(int row) const {
    for (int column = 0; column < columnCount(); ++column)
        if (markAt(row, column)) return index(row, column);
    return row < rowCount() ? index(row, 0) : QModelIndex();
}

int ImportSheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_sheet.rows.size());
}

int ImportSheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_sheet.columnCount();
}

QVariant ImportSheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const QString text = m_sheet.rows[index.row()].value(index.column());
    const std::optional<TCellMark> mark = markAt(index.row(), index.column());
    if (role == Qt::DisplayRole)
        return mark == TCellMark::Purple && text.trimmed().isEmpty() ? QStringLiteral("(vacío)") : text;
    if (role == Qt::ForegroundRole && mark) {
        switch (*mark) {
            case TCellMark::Red:
                return QBrush(Qt::red);
            case TCellMark::Purple:
                return QBrush(QColor(128, 0, 128));
            case TCellMark::Blue:
                return QBrush(Qt::blue);
        }
    }
    if (role == Qt::FontRole && index.row() == 0) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

QVariant ImportSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    return orientation == Qt::Horizontal ? QVariant(section) : QVariant(section);
}

}  // namespace tessaly
