/*
 * Keeps one database connection that can be dropped and reopened around file work, and finds table
 * layouts by lower-cased name, registered ones first and then those read from the store and kept.
 */
#include "core/store/TableStore.h"

namespace tessaly {

TableStore::TableStore(const QString& path, const QString& password, SqlCipherDatabase::OpenMode mode)
    : m_database(std::make_unique<SqlCipherDatabase>(path, password, mode)), m_path(path), m_password(password) {}

void TableStore::whileClosed(const std::function<void()>& work) {
    // The object itself is destroyed, so references taken earlier from database() end here.
    m_database.reset();
    const auto reopen = [this] {
        m_database = std::make_unique<SqlCipherDatabase>(m_path, m_password, SqlCipherDatabase::OpenMode::Existing);
    };
    try {
        work();
    } catch (...) {
        // Reopening comes before the rethrow, so the caller's handler finds a connection again.
        reopen();
        throw;
    }
    reopen();
}

void TableStore::registerTable(const TableDef& table) {
    m_registered.insert(table.name.toLower(), table);
}

const TableDef& TableStore::table(const QString& name) {
    const QString key = name.toLower();
    if (const auto it = m_registered.constFind(key); it != m_registered.constEnd()) return *it;
    if (const auto it = m_read.constFind(key); it != m_read.constEnd()) return *it;
    return *m_read.insert(key, TableDef::read(*m_database, name));
}

}  // namespace tessaly
