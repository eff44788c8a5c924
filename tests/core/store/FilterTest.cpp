/*
 * Checks that Filter turns filter texts into SQL conditions with placeholders. parse() knows just
 * the grammar and takes no table. toSql() then resolves the names against a TableDef, adds the
 * values to a parameter list and reports unknown fields or values of the wrong type. Both stages
 * signal failure with StoreError.
 */
#include "core/store/Filter.h"
#include "core/store/StoreError.h"
#include "core/store/TableSchema.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// One field of each kind the cases need: a number, a plain text, a text whose empty value reads as
// "10000", and a boolean.
const TableDef kTable{
    QStringLiteral("titular"),
    {FieldDef::of(QStringLiteral("Codigo"), FieldType::AutoInc), FieldDef::text(QStringLiteral("CommonName"), 255),
     FieldDef::text(QStringLiteral("estado_expediente"), 6).readingEmptyAs(QStringLiteral("10000")),
     FieldDef::of(QStringLiteral("ViewInList"), FieldType::Boolean)},
    {}};

TEST(Filter, ParsesTheProgramsFilterTexts) {
    struct Case {
        QString text;
        QString sql;
        QVariantList parameters;
    };
    // An empty estado_expediente must compare as '10000'. NULLIF turns '' into NULL and COALESCE
    // then supplies the default, so LIKE '1____' also finds rows where the field was left empty.
    const QString state = QStringLiteral("COALESCE(NULLIF(`estado_expediente`, ''), '10000')");
    const Case cases[] = {
        {QStringLiteral("estado_expediente like '1____'"),
         state + QStringLiteral(" LIKE ?"),
         {QStringLiteral("1____")}},
        {QStringLiteral("Codigo = 12"), QStringLiteral("`Codigo` = ?"), {qint64(12)}},
        {QStringLiteral("ViewInList=false"), QStringLiteral("`ViewInList` = ?"), {qint64(0)}},
        {QStringLiteral("estado_expediente like '__1__' or estado_expediente like '0____'"),
         QStringLiteral("(%1 LIKE ?) OR (%1 LIKE ?)").arg(state),
         {QStringLiteral("__1__"), QStringLiteral("0____")}},
        {QStringLiteral("(codigo >= 3 AND codigo<>5)"),
         QStringLiteral("(`Codigo` >= ?) AND (`Codigo` <> ?)"),
         {qint64(3), qint64(5)}},
        {QStringLiteral("CommonName = 'O''Brien; DROP TABLE titular'"),
         QStringLiteral("`CommonName` = ?"),
         {QStringLiteral("O'Brien; DROP TABLE titular")}},
    };
    for (const Case& c : cases) {
        // A new list for each case, so the comparison sees just that case's values. They stay out
        // of the SQL text: O''Brien arrives as the parameter O'Brien, and the false of ViewInList
        // as the number 0.
        QVariantList parameters;
        EXPECT_EQ(Filter::parse(c.text).toSql(kTable, false, parameters), c.sql) << c.text.toStdString();
        EXPECT_EQ(parameters, c.parameters) << c.text.toStdString();
    }
    // These fail in parse(), before a table is involved: a missing operator or value, an open
    // quote, an unknown connective, and a bare word where a value belongs.
    for (const char* bad : {"Codigo", "Codigo = ", "CommonName = 'abierta", "Codigo = 1 xor Codigo = 2", "a = b"})
        EXPECT_THROW(Filter::parse(QString::fromLatin1(bad)), StoreError) << bad;
    QVariantList parameters;
    // The text is well formed, but kTable has no such field.
    EXPECT_THROW(Filter::parse(QStringLiteral("Nada = 1")).toSql(kTable, false, parameters), StoreError);
    // The field exists, but a text cannot be compared with a number field.
    EXPECT_THROW(Filter::parse(QStringLiteral("Codigo = 'x'")).toSql(kTable, false, parameters), StoreError);

    // Nesting is bounded: deep parentheses are an error, not a stack overflow.
    const auto nested = [](int depth) {
        return QString(depth, QLatin1Char('(')) + QStringLiteral("Codigo = 1") + QString(depth, QLatin1Char(')'));
    };
    // 64 levels is the deepest nesting accepted.
    EXPECT_NO_THROW(Filter::parse(nested(64)));
    EXPECT_THROW(Filter::parse(nested(65)), StoreError);
    EXPECT_THROW(Filter::parse(nested(100000)), StoreError);
}

TEST(Filter, CaseInsensitiveTextComparisonsFold) {
    QVariantList parameters;
    // With the second argument true, both sides go through tessaly_fold. The stars become the %
    // wildcard of LIKE, and the field takes its spelling from the table, CommonName.
    EXPECT_EQ(Filter::where(QStringLiteral("commonname"), Filter::Op::Like, QStringLiteral("*muñoz*"))
                  .toSql(kTable, true, parameters),
              QStringLiteral("tessaly_fold(`CommonName`) LIKE tessaly_fold(?)"));
    EXPECT_EQ(parameters, QVariantList{QStringLiteral("%muñoz%")});
}

}  // namespace
}  // namespace tessaly
