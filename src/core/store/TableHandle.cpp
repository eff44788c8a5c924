#include "core/store/TableHandle.h"

#include "core/store/StoreError.h"
#include "core/store/TableStore.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>

namespace tessaly {
namespace {

void fire(const TableHandle::Event& event, TableHandle& handle) {
    if (event) event(handle);
}

}  // namespace

// An empty table name falls back to m_name, so m_name must be declared before m_tableName in the
// class: members are initialised in declaration order.
TableHandle::TableHandle(TableStore& store, QString name, QString tableName)
    : m_store(store), m_name(std::move(name)), m_tableName(tableName.isEmpty() ? m_name : std::move(tableName)) {}

// Master and detail hold plain pointers to each other, so whichever handle goes first unhooks
// itself from the other. A detail that outlives its master then behaves as a handle without one
// and is no longer limited to a parent row.
TableHandle::~TableHandle() {
    if (m_master) m_master->m_details.removeAll(this);
    for (TableHandle* detail : std::as_const(m_details)) detail->m_master = nullptr;
}

// Leaves the handle closed, so the caller has to open it again. The cached field sources hold
// column indexes of the old table and must go with it.
void TableHandle::setTableName(const QString& table) {
    if (isOpen()) close();
    m_tableName = table;
    m_sources.clear();
}

const TableDef& TableHandle::definition() const {
    return m_store.table(m_tableName);
}

void TableHandle::setFilter(const Filter& filter) {
    m_filter = filter;
    if (isOpen()) refresh();
}

void TableHandle::setCaseInsensitiveFilter(bool value) {
    m_caseInsensitive = value;
    if (isOpen()) refresh();
}

void TableHandle::setRowFilter(RowFilter filter) {
    m_rowFilter = std::move(filter);
    if (isOpen()) refresh();
}

void TableHandle::setOrder(const QStringList& fields) {
    m_order = fields;
    if (isOpen()) refresh();
}

// A null master ends the link. The handle leaves the old master's list before joining the new one,
// so followMaster() of the former master no longer reaches it.
void TableHandle::setMaster(TableHandle* master, const QString& masterField, const QString& detailField) {
    if (m_master) m_master->m_details.removeAll(this);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (m_master) m_master->m_details.append(this);
    if (isOpen()) refresh();
}

void TableHandle::addCalculatedField(const QString& field, Calculation calculation, const QStringList& inputs) {
    m_calculated.append({field, Calculated{std::move(calculation), inputs}});
    // sourceOf() also remembers names it could not find and stored columns that the new field may
    // now hide, so the cache cannot outlive a change to the field lists.
    m_sources.clear();
}

void TableHandle::addLookupField(const QString& field, const QString& keyField, const QString& lookupTable,
                                 const QString& lookupKey, const QString& resultField) {
    m_lookups.append({field, Lookup{keyField, lookupTable, lookupKey, resultField}});
    m_sources.clear();
}

// --- life -------------------------------------------------------------------

void TableHandle::open() {
    if (isOpen()) return;
    definition();  // fails early for a table that does not exist
    m_state = State::Browse;
    refresh();
}

// Drops an edit in progress without posting it. The bof and eof flags both end up true, as they
// are for an open handle with no rows.
void TableHandle::close() {
    m_state = State::Inactive;
    invalidateRows();
    m_index = -1;
    m_bof = m_eof = true;
    m_currentRowId = 0;
    m_current.clear();
    m_buffer.clear();
}

// Gives an invalid value when there is no parent row to follow: no master, a closed one, or an
// empty one. A master that is inserting counts even when empty, since its link value can be read
// from its edit buffer.
QVariant TableHandle::masterValue() const {
    if (!m_master || !m_master->isOpen() || (m_master->isEmpty() && m_master->state() != State::Insert)) return {};
    return m_master->value(m_masterField);
}

// Builds the WHERE text, its parameters and the order together. Parameters stand in the order of
// their placeholders, the filter's first and the master link's last, so callers that add
// conditions of their own must bind in the same order as the text.
TableHandle::Selection TableHandle::selection() const {
    const TableDef& table = definition();
    Selection selection;
    selection.where = m_filter.toSql(table, m_caseInsensitive, selection.parameters);
    if (m_master) {
        const QVariant link = masterValue();
        if (!link.isValid()) {
            // With a master but no link value the condition is the constant 0, which matches no
            // row. The filter's parameters are cleared because their placeholders are gone too.
            selection.where = QStringLiteral("0");
            selection.parameters.clear();
        } else {
            selection.where = QStringLiteral("(%1) AND %2 = ?")
                                  .arg(selection.where, quoteIdentifier(table.field(m_detailField).name));
            selection.parameters.append(table.field(m_detailField).toStorage(link));
        }
    }
    QStringList order;
    for (const QString& field : std::as_const(m_order)) order.append(quoteIdentifier(table.field(field).name));
    // The row id breaks ties between equal sort values. Without it, pages read by LIMIT and OFFSET
    // could repeat or miss rows.
    order.append(QStringLiteral("rowid"));
    selection.orderBy = order.join(QStringLiteral(", "));
    return selection;
}

// Forgets what was derived from the current selection: page anchors, row ids and the count. The
// current row and m_index are left alone, so the caller must place the handle again afterwards.
void TableHandle::invalidateRows() {
    m_pageAnchors.clear();
    m_loaded.clear();
    m_loadedAll = false;
    m_sqlRowsRead = 0;
    m_count.reset();
}

// Lends the handle to the filter with the candidate as its current row. The state goes to Browse
// because value() would otherwise read the edit buffer, and the guard puts the real row and state
// back even when the filter throws.
bool TableHandle::passesRowFilter(qint64 rowId, QVariantList row) {
    if (!m_rowFilter) return true;
    // The row filter reads the row through this handle, as its current row.
    const qint64 savedRowId = m_currentRowId;
    QVariantList savedRow = std::exchange(m_current, std::move(row));
    const State savedState = std::exchange(m_state, State::Browse);
    m_currentRowId = rowId;
    const auto restore = qScopeGuard([&] {
        m_currentRowId = savedRowId;
        m_current = std::move(savedRow);
        m_state = savedState;
    });
    return m_rowFilter(*this);
}

// Makes sure m_loaded holds at least count shown rows, or all of them if there are fewer. Rows the
// row filter turns down do not count towards it but do advance m_sqlRowsRead, which is the offset
// into the select and not into m_loaded.
void TableHandle::loadUpTo(int count) {
    const TableDef& table = definition();
    const Selection shown = selection();
    while (!m_loadedAll && m_loaded.size() < count) {
        // Pages grow with what was read, so a whole walk reads each row at most twice.
        const int page = std::max(64, m_sqlRowsRead);
        SqlStatement rows =
            m_store.database().prepare(QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ? OFFSET ?")
                                           .arg(m_rowFilter ? QStringLiteral(", ") + table.columnList() : QString(),
                                                quoteIdentifier(table.name), shown.where, shown.orderBy));
        rows.bindAll(shown.parameters + QVariantList{page, m_sqlRowsRead});
        int read = 0;
        while (rows.next()) {
            ++read;
            const qint64 id = rows.value(0).toLongLong();
            if (m_rowFilter) {
                QVariantList row;
                for (int i = 0; i < table.fields.size(); ++i)
                    row.append(table.fields[i].fromStorage(rows.value(i + 1)));
                if (!passesRowFilter(id, std::move(row))) continue;
            }
            m_loaded.append(id);
        }
        m_sqlRowsRead += read;
        // A short page marks the end. With exactly 64 rows the first page is full, so a second
        // query, which returns nothing, is needed to learn that there are no more.
        m_loadedAll = read < page;
    }
}

// Tests one row against the selection and the row filter without loading the list. The row id is
// bound first because its placeholder comes before those of the selection.
bool TableHandle::isShown(qint64 rowId) {
    const TableDef& table = definition();
    const Selection shown = selection();
    SqlStatement row =
        m_store.database().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ? AND (%3)")
                                       .arg(table.columnList(), quoteIdentifier(table.name), shown.where));
    row.bindAll(QVariantList{rowId} + shown.parameters);
    if (!row.next()) return false;
    if (!m_rowFilter) return true;
    QVariantList values;
    for (int i = 0; i < table.fields.size(); ++i) values.append(table.fields[i].fromStorage(row.value(i)));
    return passesRowFilter(rowId, std::move(values));
}

// Reads the selection anew and stays on the current row if it is still shown, otherwise goes to
// the first row. Staying leaves the position unresolved, since rows above may have come or gone.
// Both end flags are set only when there is no row.
void TableHandle::refresh() {
    requireOpen();
    const qint64 stayOn = m_currentRowId;
    invalidateRows();
    if (stayOn != 0 && isShown(stayOn)) {
        moveToRow(stayOn, kUnresolved);
    } else {
        loadUpTo(1);
        moveToRow(m_loaded.value(0), 0);
    }
    m_bof = m_eof = m_index == -1;
}

// --- navigation ---------------------------------------------------------------

void TableHandle::requireOpen() const {
    if (!isOpen()) throw StoreError(QStringLiteral("%1 is not open").arg(m_name));
}

void TableHandle::moveTo(int index) {
    moveToRow(index >= 0 ? m_loaded[index] : 0, index);
}

void TableHandle::moveToRow(qint64 rowId, int index) {
    if (isEditing()) post();
    m_currentRowId = rowId;
    m_index = rowId != 0 ? index : -1;
    loadCurrent();
    emitScroll();
}

void TableHandle::loadCurrent() {
    m_current = m_currentRowId != 0 ? readRow(m_currentRowId) : QVariantList();
}

// Gives an empty list when the row no longer exists; value() then answers with each field's blank
// value.
QVariantList TableHandle::readRow(qint64 rowId) const {
    const TableDef& table = definition();
    SqlStatement row = m_store.database().prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(table.columnList(), quoteIdentifier(table.name)));
    row.bind(1, rowId);
    QVariantList values;
    if (!row.next()) return values;
    for (int i = 0; i < table.fields.size(); ++i) values.append(table.fields[i].fromStorage(row.value(i)));
    return values;
}

void TableHandle::emitScroll() {
    // Details show the new row's children before anyone hears of the move.
    followMaster();
    fire(events.AfterScroll, *this);
}

// A detail that is itself being edited or inserted is passed over: refreshing it would post its
// unfinished row.
void TableHandle::followMaster() {
    for (TableHandle* detail : std::as_const(m_details))
        if (detail->isOpen() && detail->state() == State::Browse) detail->refresh();
}

// Takes the cheapest way to the count: the list if it is complete, a full load when the row filter
// has to see each row, otherwise one COUNT query. That result is kept until invalidateRows().
int TableHandle::recordCount() {
    if (!isOpen()) return 0;
    if (m_loadedAll) return int(m_loaded.size());
    if (m_rowFilter) {
        loadUpTo(std::numeric_limits<int>::max());
        return int(m_loaded.size());
    }
    if (!m_count) {
        const Selection shown = selection();
        m_count = int(m_store.database()
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                      .arg(quoteIdentifier(definition().name), shown.where),
                                  shown.parameters)
                          .toLongLong());
    }
    return *m_count;
}

int TableHandle::recNo() {
    resolveIndex();
    return m_index;
}

// Turns kUnresolved into a zero-based position, trying the cheap ways first. A row found in what
// is already loaded costs no further query.
void TableHandle::resolveIndex() {
    if (m_index != kUnresolved) return;
    // Most rows asked for stand near the top: the first page answers without a count.
    loadUpTo(1);
    if (const qsizetype loaded = m_loaded.indexOf(m_currentRowId); loaded >= 0) {
        m_index = int(loaded);
        return;
    }
    if (keyedByRowId()) {
        // The last row, where the program starts, is placed by the count of all rows, which needs no walk.
        if (!neighbour(true)) {
            m_index = recordCount() - 1;
            return;
        }
        const Selection shown = selection();
        // In row-id order the position equals the number of shown rows with a smaller row id: if
        // 150 of them come before the current row, its index is 150.
        m_index = int(m_store.database()
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2) AND rowid < ?")
                                      .arg(quoteIdentifier(definition().name), shown.where),
                                  shown.parameters + QVariantList{m_currentRowId})
                          .toLongLong());
        return;
    }
    // Without row-id order the list is read on page by page until the row turns up. Each search
    // starts at the first id just added, so the earlier ones are not compared again.
    qsizetype found = m_loaded.indexOf(m_currentRowId);
    while (found < 0 && !m_loadedAll) {
        const qsizetype from = m_loaded.size();
        loadUpTo(int(from) + 1);
        found = m_loaded.indexOf(m_currentRowId, from);
    }
    m_index = found >= 0 ? int(found) : 0;
}

// Finds the row id next to the current one without moving. In row-id order a single comparison
// with m_currentRowId is enough and the position stays unresolved; otherwise the position is
// worked out first and the list loaded one row past it.
std::optional<qint64> TableHandle::neighbour(bool after) {
    if (keyedByRowId()) {
        const Selection shown = selection();
        const QVariant id = m_store.database().scalar(
            QStringLiteral("SELECT rowid FROM %1 WHERE (%2) AND rowid %3 ? ORDER BY rowid %4 LIMIT 1")
                .arg(quoteIdentifier(definition().name), shown.where, after ? QStringLiteral(">") : QStringLiteral("<"),
                     after ? QStringLiteral("ASC") : QStringLiteral("DESC")),
            shown.parameters + QVariantList{m_currentRowId});
        if (!id.isValid()) return std::nullopt;
        return id.toLongLong();
    }
    resolveIndex();
    const int wanted = m_index + (after ? 1 : -1);
    if (wanted < 0) return std::nullopt;
    loadUpTo(wanted + 1);
    if (wanted >= m_loaded.size()) return std::nullopt;
    return m_loaded[wanted];
}

void TableHandle::first() {
    requireOpen();
    loadUpTo(1);
    moveToRow(m_loaded.value(0), 0);
    m_bof = true;
    m_eof = m_index == -1;
}

// In row-id order one descending query finds the last row and its position is left for
// resolveIndex(). In other cases the whole list has to be loaded to know where it ends.
void TableHandle::last() {
    requireOpen();
    if (keyedByRowId()) {
        const Selection shown = selection();
        const QVariant id =
            m_store.database().scalar(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY rowid DESC LIMIT 1")
                                          .arg(quoteIdentifier(definition().name), shown.where),
                                      shown.parameters);
        moveToRow(id.isValid() ? id.toLongLong() : 0, kUnresolved);
    } else {
        loadUpTo(std::numeric_limits<int>::max());
        moveTo(int(m_loaded.size()) - 1);
    }
    m_eof = true;
    m_bof = m_index == -1;
}

// At the last row the handle stays where it is and only m_eof is set, so a loop that runs until
// eof still handles the last row before it stops. The new index is worked out after neighbour(),
// which may have just resolved m_index.
void TableHandle::next() {
    requireOpen();
    const std::optional<qint64> following = m_index == -1 ? std::nullopt : neighbour(true);
    if (following) {
        const int index = m_index == kUnresolved ? kUnresolved : m_index + 1;
        moveToRow(*following, index);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void TableHandle::prior() {
    requireOpen();
    const std::optional<qint64> before = m_index == -1 ? std::nullopt : neighbour(false);
    if (before) {
        const int index = m_index == kUnresolved ? kUnresolved : m_index - 1;
        moveToRow(*before, index);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

// Searches only among the rows the handle shows. When nothing matches, it returns false and the
// current row, a pending edit and the end flags stay as they were.
bool TableHandle::locate(const QString& field, const QVariant& value, bool caseInsensitive) {
    requireOpen();
    const TableDef& table = definition();
    Selection shown = selection();
    // toSql() appends its parameters to those of the selection, which is why this condition must
    // follow the selection's own in the statement.
    const QString where =
        Filter::where(field, Filter::Op::Equal, value).toSql(table, caseInsensitive, shown.parameters);
    SqlStatement found =
        m_store.database().prepare(QStringLiteral("SELECT rowid FROM %1 WHERE (%2) AND (%3) ORDER BY %4")
                                       .arg(quoteIdentifier(table.name), shown.where, where, shown.orderBy));
    found.bindAll(shown.parameters);
    // The first match in the handle's order that the row filter lets through.
    QList<qint64> candidates;
    while (found.next()) {
        candidates.append(found.value(0).toLongLong());
        // Without a row filter the first match in order is the answer. With one, later matches are
        // needed as well, since earlier ones may be turned down.
        if (!m_rowFilter) break;
    }
    for (const qint64 id : std::as_const(candidates)) {
        if (m_rowFilter && !isShown(id)) continue;
        const qsizetype loaded = m_loaded.indexOf(id);
        moveToRow(id, loaded >= 0 ? int(loaded) : kUnresolved);
        m_bof = m_eof = false;
        return true;
    }
    return false;
}

// --- fields -------------------------------------------------------------------

TableHandle::FieldSource TableHandle::sourceOf(const QString& field) const {
    if (const auto known = m_sources.constFind(field); known != m_sources.constEnd()) return *known;
    FieldSource source;
    const auto find = [&field](const auto& list) {
        for (int i = 0; i < list.size(); ++i)
            if (list[i].first.compare(field, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    if (const int calculated = find(m_calculated); calculated >= 0)
        source = {FieldSource::Kind::Calculated, calculated};
    else if (const int lookup = find(m_lookups); lookup >= 0)
        source = {FieldSource::Kind::Lookup, lookup};
    else if (const int stored = definition().indexOf(field); stored >= 0)
        source = {FieldSource::Kind::Stored, stored};
    m_sources.insert(field, source);
    return source;
}

bool TableHandle::hasField(const QString& field) const {
    return sourceOf(field).kind != FieldSource::Kind::Unknown;
}

// Reads the key through value(), so during an edit the lookup follows the key in the buffer before
// it is posted. An invalid key gives an invalid result without a query. The key is converted to
// the target column's storage form so that the comparison matches what is stored there.
QVariant TableHandle::lookupValue(const Lookup& lookup) const {
    const QVariant key = value(lookup.keyField);
    if (!key.isValid()) return {};
    const TableDef& target = m_store.table(lookup.table);
    const FieldDef& keyDef = target.field(lookup.key);
    return target.field(lookup.result)
        .fromStorage(m_store.database().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                                                   .arg(quoteIdentifier(target.field(lookup.result).name),
                                                        quoteIdentifier(target.name), quoteIdentifier(keyDef.name)),
                                               {keyDef.toStorage(key)}));
}

QVariant TableHandle::value(const QString& field) const {
    const FieldSource source = sourceOf(field);
    switch (source.kind) {
        case FieldSource::Kind::Calculated:
            return m_calculated[source.index].second.calculation(*this);
        case FieldSource::Kind::Lookup:
            return lookupValue(m_lookups[source.index].second);
        case FieldSource::Kind::Unknown:
            throw StoreError(QStringLiteral("%1 has no field %2").arg(m_name, field));
        case FieldSource::Kind::Stored:
            break;
    }
    const QVariantList& row = isEditing() ? m_buffer : m_current;
    return source.index < row.size() ? row[source.index] : definition().fields[source.index].fromStorage({});
}

// Answers only for the fields named when the walk was started. Any other name throws, even if the
// table has such a column.
const QVariant& ListedRow::value(const QString& field) const {
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) return m_values[i];
    throw StoreError(QStringLiteral("the walk did not read %1").arg(field));
}

// Works out the smallest set of columns that the asked fields need, and one reader per field, in
// the order asked. Each column is read once, even when a lookup key is also asked for by itself.
TableHandle::ReadPlan TableHandle::readPlan(const QStringList& fields) {
    const TableDef& table = definition();
    ReadPlan plan;
    // A row filter may look at any field, so with one set the plan reads the whole row. The same
    // goes for a calculated field that declares no inputs.
    bool allColumns = bool(m_rowFilter);
    // Calculation inputs and lookup keys must be stored columns: a name that is itself calculated
    // or looked up, and not also a column, throws here.
    const auto need = [&](const QString& stored) {
        const int index = table.indexOf(stored);
        if (index < 0) throw StoreError(QStringLiteral("%1 has no field %2").arg(m_name, stored));
        if (!plan.columns.contains(index)) plan.columns.append(index);
    };
    for (const QString& field : fields) {
        const FieldSource source = sourceOf(field);
        switch (source.kind) {
            case FieldSource::Kind::Calculated: {
                const Calculated& calculated = m_calculated[source.index].second;
                if (calculated.inputs.isEmpty()) allColumns = true;
                for (const QString& input : calculated.inputs) need(input);
                plan.readers.append([this, calculation = calculated.calculation] { return calculation(*this); });
                break;
            }
            case FieldSource::Kind::Lookup: {
                const Lookup& lookup = m_lookups[source.index].second;
                need(lookup.keyField);
                plan.readers.append([this, lookup] { return lookupValue(lookup); });
                break;
            }
            case FieldSource::Kind::Stored:
                need(field);
                plan.readers.append([this, index = source.index] { return m_current.value(index); });
                break;
            case FieldSource::Kind::Unknown:
                throw StoreError(QStringLiteral("%1 has no field %2").arg(m_name, field));
        }
    }
    if (allColumns) {
        plan.columns.clear();
        for (int i = 0; i < table.fields.size(); ++i) plan.columns.append(i);
    }
    QStringList names;
    for (int index : std::as_const(plan.columns)) names.append(quoteIdentifier(table.fields[index].name));
    plan.selectList = QStringLiteral("rowid") +
                      (names.isEmpty() ? QString() : QStringLiteral(", ") + names.join(QStringLiteral(", ")));
    return plan;
}

void TableHandle::walk(const QStringList& fields, const ReadPlan& plan, SqlStatement& rows, bool applyRowFilter,
                       const RowVisitor& visit) {
    const TableDef& table = definition();
    // Each row stands as the current one while its values are read; the real one comes back after.
    const qint64 savedRowId = m_currentRowId;
    const QVariantList savedRow = m_current;
    const State savedState = m_state;
    m_state = State::Browse;
    const auto restore = qScopeGuard([&] {
        m_currentRowId = savedRowId;
        m_current = savedRow;
        m_state = savedState;
    });
    QVariantList values(plan.readers.size());
    m_current = QVariantList(table.fields.size());  // only the columns read are ever filled
    while (rows.next()) {
        m_currentRowId = rows.integer(0);
        for (int i = 0; i < plan.columns.size(); ++i)
            m_current[plan.columns[i]] = table.fields[plan.columns[i]].fromStorage(rows.value(i + 1));
        if (applyRowFilter && m_rowFilter && !m_rowFilter(*this)) continue;
        for (int i = 0; i < plan.readers.size(); ++i) values[i] = plan.readers[i]();
        if (!visit(ListedRow(fields, values))) break;
    }
}

void TableHandle::forEachRow(const QStringList& fields, const RowVisitor& visit) {
    if (isEditing()) throw StoreError(QStringLiteral("%1 is being edited; its rows cannot be walked").arg(m_name));
    const ReadPlan plan = readPlan(fields);
    const Selection shown = selection();
    SqlStatement rows = m_store.database().prepare(
        QStringLiteral("SELECT %1 FROM %2%3 WHERE %4 ORDER BY %5")
            .arg(plan.selectList, quoteIdentifier(definition().name),
                 m_walkScansTable ? QStringLiteral(" NOT INDEXED") : QString(), shown.where, shown.orderBy));
    rows.bindAll(shown.parameters);
    walk(fields, plan, rows, true, visit);
}

// Visits up to count rows from the zero-based position first, without moving the handle. A
// negative first counts as 0, a count of zero or less visits nothing, and a start beyond the end
// finds no rows.
void TableHandle::readRows(const QStringList& fields, int first, int count, const RowVisitor& visit) {
    requireOpen();
    first = std::max(first, 0);
    count = std::max(count, 0);
    if (count == 0) return;
    const ReadPlan plan = readPlan(fields);
    if (keyedByRowId()) {
        // One page in row-id order, from the nearest row read before: pages
        // read one after another, as a list scrolls, never skip over the rows above.
        const Selection shown = selection();
        // upperBound() gives the first anchor beyond the wanted position, so one step back is the
        // nearest at or before it. After reading rows 0 to 49 the anchors are 0 and 49; a page
        // from 50 starts at the id of 49 and skips 1 row instead of 50.
        auto anchor = m_pageAnchors.upperBound(first);
        const bool anchored = anchor != m_pageAnchors.begin();
        if (anchored) --anchor;
        const int skip = anchored ? first - anchor.key() : first;
        SqlStatement rows =
            m_store.database().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE (%3)%4 ORDER BY rowid LIMIT ? OFFSET ?")
                                           .arg(plan.selectList, quoteIdentifier(definition().name), shown.where,
                                                anchored ? QStringLiteral(" AND rowid >= ?") : QString()));
        QVariantList parameters = shown.parameters;
        if (anchored) parameters.append(anchor.value());
        rows.bindAll(parameters + QVariantList{count, skip});
        int position = first;
        walk(fields, plan, rows, false, [&](const ListedRow& row) {
            // Both ends of the page are remembered: the first serves a repeated read, the last the
            // page that follows. A page cut short by the end of the list stores no end anchor.
            if (position == first || position == first + count - 1) m_pageAnchors.insert(position, m_currentRowId);
            ++position;
            return visit(row);
        });
        return;
    }
    if (!m_rowFilter) {
        // One page of the select, in the handle's order.
        const Selection shown = selection();
        SqlStatement rows = m_store.database().prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ? OFFSET ?")
                .arg(plan.selectList, quoteIdentifier(definition().name), shown.where, shown.orderBy));
        rows.bindAll(shown.parameters + QVariantList{count, first});
        walk(fields, plan, rows, false, visit);
        return;
    }
    // With a row filter, positions count only accepted rows, so an SQL offset cannot find the
    // page. The ids come from m_loaded, which has already been filtered, and just those rows are
    // then fetched.
    loadUpTo(first + count);
    const int end = std::min<qsizetype>(qsizetype(first) + count, m_loaded.size());
    if (first >= end) return;
    // The rows come back in rowid order; the handle's order is that of the ids read.
    const QList<qint64> wanted = m_loaded.mid(first, end - first);
    QHash<qint64, int> position;
    QStringList marks;
    for (int i = 0; i < wanted.size(); ++i) {
        position.insert(wanted[i], i);
        marks.append(QStringLiteral("?"));
    }
    SqlStatement rows = m_store.database().prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (%3)")
            .arg(plan.selectList, quoteIdentifier(definition().name), marks.join(QLatin1Char(','))));
    QVariantList ids;
    for (const qint64 id : wanted) ids.append(id);
    rows.bindAll(ids);
    QList<QVariantList> ordered(wanted.size());
    walk(fields, plan, rows, false, [&](const ListedRow& row) {
        QVariantList values;
        for (const QString& field : fields) values.append(row.value(field));
        // Values are put at the place of their id and handed out after the walk. In this branch
        // the visitor therefore runs with the handle's real current row already restored.
        ordered[position.value(m_currentRowId)] = values;
        return true;
    });
    for (const QVariantList& values : std::as_const(ordered))
        if (!visit(ListedRow(fields, values))) break;
}

void TableHandle::setValue(const QString& field, const QVariant& value) {
    if (!isEditing()) throw StoreError(QStringLiteral("%1 is not being edited").arg(m_name));
    const TableDef& table = definition();
    const int index = table.indexOf(field);
    if (index < 0) throw StoreError(QStringLiteral("%1 has no field %2").arg(m_name, field));
    const FieldDef& def = table.fields[index];
    def.checkNewValue(value);
    const QVariant converted = def.fromStorage(def.toStorage(value));
    if (m_buffer[index] == converted) return;
    m_buffer[index] = converted;
    if (events.OnFieldChange) events.OnFieldChange(*this, def.name);
}

// --- editing --------------------------------------------------------------------

void TableHandle::append() {
    requireOpen();
    if (m_state != State::Browse) post();
    fire(events.BeforeInsert, *this);
    const TableDef& table = definition();
    m_buffer.clear();
    for (const FieldDef& field : table.fields) m_buffer.append(field.fromStorage({}));
    m_state = State::Insert;
    // The link to the parent row is filled in before OnNewRecord, so that handler can already read
    // it or replace it.
    if (m_master) m_buffer[table.indexOf(m_detailField)] = masterValue();
    try {
        fire(events.OnNewRecord, *this);
    } catch (...) {
        m_state = State::Browse;
        throw;
    }
    fire(events.AfterInsert, *this);
}

// Does nothing when an edit or insert is already under way, so callers may call it before each
// setValue() without losing the buffer or firing the events twice.
void TableHandle::edit() {
    requireOpen();
    if (m_state != State::Browse) return;
    if (m_index == -1) throw StoreError(QStringLiteral("%1 has no current row to edit").arg(m_name));
    fire(events.BeforeEdit, *this);
    m_buffer = m_current;
    m_state = State::Edit;
    fire(events.AfterEdit, *this);
}

bool TableHandle::post() {
    if (!isEditing()) return true;
    const TableDef& table = definition();
    const State editing = m_state;
    const QVariantList buffer = m_buffer;
    const qint64 before = m_currentRowId;
    SqlCipherDatabase& db = m_store.database();
    try {
        db.transaction([&] {
            fire(events.BeforePost, *this);
            QStringList columns;
            QVariantList values;
            for (int i = 0; i < table.fields.size(); ++i) {
                const QVariant stored = table.fields[i].toStorage(m_buffer[i]);
                if (editing == State::Insert && !stored.isValid()) continue;
                columns.append(quoteIdentifier(table.fields[i].name));
                values.append(stored);
            }
            qint64 rowId = m_currentRowId;
            if (editing == State::Insert) {
                QStringList marks(columns.size(), QStringLiteral("?"));
                db.prepare(columns.isEmpty()
                               ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(table.name))
                               : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(quoteIdentifier(table.name), columns.join(QStringLiteral(", ")),
                                          marks.join(QStringLiteral(", "))))
                    .bindAll(values)
                    .run();
                rowId = db.lastInsertRowId();
            } else {
                QStringList assignments;
                for (const QString& column : std::as_const(columns))
                    assignments.append(column + QStringLiteral(" = ?"));
                values.append(rowId);
                db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                               .arg(quoteIdentifier(table.name), assignments.join(QStringLiteral(", "))))
                    .bindAll(values)
                    .run();
            }
            m_state = State::Browse;
            m_currentRowId = rowId;
            // An update keeps the rows shown unless what selects or orders them may have changed.
            if (editing == State::Edit && m_filter.isEmpty() && !m_rowFilter && m_order.isEmpty())
                loadCurrent();
            else
                refresh();
            fire(events.AfterPost, *this);
        });
    } catch (const OperationAborted&) {
        // Nothing was written and the row is given up.
        m_currentRowId = before;
        m_state = State::Browse;
        m_buffer.clear();
        refresh();
        return false;
    } catch (...) {
        // Nothing was written: the row stays in the editor as it was.
        m_currentRowId = before;
        if (isOpen()) {
            m_state = State::Browse;
            refresh();
        }
        m_state = editing;
        m_buffer = buffer;
        throw;
    }
    return true;
}

void TableHandle::cancel() {
    if (!isEditing()) return;
    fire(events.BeforeCancel, *this);
    m_state = State::Browse;
    m_buffer.clear();
    loadCurrent();
}

// On a row being inserted this is just a cancel, as nothing is stored yet. On a row being edited
// the changes are dropped and the stored row is deleted. The delete, the move to another row and
// the events around them share one transaction.
void TableHandle::deleteRecord() {
    requireOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_index == -1) throw StoreError(QStringLiteral("%1 has no current row to delete").arg(m_name));
    m_state = State::Browse;
    const TableDef& table = definition();
    m_store.database().transaction([&] {
        fire(events.BeforeDelete, *this);
        // The row that takes the deleted one's place: the next one, or the previous at the end.
        std::optional<qint64> successor = neighbour(true);
        const bool fromEnd = !successor;
        if (fromEnd) successor = neighbour(false);
        // The next row moves up into the freed place, so deleting index 4 leaves the handle at
        // index 4. At the end the previous row is taken, one index lower. With no row left,
        // moveToRow() sets -1.
        const int index = m_index == kUnresolved || !successor ? kUnresolved : (fromEnd ? m_index - 1 : m_index);
        m_store.database()
            .prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteIdentifier(table.name)))
            .bind(1, m_currentRowId)
            .run();
        // Loaded ids, anchors and the count are off by one row after the delete and must be
        // dropped before the handle moves.
        invalidateRows();
        moveToRow(successor.value_or(0), index);
        m_bof = m_eof = m_index == -1;
        fire(events.AfterDelete, *this);
    });
}

// Adds one row in a single call. If a value is refused or the post fails, the insert is cancelled
// and the error passed on; post() puts the handle back into Insert on failure, so cancel() has a
// row to give up.
void TableHandle::appendRecord(const QStringList& fields, const QVariantList& values) {
    if (fields.size() != values.size())
        throw StoreError(QStringLiteral("appendRecord: %1 fields, %2 values").arg(fields.size()).arg(values.size()));
    append();
    try {
        for (qsizetype i = 0; i < fields.size(); ++i) setValue(fields[i], values[i]);
        post();
    } catch (...) {
        cancel();
        throw;
    }
}

}  // namespace tessaly
