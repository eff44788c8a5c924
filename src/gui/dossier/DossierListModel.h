#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace tessaly {

class TableHandle;

// The main window's dossier list over the data module's main view. The
// number of rows is the view's; the values are read a page at a time, when
// a row of that page is first shown, so a store of 100,000 dossiers scrolls
// without ever reading them all.
class DossierListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DossierListModel(TableHandle& view, QObject* parent = nullptr);

    // After the view's filter or rows changed.
    void reload();
    // The dossier code of ROW (-1 past the end).
    qint64 codeAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static constexpr int kPageSize = 128;

private:
    const QVariantList& rowValues(int row) const;

    TableHandle& m_view;
    int m_rows = 0;
    // Pages read so far; dropped all together when too many are held.
    mutable QHash<int, QList<QVariantList>> m_pages;
};

}  // namespace tessaly
