#pragma once

#include "core/store/Filter.h"
#include "core/store/TableSchema.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace tessaly {

class SqlStatement;
class TableStore;

// Thrown by an event to abandon the operation without an error, as the
// operator would by cancelling: the row being inserted or edited is dropped.
struct OperationAborted {};

// A cursor over one table: the rows that pass its filter, link and row
// filter, in its order, with a current row that can be browsed, edited,
// inserted and deleted. Several handles may stand on the same table, each
// with its own cursor. Field names resolve without regard to case.
// One row of a walk over a handle's rows: the values of the fields asked
// for, read by field name (in any case).
class ListedRow {
public:
    ListedRow(const QStringList& fields, const QVariantList& values) : m_fields(fields), m_values(values) {}
    // StoreError for a field the walk was not asked for.
    const QVariant& value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    // The COLUMN-th of the fields the walk was asked for, without looking it up by name.
    const QVariant& value(qsizetype column) const { return m_values.at(column); }

private:
    const QStringList& m_fields;
    const QVariantList& m_values;
};

class TableHandle {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Event = std::function<void(TableHandle&)>;
    using RowFilter = std::function<bool(const TableHandle&)>;
    using Calculation = std::function<QVariant(const TableHandle&)>;
    // Receives one row; answers false to stop the walk.
    using RowVisitor = std::function<bool(const ListedRow& row)>;

    // Events of the handle. A "Before" event that throws cancels the operation.
    struct Events {
        Event BeforeInsert, AfterInsert, OnNewRecord, BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeDelete,
            AfterDelete, BeforeCancel, AfterScroll;
        // After a field of the row being edited changed; receives the field's name.
        std::function<void(TableHandle&, const QString&)> OnFieldChange;
    };

    TableHandle(TableStore& store, QString name, QString tableName = QString());
    ~TableHandle();
    TableHandle(const TableHandle&) = delete;
    TableHandle& operator=(const TableHandle&) = delete;

    QString name() const { return m_name; }
    QString tableName() const { return m_tableName; }
    void setTableName(const QString& table);
    const TableDef& definition() const;
    TableStore& store() { return m_store; }

    Events events;

    // --- what the handle shows; changes take effect at once when open
    void setFilter(const Filter& filter);
    void setFilterText(const QString& text) { setFilter(Filter::parse(text)); }
    void setCaseInsensitiveFilter(bool value);
    // forEachRow reads the table in row order instead of through an index:
    // faster when the filter keeps most rows, as a list's authority filter does.
    void setWalkScansTable(bool value) { m_walkScansTable = value; }
    void setRowFilter(RowFilter filter);
    void setOrder(const QStringList& fields);
    // Shows only the rows whose DETAILFIELD equals MASTERFIELD of the master's
    // current row, following it as it moves; new rows get the value.
    void setMaster(TableHandle* master, const QString& masterField, const QString& detailField);
    // INPUTS are the stored fields the calculation reads; empty: it may read any.
    void addCalculatedField(const QString& field, Calculation calculation, const QStringList& inputs = {});
    // FIELD shows RESULTFIELD of the row of LOOKUPTABLE whose LOOKUPKEY equals KEYFIELD.
    void addLookupField(const QString& field, const QString& keyField, const QString& lookupTable,
                        const QString& lookupKey, const QString& resultField);

    // --- life
    void open();
    void close();
    // Reads the rows again, staying on the same row when it is still shown.
    // Only what is asked is read: the current row at once, the others a page
    // at a time as navigation or a count needs them.
    void refresh();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // A row is being edited or inserted (it has changes to post or cancel).
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // --- navigation
    // The number of rows shown: a count query, or a walk under a row filter.
    int recordCount();
    // Whenever rows are shown one of them is current.
    bool isEmpty() const { return !isOpen() || m_index == -1; }
    // The current row's position among the rows shown; -1 without one.
    int recNo();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    bool locate(const QString& field, const QVariant& value, bool caseInsensitive = false);

    // Visits the rows the handle shows (filter, link, row filter, order) and
    // hands VISIT the values of FIELDS (stored, calculated or lookup) of each.
    // Only the columns those fields need are read, in one statement; the
    // cursor, the details and the events are left alone, and the handle need
    // not be open. For lists and walks over many dossiers.
    void forEachRow(const QStringList& fields, const RowVisitor& visit);
    // The same for COUNT of the rows the open handle shows, from position
    // FIRST, in its order: one statement for one page of a long list.
    void readRows(const QStringList& fields, int first, int count, const RowVisitor& visit);

    // --- fields of the current row (or of the row being edited)
    bool hasField(const QString& field) const;
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    void setValue(const QString& field, const QVariant& value);
    // The row id of the current row (0 while inserting).
    qint64 rowId() const { return m_currentRowId; }

    // --- editing
    void append();
    void edit();
    // Writes the row; BeforePost, the write and AfterPost form one transaction.
    // An event that throws OperationAborted drops the row instead: false.
    bool post();
    void cancel();
    // Deletes the current row; BeforeDelete, the deletion and AfterDelete form one transaction.
    void deleteRecord();
    // Appends a row with FIELDS set to VALUES and posts it.
    void appendRecord(const QStringList& fields, const QVariantList& values);

private:
    struct Lookup {
        QString keyField, table, key, result;
    };
    struct Calculated {
        Calculation calculation;
        QStringList inputs;
    };
    // What selects and orders the rows shown, as SQL with its parameters.
    struct Selection {
        QString where;
        QString orderBy;
        QVariantList parameters;
    };

    // Where a field's value comes from: a calculation, a lookup or a stored column.
    struct FieldSource {
        enum class Kind { Calculated, Lookup, Stored, Unknown } kind = Kind::Unknown;
        int index = -1;  // in m_calculated, m_lookups or the table's fields
    };

    // How a walk reads FIELDS: one reader per field and the stored columns they need.
    struct ReadPlan {
        QList<std::function<QVariant()>> readers;
        QList<int> columns;
        QString selectList;  // "rowid, columns..."
    };
    ReadPlan readPlan(const QStringList& fields);
    void walk(const QStringList& fields, const ReadPlan& plan, SqlStatement& rows, bool applyRowFilter,
              const RowVisitor& visit);

    Selection selection() const;
    // Rows in row-id order selected by SQL alone: neighbours, positions and
    // counts then come from indexed queries instead of a walk.
    bool keyedByRowId() const { return m_order.isEmpty() && !m_rowFilter; }
    void invalidateRows();
    // Reads pages of row ids until COUNT rows are known or all are.
    void loadUpTo(int count);
    bool passesRowFilter(qint64 rowId, QVariantList row);
    // Whether ROWID is among the rows shown.
    bool isShown(qint64 rowId);
    // The row shown after (or before) the current one.
    std::optional<qint64> neighbour(bool after);
    void resolveIndex();
    void moveToRow(qint64 rowId, int index);
    // Resolved once per spelling: walks ask for the same names row after row.
    FieldSource sourceOf(const QString& field) const;
    QVariant lookupValue(const Lookup& lookup) const;
    void requireOpen() const;
    void moveTo(int index);
    void loadCurrent();
    void emitScroll();
    void followMaster();
    QVariant masterValue() const;
    QVariantList readRow(qint64 rowId) const;

    TableStore& m_store;
    QString m_name;
    QString m_tableName;
    State m_state = State::Inactive;

    Filter m_filter;
    bool m_caseInsensitive = false;
    bool m_walkScansTable = false;
    RowFilter m_rowFilter;
    QStringList m_order;
    TableHandle* m_master = nullptr;
    QString m_masterField;
    QString m_detailField;
    QList<TableHandle*> m_details;
    QList<QPair<QString, Calculated>> m_calculated;
    mutable QHash<QString, FieldSource> m_sources;
    QList<QPair<QString, Lookup>> m_lookups;

    // The row ids shown, read so far (a prefix, in order), and how far the select was read.
    QList<qint64> m_loaded;
    bool m_loadedAll = false;
    int m_sqlRowsRead = 0;
    std::optional<int> m_count;
    // Positions whose row ids a page read found: where the next page of a row-id list starts.
    QMap<int, qint64> m_pageAnchors;
    // Position of the current row; kUnresolved while it is known by its id only.
    static constexpr int kUnresolved = -2;
    int m_index = -1;
    bool m_bof = true;
    bool m_eof = true;
    qint64 m_currentRowId = 0;
    QVariantList m_current;  // typed values, by field position
    QVariantList m_buffer;   // while editing or inserting
};

}  // namespace tessaly
