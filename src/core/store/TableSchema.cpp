/*
 * Turns field values into the form SQLite keeps and back, and builds, fills or reads back the
 * tables that hold them. A field definition starts from a layout word or from a declared SQL type.
 * A table definition works through its fields: creating a table asks each for its SQL type,
 * inserting passes each value through toStorage, and reading a table back rebuilds the fields from
 * their declared types. Values that don't fit are refused with FieldValueRefused before a
 * statement is prepared, while unknown fields, types and tables raise StoreError. The declared
 * types must therefore stay readable by fromSql, or a table created here could not be read again.
 */
#include "core/store/TableSchema.h"

#include "core/shared/Cp1252.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreError.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace tessaly {
namespace {

// Year first and zero-padded, so that comparing the stored texts, as SQL and its indexes do, also
// puts the dates in time order.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// Marked noreturn because callers go straight on after a refusal: the yes/no case of toStorage,
// for one, has no return after it.
[[noreturn]] void refuse(const FieldDef& field, const QString& why) {
    throw FieldValueRefused(field.name, why);
}

// Texts are trimmed before reading, so " 42 " gives 42 but "12.0" is refused. LOW and HIGH are
// both admitted.
qint64 integerIn(const FieldDef& field, const QVariant& value, qint64 low, qint64 high) {
    bool ok = false;
    qint64 number = 0;
    if (value.typeId() == QMetaType::Bool)
        number = value.toBool() ? 1 : 0, ok = true;
    else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        number = value.toString().trimmed().toLongLong(&ok);
    else if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // A double passes only when it survives the trip through a whole number: 3.0 gives 3,
        // while 3.5 is refused instead of being rounded.
        ok = d == double(qint64(d));
        number = qint64(d);
    } else
        number = value.toLongLong(&ok);
    // Checked before the range, since NUMBER means nothing when the conversion failed.
    if (!ok) refuse(field, QStringLiteral("no es un número entero"));
    if (number < low || number > high) refuse(field, QStringLiteral("está fuera del intervalo admitido"));
    return number;
}

QString checkedText(const FieldDef& field, const QVariant& value) {
    const QString text = value.toString();
    // This comes before the length check. Whatever Windows-1252 can hold takes one UTF-16 unit per
    // character, so size() below counts real characters.
    if (!cp1252::canEncode(text)) refuse(field, QStringLiteral("contiene caracteres no admitidos"));
    // SQLite does not enforce the length in VARCHAR(n), so the limit is kept here. Memos have no
    // width to respect.
    if (field.type == FieldType::Text && text.size() > field.width)
        refuse(field, QStringLiteral("admite como máximo %1 caracteres").arg(field.width));
    return text;
}

// A stored date or date and time in any form the store's writers used: its
// own, ISO with a blank or a "T", and the day-first short forms of older
// versions. Invalid when none reads.
QDateTime storedDateTime(const QString& stored) {
    const QString text = stored.trimmed();
    // A format must match the whole text, so "2024-03-05 10:20:30" fails the first one for lack of
    // milliseconds and is read by the second.
    for (const QString& format : {kDateTimeFormat, QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                  QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("dd/MM/yyyy HH:mm:ss")})
        if (const QDateTime read = QDateTime::fromString(text, format); read.isValid()) return read;
    // A bare date reads as midnight of that day, which lets a date and time column hold plain
    // dates.
    for (const QString& format : {kDateFormat, QStringLiteral("dd/MM/yyyy")})
        if (const QDate read = QDate::fromString(text, format); read.isValid()) return QDateTime(read, QTime(0, 0));
    return QDateTime();
}

}  // namespace

// A separate check that toStorage does not make, so a caller taking in new text has to ask for it.
// Memos may contain line breaks and are let through, as are values that are not strings.
void FieldDef::checkNewValue(const QVariant& value) const {
    if (type != FieldType::Text || value.typeId() != QMetaType::QString) return;
    const QString text = value.toString();
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        refuse(*this, QStringLiteral("es de una línea: no admite tabuladores ni saltos de línea"));
}

QDateTime zeroDateTime() {
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// The words are matched exactly, in lower case: "text(40)" gives a text of width 40, but
// "Text(40)" ends in the StoreError.
FieldDef FieldDef::fromLayout(const QString& name, const QString& type) {
    static const QRegularExpression text(QStringLiteral(R"(^text\((\d+)\)$)"));
    if (const auto match = text.match(type); match.hasMatch()) return FieldDef::text(name, match.captured(1).toInt());
    static const QList<QPair<QString, FieldType>> names = {
        {QStringLiteral("memo"), FieldType::Memo},         {QStringLiteral("integer"), FieldType::Integer},
        {QStringLiteral("bigint"), FieldType::BigInt},     {QStringLiteral("word"), FieldType::Word},
        {QStringLiteral("boolean"), FieldType::Boolean},   {QStringLiteral("date"), FieldType::Date},
        {QStringLiteral("datetime"), FieldType::DateTime}, {QStringLiteral("autoinc"), FieldType::AutoInc}};
    for (const auto& [word, fieldType] : names)
        if (type == word) return FieldDef::of(name, fieldType);
    throw StoreError(QStringLiteral("unknown field type %1 of %2").arg(type, name));
}

// The counterpart of fromSql: each name given here has to be recognised there, and a text's width
// survives only inside its VARCHAR(n).
QString FieldDef::sqlType() const {
    switch (type) {
        case FieldType::Text:
            return QStringLiteral("VARCHAR(%1)").arg(width);
        case FieldType::Memo:
            return QStringLiteral("TEXT");
        case FieldType::Integer:
            return QStringLiteral("INTEGER");
        case FieldType::BigInt:
            return QStringLiteral("BIGINT");
        case FieldType::Word:
            // SQLite does not hold a SMALLINT to 16 bits, so the range 0 to 65535 is kept by
            // toStorage.
            return QStringLiteral("SMALLINT");
        case FieldType::Boolean:
            return QStringLiteral("BOOLEAN");
        case FieldType::Date:
            return QStringLiteral("DATE");
        case FieldType::DateTime:
            return QStringLiteral("DATETIME");
        case FieldType::AutoInc:
            // SQLite makes a column its row id only when the type is spelled exactly INTEGER
            // beside PRIMARY KEY; BIGINT would not do.
            return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    return {};
}

// Answers nullopt for a type it does not know and leaves the error to the caller, which can name
// the table.
std::optional<FieldDef> FieldDef::fromSql(const QString& name, const QString& sqlType, bool primaryKey) {
    static const QRegularExpression varchar(QStringLiteral(R"(^VARCHAR\((\d+)\)$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString type = sqlType.trimmed().toUpper();
    if (const auto match = varchar.match(type); match.hasMatch())
        return FieldDef::text(name, match.captured(1).toInt());
    // Plain and self-numbering integers are both declared INTEGER; only the primary key flag tells
    // them apart.
    if (type == QLatin1String("INTEGER"))
        return FieldDef::of(name, primaryKey ? FieldType::AutoInc : FieldType::Integer);
    static const QList<QPair<QString, FieldType>> names = {
        {QStringLiteral("TEXT"), FieldType::Memo},     {QStringLiteral("BIGINT"), FieldType::BigInt},
        {QStringLiteral("SMALLINT"), FieldType::Word}, {QStringLiteral("BOOLEAN"), FieldType::Boolean},
        {QStringLiteral("DATE"), FieldType::Date},     {QStringLiteral("DATETIME"), FieldType::DateTime}};
    for (const auto& [sql, fieldType] : names)
        if (type == sql) return FieldDef::of(name, fieldType);
    return std::nullopt;
}

// Null and invalid values become an invalid variant whatever the type. An empty text in a Text or
// Memo field stays an empty text, not a null.
QVariant FieldDef::toStorage(const QVariant& value) const {
    if (!value.isValid() || value.isNull()) return {};
    // An empty text clears a field of any other type.
    if (type != FieldType::Text && type != FieldType::Memo && value.typeId() == QMetaType::QString &&
        value.toString().trimmed().isEmpty())
        return {};
    switch (type) {
        case FieldType::Text:
        case FieldType::Memo:
            return checkedText(*this, value);
        case FieldType::Integer:
            return integerIn(*this, value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        case FieldType::AutoInc:
            // Starts at 1, so 0 is refused as a row number; a null value has already returned
            // above.
            return integerIn(*this, value, 1, std::numeric_limits<qint32>::max());
        case FieldType::BigInt:
            return integerIn(*this, value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        case FieldType::Word:
            return integerIn(*this, value, 0, 65535);
        case FieldType::Boolean: {
            if (value.typeId() == QMetaType::QString) {
                const QString text = value.toString().trimmed().toLower();
                if (text == QLatin1String("true") || text == QLatin1String("1")) return qint64(1);
                if (text == QLatin1String("false") || text == QLatin1String("0") || text.isEmpty()) return qint64(0);
                refuse(*this, QStringLiteral("no es un valor sí/no"));
            }
            // Numbers are held to 0 and 1, so 2 is refused here although fromStorage reads any
            // nonzero number as true.
            return integerIn(*this, value, 0, 1);
        }
        case FieldType::Date: {
            // A date and time loses its time here. A string must be a date alone: "05/03/2024" is
            // stored as "2024-03-05", but the same text with an hour after it is refused.
            QDate date = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
            if (value.typeId() == QMetaType::QString) {
                date = QDate::fromString(value.toString().trimmed(), kDateFormat);
                if (!date.isValid()) date = QDate::fromString(value.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
            }
            if (!date.isValid()) refuse(*this, QStringLiteral("no es una fecha"));
            return date.toString(kDateFormat);
        }
        case FieldType::DateTime: {
            // A plain date becomes the start of its day. Strings are tried in the store's own
            // form, then ISO, then day first, and whichever reads is written in the store's form:
            // "05/03/2024 14:30:00" becomes "2024-03-05 14:30:00.000".
            QDateTime time = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
            if (value.typeId() == QMetaType::QString) {
                const QString text = value.toString().trimmed();
                time = QDateTime::fromString(text, kDateTimeFormat);
                if (!time.isValid()) time = QDateTime::fromString(text, Qt::ISODateWithMs);
                if (!time.isValid()) time = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            }
            if (!time.isValid()) refuse(*this, QStringLiteral("no es una fecha con hora"));
            return time.toString(kDateTimeFormat);
        }
    }
    return {};
}

QVariant FieldDef::fromStorage(const QVariant& stored) const {
    // Texts are handled before the null test below because a null and an empty text must both come
    // out as emptyReadsAs. Other types give an invalid variant for a null.
    switch (type) {
        case FieldType::Text:
        case FieldType::Memo: {
            const QString text = stored.toString();
            return text.isEmpty() ? emptyReadsAs : text;
        }
        default:
            break;
    }
    if (!stored.isValid()) return {};
    switch (type) {
        case FieldType::Boolean:
            return stored.toLongLong() != 0;
        case FieldType::Date:
            // Goes through the date and time reader, so a stored value that carries an hour still
            // gives its date. A text in no known form gives an invalid date, not an error.
            return storedDateTime(stored.toString()).date();
        case FieldType::DateTime:
            return storedDateTime(stored.toString());
        default:
            return stored.toLongLong();
    }
}

// Remembers positions under the spelling asked for, so "Name" and "NAME" each get an entry after
// one scan. Names not found are not remembered and are scanned for each time. Although const, it
// changes knownPositions, so threads sharing one definition need a lock around it.
int TableDef::indexOf(const QString& fieldName) const {
    // A remembered position is checked, so a layout whose fields were replaced never answers wrong.
    if (const auto known = knownPositions.constFind(fieldName); known != knownPositions.constEnd()) {
        const int i = *known;
        if (i < fields.size() && fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
        // One wrong position means the fields have changed, so every remembered one is dropped and
        // the scan below starts afresh.
        knownPositions.clear();
    }
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) != 0) continue;
        knownPositions.insert(fieldName, i);
        return i;
    }
    return -1;
}

// Keeps the order of the fields, so column i of a select with this list belongs to fields[i].
QString TableDef::columnList() const {
    QStringList columns;
    for (const FieldDef& f : fields) columns.append(quoteIdentifier(f.name));
    return columns.join(QStringLiteral(", "));
}

// The reference points into the field list and holds only while that list is left unchanged.
const FieldDef& TableDef::field(const QString& fieldName) const {
    const int index = indexOf(fieldName);
    if (index < 0) throw StoreError(QStringLiteral("table %1 has no field %2").arg(name, fieldName));
    return fields[index];
}

void TableDef::create(SqlCipherDatabase& database) const {
    QStringList columns;
    for (const FieldDef& f : fields) columns.append(quoteIdentifier(f.name) + QLatin1Char(' ') + f.sqlType());
    database.exec(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(name), columns.join(QStringLiteral(", "))));
    // Has to follow the CREATE TABLE, since an index can only be made on an existing table.
    createIndexes(database);
}

void TableDef::insert(SqlCipherDatabase& database, const QList<QPair<QString, QVariant>>& values) const {
    QStringList columns;
    QVariantList stored;
    for (const auto& [fieldName, value] : values) {
        // An unknown name throws here, before any SQL is prepared. The definition's own spelling
        // goes into the statement, whatever case the caller used.
        const FieldDef& def = field(fieldName);
        columns.append(quoteIdentifier(def.name));
        stored.append(def.toStorage(value));
    }
    database
        .prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(quoteIdentifier(name), columns.join(QStringLiteral(", ")),
                          QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))))
        .bindAll(stored)
        .run();
}

void TableDef::createIndexes(SqlCipherDatabase& database) const {
    for (const IndexDef& index : indexes) {
        QStringList columns;
        for (const QString& f : index.fields) {
            // Only texts have a case; a collation on a number would keep the index from being used.
            const FieldDef& def = field(f);
            const bool textual = def.type == FieldType::Text || def.type == FieldType::Memo;
            // NOCASE folds only the ASCII letters: in a unique index "ana" and "ANA" collide, but
            // "É" and "é" do not.
            columns.append(quoteIdentifier(def.name) +
                           (index.caseInsensitive && textual ? QStringLiteral(" COLLATE NOCASE") : QString()));
        }
        database.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                               quoteIdentifier(name + QLatin1Char('_') + index.name), quoteIdentifier(name),
                               columns.join(QStringLiteral(", "))));
    }
}

// Rebuilds only the name and the fields; the indexes are not read, so calling create on the result
// would make the table without them.
TableDef TableDef::read(SqlCipherDatabase& database, const QString& table) {
    TableDef def;
    def.name = table;
    SqlStatement info = database.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (info.next()) {
        const QString name = info.value(1).toString();
        const auto field = FieldDef::fromSql(name, info.value(2).toString(), info.value(5).toLongLong() == 1);
        if (!field)
            throw StoreError(
                QStringLiteral("field %1.%2 has an unknown type %3").arg(table, name, info.value(2).toString()));
        def.fields.append(*field);
    }
    if (def.fields.isEmpty()) throw StoreError(QStringLiteral("the store has no table %1").arg(table));
    return def;
}

}  // namespace tessaly
