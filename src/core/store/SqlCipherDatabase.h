#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace tessaly {

class SqlCipherDatabase;

// A prepared statement. Values bind by position from 1; NULL is an invalid QVariant.
// Made by SqlCipherDatabase::prepare, which keeps the compiled statement when
// this one ends and hands it out again for the same SQL text.
class SqlStatement {
public:
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;
    SqlStatement(SqlStatement&& other) noexcept;

    SqlStatement& bind(int position, const QVariant& value);
    SqlStatement& bindAll(const QVariantList& values);
    // Advances to the next row; false when there is none.
    bool next();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // Integers as qint64, reals as double, text as QString, NULL as an invalid QVariant.
    QVariant value(int column) const;
    // The column as an integer, without a QVariant (a row id read for every row of a walk).
    qint64 integer(int column) const;

private:
    friend class SqlCipherDatabase;
    SqlStatement(SqlCipherDatabase& database, QString sql, sqlite3_stmt* statement);

    SqlCipherDatabase* m_database;
    QString m_sql;
    sqlite3_stmt* m_statement = nullptr;
};

// One connection to an encrypted store file. The password is handed to
// SQLCipher as a key and kept nowhere else. A file that turns out not to be
// encrypted is refused.
class SqlCipherDatabase {
public:
    enum class OpenMode { Existing, Create };

    SqlCipherDatabase(const QString& path, const QString& password, OpenMode mode);
    ~SqlCipherDatabase();
    SqlCipherDatabase(const SqlCipherDatabase&) = delete;
    SqlCipherDatabase& operator=(const SqlCipherDatabase&) = delete;

    QString path() const { return m_path; }
    QString cipherVersion() const { return m_cipherVersion; }

    void exec(const QString& sql);
    // A compiled statement for SQL; the same text compiles once per connection.
    SqlStatement prepare(const QString& sql);
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    qint64 lastInsertRowId() const;

    bool inTransaction() const;
    // Runs WORK in one transaction, committed when it returns and rolled back
    // when it throws. Nested calls join the outer transaction.
    void transaction(const std::function<void()>& work);

    QStringList tables();
    QStringList columns(const QString& table);
    bool tableExists(const QString& table);

    // "ok", or the problems the integrity check reports.
    QStringList integrityCheck();
    // Rewrites the file without free pages.
    void compact();
    // Copies every table into a new encrypted file (same password), as a
    // whole: a copy of a sound store.
    void exportTo(const QString& targetPath, const QString& password);

    sqlite3* handle() const { return m_db; }
    [[noreturn]] void fail(const QString& what) const;

private:
    friend class SqlStatement;
    // Takes back a statement a SqlStatement is done with.
    void release(const QString& sql, sqlite3_stmt* statement);
    void registerFunctions();

    static constexpr int kBusyTimeoutMs = 15000;
    static constexpr int kKeptStatements = 64;

    QString m_path;
    sqlite3* m_db = nullptr;
    QString m_cipherVersion;
    int m_transactionDepth = 0;
    QHash<QString, sqlite3_stmt*> m_idleStatements;
};

// The operations of an SQL statement on an identifier from our own schema, quoted.
QString quoteIdentifier(const QString& name);

}  // namespace tessaly
