#pragma once

#include "core/store/SqlCipherDatabase.h"
#include "core/store/TableSchema.h"

#include <QHash>

#include <functional>
#include <memory>

namespace tessaly {

// The open store and what is known of its tables. Layouts registered by the
// program (with their reading rules) win over what the file itself says.
class TableStore {
public:
    TableStore(const QString& path, const QString& password, SqlCipherDatabase::OpenMode mode);

    SqlCipherDatabase& database() { return *m_database; }
    // Closes the connection, runs WORK on the store's file (a compaction, a
    // repair) and opens it again, also when WORK fails. StoreError when the
    // file does not open again: the store is then unusable.
    void whileClosed(const std::function<void()>& work);

    void registerTable(const TableDef& table);
    // The layout of TABLE (name without regard to case); StoreError when absent.
    const TableDef& table(const QString& name);

private:
    std::unique_ptr<SqlCipherDatabase> m_database;
    QString m_path;
    QString m_password;
    QHash<QString, TableDef> m_registered;
    QHash<QString, TableDef> m_read;
};

}  // namespace tessaly
