#define SQLITE_HAS_CODEC 1
#include "core/store/SqlCipherDatabase.h"

#include "core/shared/Secret.h"
#include "core/shared/Trace.h"
#include "core/store/StoreError.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace tessaly {
namespace {

// Upper case of a text, the way filters and case-insensitive look-ups compare:
// every letter of Windows-1252 folds, not only ASCII ones.
void foldFunction(sqlite3_context* context, int, sqlite3_value** values) {
    // NULL stays NULL instead of becoming empty text, so a comparison on the folded value treats
    // it as SQL does.
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its byte count: fetching may convert a number to UTF-8, and the
    // count then belongs to the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    // QString folds by Unicode, so "ñ" becomes "Ñ", which SQLite's built-in upper() leaves alone.
    const QByteArray folded = QString::fromUtf8(text, sqlite3_value_bytes(values[0])).toUpper().toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// The header is 15 characters and a zero byte; the explicit length 16 keeps that zero in the
// comparison. A file that is shorter or cannot be opened answers false and is left for the opening
// itself to judge.
bool looksLikePlainSqlite(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

}  // namespace

QString quoteIdentifier(const QString& name) {
    // Backticks, not double quotes: SQLite reads a double-quoted name that
    // names no column as a string, so a field missing from an older store
    // would read as its own name instead of failing.
    return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

// --- SqlStatement -----------------------------------------------------------

SqlStatement::SqlStatement(SqlCipherDatabase& database, QString sql, sqlite3_stmt* statement)
    : m_database(&database), m_sql(std::move(sql)), m_statement(statement) {}

// The source is left with a null statement, so only one of the two destructors gives it back.
SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : m_database(other.m_database),
      m_sql(std::move(other.m_sql)),
      m_statement(std::exchange(other.m_statement, nullptr)) {}

SqlStatement::~SqlStatement() {
    if (m_statement) m_database->release(m_sql, m_statement);
}

SqlStatement& SqlStatement::bind(int position, const QVariant& value) {
    int rc;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_statement, position);
    } else {
        // SQLite has few storage classes: the listed integer types and Bool travel as 64-bit
        // integers, true as 1. What has no case of its own is bound as its text, a QDate for
        // instance as 2015-01-01.
        switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::UShort:
            case QMetaType::Short:
                rc = sqlite3_bind_int64(m_statement, position, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_statement, position, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the local array
                // is gone before the statement is stepped.
                rc = sqlite3_bind_blob(m_statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(m_statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
    }
    if (rc != SQLITE_OK) m_database->fail(QStringLiteral("bind"));
    return *this;
}

SqlStatement& SqlStatement::bindAll(const QVariantList& values) {
    // List index 0 goes to parameter 1. Parameters beyond the end of the list keep what they had,
    // which is NULL on a newly prepared statement.
    for (int i = 0; i < values.size(); ++i) bind(i + 1, values[i]);
    return *this;
}

bool SqlStatement::next() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    m_database->fail(QStringLiteral("step"));
}

// Stepping goes on to the end because a statement is finished only at SQLITE_DONE; rows it may
// give are dropped.
void SqlStatement::run() {
    while (next()) {
    }
}

void SqlStatement::reset() {
    // sqlite3_reset alone keeps the bound values, hence the second call: afterwards each parameter
    // is NULL until bound again.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

int SqlStatement::columnCount() const {
    return sqlite3_column_count(m_statement);
}

QString SqlStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

QVariant SqlStatement::value(int column) const {
    // The type is that of the stored value, not the one the column was declared with, so one
    // column can give different types from row to row. Text and blobs are copied, so the result
    // stays valid after the next step.
    switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
                                     sqlite3_column_bytes(m_statement, column));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                              sqlite3_column_bytes(m_statement, column));
        default:
            return {};
    }
}

qint64 SqlStatement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

// --- SqlCipherDatabase ------------------------------------------------------

SqlCipherDatabase::SqlCipherDatabase(const QString& path, const QString& password, OpenMode mode) : m_path(path) {
    const bool exists = QFileInfo::exists(path);
    if (mode == OpenMode::Existing && !exists)
        throw StoreError(QStringLiteral("the store %1 does not exist").arg(path));
    if (exists && looksLikePlainSqlite(path))
        throw StoreError(QStringLiteral("the store %1 is not encrypted; it is refused").arg(path));

    // Existence was checked above; CREATE stays on so ATTACH can make the file of an export.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // SQLite usually hands back a handle even when opening fails. The message is read from it
    // first, and it is closed here because the destructor does not run when a constructor throws.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        throw StoreError(QStringLiteral("cannot open the store %1: %2").arg(path, error));
    }
    // Another program on the same store holds its lock for the length of one
    // save; waiting for it is better than failing the operator's operation.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // The key must be set before the first read of the file. sqlite3_key does not check it, so a
    // wrong password shows only at the probe below.
    QByteArray key = password.toUtf8();
    sqlite3_key(m_db, key.constData(), int(key.size()));
    wipeSecret(key);
    try {
        m_cipherVersion = scalar(QStringLiteral("PRAGMA cipher_version")).toString();
        if (m_cipherVersion.isEmpty()) throw StoreError(QStringLiteral("the store library does not encrypt"));
    } catch (const StoreError&) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
    // Reading the schema is the first access that needs the key.
    const QByteArray probe("SELECT count(*) FROM sqlite_master");
    const int result = sqlite3_exec(m_db, probe.constData(), nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        // The low byte of an extended code is the primary one: 517 (SQLITE_BUSY_SNAPSHOT) gives 5,
        // SQLITE_BUSY. It is read before the close, while the handle still exists.
        const int code = sqlite3_extended_errcode(m_db) & 0xff;
        sqlite3_close(m_db);
        m_db = nullptr;
        switch (code) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                throw StoreError(QStringLiteral("the store %1 is busy: another program holds it").arg(path));
            case SQLITE_CORRUPT:
                throw StoreError(QStringLiteral("the store %1 is damaged").arg(path));
            default:
                throw StoreError(
                    QStringLiteral("the store %1 cannot be read with its password (wrong key, or not a store)")
                        .arg(path));
        }
    }
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    registerFunctions();
}

SqlCipherDatabase::~SqlCipherDatabase() {
    // Idle statements belong to the connection; unless they are finalized, sqlite3_close_v2 would
    // put off the real close.
    for (sqlite3_stmt* statement : std::as_const(m_idleStatements)) sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

SqlStatement SqlCipherDatabase::prepare(const QString& sql) {
    // take removes the entry, so two live statements with the same SQL never share one compiled
    // statement; the second compiles its own. SQLite recompiles a kept statement by itself when
    // the schema has changed.
    if (sqlite3_stmt* idle = m_idleStatements.take(sql)) return SqlStatement(*this, sql, idle);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    // Only the first statement of the text is compiled; several in one text must go through exec.
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        fail(QStringLiteral("prepare"));
    return SqlStatement(*this, sql, statement);
}

void SqlCipherDatabase::release(const QString& sql, sqlite3_stmt* statement) {
    // Reset at once: a statement left stepping would keep its read open.
    sqlite3_reset(statement);
    // Cleared so that the next user starts from NULL parameters and the idle statement holds no
    // old values. Of two statements with the same SQL the first one back is kept and the second
    // finalized.
    sqlite3_clear_bindings(statement);
    // Pragmas may compute their answer when compiled, so they are never kept.
    if (sql.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive) || m_idleStatements.contains(sql) ||
        m_idleStatements.size() >= kKeptStatements)
        sqlite3_finalize(statement);
    else
        m_idleStatements.insert(sql, statement);
}

void SqlCipherDatabase::registerFunctions() {
    // SQL functions live in the connection, not in the file, so each opening registers this one
    // anew.
    sqlite3_create_function_v2(m_db, "tessaly_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldFunction,
                               nullptr, nullptr, nullptr);
}

void SqlCipherDatabase::fail(const QString& what) const {
    // The message is that of the connection's latest failed call, so fail must follow that call
    // before another one replaces it.
    const QString message = QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db)));
    trace(QStringLiteral("store: ") + message);
    throw StoreError(message);
}

void SqlCipherDatabase::exec(const QString& sql) {
    char* error = nullptr;
    // Runs each statement in the text. SQLite allocates the error text, which is copied before it
    // is freed.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        trace(QStringLiteral("store: ") + message);
        throw StoreError(message);
    }
}

QVariant SqlCipherDatabase::scalar(const QString& sql, const QVariantList& values) {
    SqlStatement statement = prepare(sql);
    statement.bindAll(values);
    // The value is copied out before the statement is given back. A missing row and a NULL in the
    // first column look the same to the caller.
    return statement.next() ? statement.value(0) : QVariant();
}

qint64 SqlCipherDatabase::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(m_db);
}

bool SqlCipherDatabase::inTransaction() const {
    return m_transactionDepth > 0;
}

void SqlCipherDatabase::transaction(const std::function<void()>& work) {
    // A nested call has no savepoint: if its error is caught inside the outer work, what it wrote
    // before stays part of the outer transaction.
    if (m_transactionDepth > 0) {
        work();
        return;
    }
    // IMMEDIATE takes the write lock at the start, so waiting for another program happens before
    // the work and not halfway through it.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    ++m_transactionDepth;
    try {
        work();
    } catch (...) {
        --m_transactionDepth;
        // Called directly, not through exec, so that a failing ROLLBACK cannot replace the
        // exception being passed on.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    --m_transactionDepth;
    exec(QStringLiteral("COMMIT"));
}

QStringList SqlCipherDatabase::tables() {
    // The underscore in the pattern is escaped because LIKE takes a bare one as any character, and
    // a table named sqliteX would be left out too.
    QStringList names;
    SqlStatement statement =
        prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                               "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    while (statement.next()) names.append(statement.value(0).toString());
    return names;
}

QStringList SqlCipherDatabase::columns(const QString& table) {
    QStringList names;
    SqlStatement statement = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (statement.next()) names.append(statement.value(1).toString());
    return names;
}

bool SqlCipherDatabase::tableExists(const QString& table) {
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {table})
               .toLongLong() > 0;
}

QStringList SqlCipherDatabase::integrityCheck() {
    QStringList problems;
    SqlStatement statement = prepare(QStringLiteral("PRAGMA integrity_check"));
    while (statement.next()) problems.append(statement.value(0).toString());
    return problems;
}

void SqlCipherDatabase::compact() {
    // SQLite refuses VACUUM inside a transaction, so this must not be called from work given to
    // transaction.
    exec(QStringLiteral("VACUUM"));
}

void SqlCipherDatabase::exportTo(const QString& targetPath, const QString& password) {
    if (QFileInfo::exists(targetPath)) throw StoreError(QStringLiteral("%1 exists already").arg(targetPath));
    // Path and password are bound, so they need no quoting and the password never enters the SQL
    // text, which also serves as the key of the idle statements.
    SqlStatement attach = prepare(QStringLiteral("ATTACH DATABASE ? AS repaired KEY ?"));
    attach.bind(1, targetPath).bind(2, password).run();
    try {
        scalar(QStringLiteral("SELECT sqlcipher_export('repaired')"));
    } catch (...) {
        exec(QStringLiteral("DETACH DATABASE repaired"));
        throw;
    }
    // scalar has already given back its statement, and so ended its read; SQLite will not detach a
    // file that is still being read.
    exec(QStringLiteral("DETACH DATABASE repaired"));
}

}  // namespace tessaly
