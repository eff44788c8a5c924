#pragma once

#include "core/store/SqlCipherDatabase.h"
#include "core/store/TableSchema.h"

#include <QHash>

#include <memory>

namespace tessaly {

// The open store and what is known of its tables. Layouts registered by the
// program (with their reading rules) win over what the file itself says.
class TableStore {
public:
    TableStore(const QString& path, const QString& password, SqlCipherDatabase::OpenMode mode);

    SqlCipherDatabase& database() { return *m_database; }

    void registerTable(const TableDef& table);
    // The layout of TABLE (name without regard to case); StoreError when absent.
    const TableDef& table(const QString& name);

private:
    std::unique_ptr<SqlCipherDatabase> m_database;
    QHash<QString, TableDef> m_registered;
    QHash<QString, TableDef> m_read;
};

}  // namespace tessaly
