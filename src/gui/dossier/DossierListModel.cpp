/*
 * Serves the dossier list to a Qt table from blocks of rows, fetched when a cell of theirs is
 * first asked for. reload fixes the row count and empties the cache, so it must follow each change
 * in the view; data and codeAt both read through rowValues.
 */
#include "gui/dossier/DossierListModel.h"

#include "core/store/TableHandle.h"

namespace tessaly {
namespace {

struct Column {
    const char* field;
    const char* caption;
};
// Codigo first: the model finds dossiers by it.
const Column kColumns[] = {{"Codigo", "Código"},
                           {"CommonName", "Nombre"},
                           {"TipoCert", "Tipo"},
                           {"EstadoCalc", "Estado"},
                           {"CarpetaCalc", "Localizador"}};
constexpr int kMaxPages = 64;

QStringList columnFields() {
    QStringList fields;
    for (const Column& column : kColumns) fields.append(QLatin1String(column.field));
    return fields;
}

}  // namespace

DossierListModel::DossierListModel(TableHandle& view, QObject* parent) : QAbstractTableModel(parent), m_view(view) {
    reload();
}

void DossierListModel::reload() {
    beginResetModel();
    m_pages.clear();
    // A closed view counts as no rows. Count and cache change within one reset, so no cell is
    // drawn from old rows.
    m_rows = m_view.isOpen() ? m_view.recordCount() : 0;
    endResetModel();
}

// Row 300 falls in page 2 (rows 256 to 383) at offset 44. The reference points into the cache and
// holds only until the next miss or reload, so callers take their value at once. A row the view
// did not deliver gives an empty list.
const QVariantList& DossierListModel::rowValues(int row) const {
    const int page = row / kPageSize;
    auto found = m_pages.constFind(page);
    if (found == m_pages.cend()) {
        // The limit is 64 pages of 128 rows, 8192 rows in all.
        if (m_pages.size() >= kMaxPages) m_pages.clear();
        QList<QVariantList> rows;
        rows.reserve(kPageSize);
        m_view.readRows(columnFields(), page * kPageSize, kPageSize, [&rows](const ListedRow& listed) {
            QVariantList values;
            for (const Column& column : kColumns) values.append(listed.value(QLatin1String(column.field)));
            rows.append(values);
            return true;
        });
        found = m_pages.insert(page, rows);
    }
    static const QVariantList kNone;
    const int offset = row % kPageSize;
    return offset < found->size() ? found->at(offset) : kNone;
}

qint64 DossierListModel::codeAt(int row) const {
    return row >= 0 && row < m_rows ? rowValues(row).value(0).toLongLong() : -1;
}

int DossierListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DossierListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(std::size(kColumns));
}

QVariant DossierListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows || role != Qt::DisplayRole) return {};
    // Row values stand in the order of kColumns, so the column number is their index.
    return rowValues(index.row()).value(index.column());
}

QVariant DossierListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kColumns[section].caption);
}

}  // namespace tessaly
