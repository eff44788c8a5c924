#include "core/store/Filter.h"

#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreError.h"
#include "core/store/TableSchema.h"

#include <algorithm>

namespace tessaly {
namespace {

bool isTextual(FieldType type) {
    return type == FieldType::Text || type == FieldType::Memo;
}

// The stored form of a column in comparisons: empty texts read as the field's
// "empty reads as" value.
QString columnExpression(const FieldDef& field) {
    const QString column = quoteIdentifier(field.name);
    if (field.emptyReadsAs.isEmpty()) return column;
    // A constant of the layout, never data; quoted all the same.
    const QString literal = QString(field.emptyReadsAs).replace(QLatin1Char('\''), QStringLiteral("''"));
    // NULLIF turns an empty text into NULL and COALESCE replaces NULL, so both cases compare as
    // the default. With emptyReadsAs "10000", a blank column matches '1____'.
    return QStringLiteral("COALESCE(NULLIF(%1, ''), '%2')").arg(column, literal);
}

// A small tokenizer over the constant filter texts.
class FilterParser {
public:
    // Limits open parentheses at one time, not their total: the depth falls again at each closing
    // one.
    static constexpr int kMaxNesting = 64;

    explicit FilterParser(const QString& text) : m_text(text) {}

    // "and" binds tighter than "or", since parseOr collects whole parseAnd results: a=1 or b=2 and
    // c=3 reads as a=1 or (b=2 and c=3).
    Filter parse() {
        Filter filter = parseOr();
        skipBlanks();
        // Text left after a complete condition is an error, so a filter is never applied in part.
        if (m_pos != m_text.size()) fail();
        return filter;
    }

private:
    Filter parseOr() {
        QList<Filter> parts{parseAnd()};
        while (takeWord(QStringLiteral("or"))) parts.append(parseAnd());
        return parts.size() == 1 ? parts[0] : Filter::anyOf(parts);
    }
    Filter parseAnd() {
        QList<Filter> parts{parsePrimary()};
        while (takeWord(QStringLiteral("and"))) parts.append(parsePrimary());
        return parts.size() == 1 ? parts[0] : Filter::allOf(parts);
    }
    Filter parsePrimary() {
        skipBlanks();
        if (take(QLatin1Char('('))) {
            // Each level takes stack in the parser and in the SQL writer.
            if (++m_depth > kMaxNesting) fail();
            Filter inner = parseOr();
            if (!take(QLatin1Char(')'))) fail();
            --m_depth;
            return inner;
        }
        const QString field = identifier();
        skipBlanks();
        // "<>", "<=" and ">=" are tried before "<" and ">". Otherwise "<=5" would be taken as "<",
        // and the remaining "=5" is not a literal.
        Filter::Op op;
        if (takeWord(QStringLiteral("like")))
            op = Filter::Op::Like;
        else if (takeSymbol(QStringLiteral("<>")))
            op = Filter::Op::NotEqual;
        else if (takeSymbol(QStringLiteral("<=")))
            op = Filter::Op::LessOrEqual;
        else if (takeSymbol(QStringLiteral(">=")))
            op = Filter::Op::GreaterOrEqual;
        else if (takeSymbol(QStringLiteral("=")))
            op = Filter::Op::Equal;
        else if (takeSymbol(QStringLiteral("<")))
            op = Filter::Op::Less;
        else if (takeSymbol(QStringLiteral(">")))
            op = Filter::Op::Greater;
        else
            fail();
        return Filter::where(field, op, literal());
    }
    QString identifier() {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
            ++m_pos;
        if (m_pos == start) fail();
        return m_text.mid(start, m_pos - start);
    }
    QVariant literal() {
        skipBlanks();
        if (take(QLatin1Char('\''))) {
            QString value;
            while (m_pos < m_text.size()) {
                if (m_text[m_pos] == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one quote inside the text: 'it''s' gives it's.
                    // A single quote ends the literal.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == QLatin1Char('\'')) {
                        value.append(QLatin1Char('\''));
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    return value;
                }
                value.append(m_text[m_pos++]);
            }
            // Reached when the text ends before the closing quote.
            fail();
        }
        // Numbers are read with the rules for names, so whole numbers without a sign are accepted.
        // "-5" fails here, and "1.5" fails later because ".5" is left over.
        const QString word = identifier();
        if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        bool ok = false;
        const qint64 number = word.toLongLong(&ok);
        if (!ok) fail();
        return number;
    }
    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) ++m_pos;
    }
    bool take(QChar c) {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) return ++m_pos, true;
        return false;
    }
    bool takeSymbol(const QString& symbol) {
        skipBlanks();
        if (!QStringView(m_text).mid(m_pos).startsWith(symbol)) return false;
        m_pos += symbol.size();
        return true;
    }
    bool takeWord(const QString& word) {
        skipBlanks();
        const qsizetype end = m_pos + word.size();
        if (end > m_text.size() || QStringView(m_text).mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // The word must end here, so a name such as "order" is not taken as "or" followed by
        // "der".
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == QLatin1Char('_'))) return false;
        m_pos = end;
        return true;
    }
    [[noreturn]] void fail() const { throw StoreError(QStringLiteral("cannot read the filter \"%1\"").arg(m_text)); }

    QString m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

}  // namespace

Filter Filter::where(const QString& field, Op op, const QVariant& value) {
    Filter filter;
    filter.m_kind = Kind::Condition;
    filter.m_field = field;
    filter.m_op = op;
    filter.m_value = value;
    return filter;
}

Filter Filter::allOf(const QList<Filter>& parts) {
    Filter filter;
    filter.m_kind = Kind::All;
    filter.m_parts = parts;
    return filter;
}

Filter Filter::anyOf(const QList<Filter>& parts) {
    Filter filter;
    filter.m_kind = Kind::Any;
    filter.m_parts = parts;
    return filter;
}

Filter Filter::negate(const Filter& inner) {
    Filter filter;
    filter.m_kind = Kind::Not;
    filter.m_parts = {inner};
    return filter;
}

Filter Filter::parse(const QString& text) {
    // A blank text gives an empty filter, which toSql writes as "1", so it matches every row.
    if (text.trimmed().isEmpty()) return {};
    return FilterParser(text).parse();
}

QString Filter::toSql(const TableDef& table, bool caseInsensitive, QVariantList& parameters) const {
    switch (m_kind) {
        case Kind::Empty:
            return QStringLiteral("1");
        case Kind::All:
        case Kind::Any: {
            QStringList parts;
            for (const Filter& part : m_parts)
                parts.append(QLatin1Char('(') + part.toSql(table, caseInsensitive, parameters) + QLatin1Char(')'));
            return parts.isEmpty() ? QStringLiteral("1")
                                   : parts.join(m_kind == Kind::All ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
        }
        case Kind::Not:
            return QStringLiteral("NOT COALESCE((%1), 0)").arg(m_parts[0].toSql(table, caseInsensitive, parameters));
        case Kind::Condition:
            break;
    }
    const FieldDef& field = table.field(m_field);
    QString column = columnExpression(field);
    if (m_op == Op::IsEmpty) return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column);
    if (m_op == Op::IsNotEmpty) return QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(column);

    // A trimmed comparison: the untrimmed value where it has nothing to trim.
    const QString untrimmed = column;
    if (m_op == Op::TrimmedLike) {
        // char(1, ..., 32): every character a text trim removes.
        QStringList codes;
        for (int code = 1; code <= 32; ++code) codes.append(QString::number(code));
        column = QStringLiteral("LTRIM(%1, char(%2))").arg(column, codes.join(QLatin1Char(',')));
    }
    const bool like = m_op == Op::Like || m_op == Op::TrimmedLike;
    QVariant value;
    if (like) {
        value = m_value.toString().replace(QLatin1Char('*'), QLatin1Char('%'));
    } else {
        value = field.toStorage(m_value);
    }
    QString placeholder = QStringLiteral("?");
    // Folding only changes letters: against a value without any, it cannot change what matches.
    const QString text = value.toString();
    const bool hasLetter = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    const bool fold = caseInsensitive && (isTextual(field.type) || like) && hasLetter;
    const auto folded = [fold](const QString& expression) {
        return fold ? QStringLiteral("tessaly_fold(%1)").arg(expression) : expression;
    };
    if (fold) placeholder = QStringLiteral("tessaly_fold(?)");
    parameters.append(value);
    if (m_op == Op::TrimmedLike) {
        // Trimming costs an allocation a row. A value whose first character
        // is above ' ' (text sorts by its bytes) has nothing to trim.
        parameters.append(value);
        return QStringLiteral("CASE WHEN %1 >= '!' THEN %2 LIKE %3 ELSE %4 LIKE %3 END")
            .arg(untrimmed, folded(untrimmed), placeholder, folded(column));
    }
    static const char* const operators[] = {"=", "<>", "<", "<=", ">", ">=", "LIKE"};
    const char* sqlOperator = like ? "LIKE" : operators[int(m_op)];
    return QStringLiteral("%1 %2 %3").arg(folded(column), QLatin1String(sqlOperator), placeholder);
}

}  // namespace tessaly
