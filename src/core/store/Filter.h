#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace tessaly {

struct TableDef;

// A structured filter: conditions on fields joined by and/or. It compiles to
// parameterised SQL, so no value ever becomes SQL text.
class Filter {
public:
    // TrimmedLike: LIKE on the text without the blanks and control characters
    // before it, as the derived fields read a text.
    enum class Op {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Like,
        IsEmpty,
        IsNotEmpty,
        TrimmedLike
    };

    Filter() = default;
    static Filter where(const QString& field, Op op, const QVariant& value = {});
    static Filter allOf(const QList<Filter>& parts);
    static Filter anyOf(const QList<Filter>& parts);
    // The rows FILTER does not take, also those where it meets an empty (NULL) value.
    static Filter negate(const Filter& filter);

    // Reads the constant filter texts the program uses ("estado_expediente like
    // '1____'", "Codigo = 12", "ViewInList=false", joined by and/or, with
    // parentheses). Throws StoreError on anything else.
    static Filter parse(const QString& text);

    bool isEmpty() const { return m_kind == Kind::Empty; }

    // SQL for a WHERE clause; values are appended to PARAMETERS. With
    // CASEINSENSITIVE, texts compare without regard to case (every Windows-1252
    // letter). In LIKE patterns '_' stands for one character and '%' or '*' for any run.
    QString toSql(const TableDef& table, bool caseInsensitive, QVariantList& parameters) const;

private:
    enum class Kind { Empty, Condition, All, Any, Not };

    Kind m_kind = Kind::Empty;
    QString m_field;
    Op m_op = Op::Equal;
    QVariant m_value;
    QList<Filter> m_parts;
};

}  // namespace tessaly
