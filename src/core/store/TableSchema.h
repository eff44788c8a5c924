#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tessaly {

class SqlCipherDatabase;

enum class FieldType { Text, Memo, Integer, BigInt, Word, Boolean, Date, DateTime, AutoInc };

// A typed field. Values are converted and checked on every write (see
// toStorage); text widths count characters.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0;  // text only
    // A stored empty text reads as this value everywhere (reads and filters).
    QString emptyReadsAs;

    static FieldDef text(const QString& name, int width) { return {name, FieldType::Text, width}; }
    static FieldDef of(const QString& name, FieldType type) { return {name, type, 0}; }
    FieldDef readingEmptyAs(const QString& value) const {
        FieldDef copy = *this;
        copy.emptyReadsAs = value;
        return copy;
    }

    // A field from the layout notation: text(n), memo, integer, bigint, word,
    // boolean, date, datetime or autoinc.
    static FieldDef fromLayout(const QString& name, const QString& type);

    // The column type written into the store; it also tells the type back.
    QString sqlType() const;
    static std::optional<FieldDef> fromSql(const QString& name, const QString& sqlType, bool primaryKey);

    // The stored form of VALUE, or StoreError when it does not fit the field.
    QVariant toStorage(const QVariant& value) const;
    // FieldValueRefused when VALUE may not be newly written: a text of one
    // line takes no tab, line break or other control character (they would
    // reach a certificate's subject). What the store already holds stays readable and saveable.
    void checkNewValue(const QVariant& value) const;
    // The typed value of a stored one: QString, qint64, bool, QDate or QDateTime.
    QVariant fromStorage(const QVariant& stored) const;
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false;
    bool caseInsensitive = false;
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    // Index of the field named FIELDNAME (without regard to case), or -1.
    int indexOf(const QString& fieldName) const;
    const FieldDef& field(const QString& fieldName) const;
    bool hasField(const QString& fieldName) const { return indexOf(fieldName) >= 0; }
    // The quoted field names, in order, for a SELECT.
    QString columnList() const;

    void create(SqlCipherDatabase& database) const;
    // Inserts one row; each value is checked and converted for its field.
    void insert(SqlCipherDatabase& database, const QList<QPair<QString, QVariant>>& values) const;
    void createIndexes(SqlCipherDatabase& database) const;
    // The layout of a table as the store holds it.
    static TableDef read(SqlCipherDatabase& database, const QString& table);

    // Names as callers spell them, to their positions: a row walk asks for
    // the same few names again and again. Filled by indexOf.
    mutable QHash<QString, int> knownPositions = {};
};

// The zero date-time of the store: 30/12/1899 00:00.
QDateTime zeroDateTime();

}  // namespace tessaly
