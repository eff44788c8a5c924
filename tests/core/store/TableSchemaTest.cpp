/*
 * Exercises the table schema layer in two stages. The first test pushes single values through a
 * FieldDef without a database: toStorage() on the way in, fromStorage() on the way out, and
 * checkNewValue() for text that is newly entered. The second creates a TableDef in a database file
 * in a temporary folder, reads the definition back from that database and compares the two, then
 * inserts rows to see that column types and the index act as declared. Bad input on the write side
 * is expected to throw instead of being stored in an altered form.
 */
#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreError.h"
#include "core/store/TableSchema.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(FieldDef, ValuesAreCheckedAndConvertedOnWrite) {
    const FieldDef integer = FieldDef::of(QStringLiteral("AR"), FieldType::Integer);
    // Blanks around a number are dropped before parsing, and 2147483647 is the largest signed
    // 32-bit value. One more, in the next line, must throw instead of wrapping to a negative
    // number.
    EXPECT_EQ(integer.toStorage(QStringLiteral(" 2147483647 ")).toLongLong(), 2147483647LL);
    EXPECT_THROW(integer.toStorage(QStringLiteral("2147483648")), StoreError);
    EXPECT_THROW(integer.toStorage(QStringLiteral("abc")), StoreError);
    EXPECT_THROW(integer.toStorage(2.5), StoreError);
    // A Word is an unsigned 16-bit value, so 65535 is the last that fits and 65536 is the first
    // refused.
    EXPECT_THROW(FieldDef::of(QStringLiteral("w"), FieldType::Word).toStorage(65536), StoreError);
    EXPECT_EQ(FieldDef::of(QStringLiteral("b"), FieldType::BigInt).toStorage(QStringLiteral("9000000000")).toLongLong(),
              9000000000LL);

    const FieldDef text = FieldDef::text(QStringLiteral("CP"), 5);
    EXPECT_EQ(text.toStorage(QStringLiteral("  012")).toString(), QStringLiteral("  012")) << "text keeps its blanks";
    // These five characters fill the width of 5 exactly but take 11 bytes in UTF-8, so a width
    // check on encoded bytes would wrongly refuse them.
    EXPECT_EQ(text.toStorage(QStringLiteral("ñáéí€")).toString(), QStringLiteral("ñáéí€")) << "widths count characters";
    EXPECT_THROW(text.toStorage(QStringLiteral("123456")), StoreError);
    // Four characters fit the width, so the refusal comes from the letters themselves: Ł and ź do
    // not exist in Windows-1252, while ñ and € above do.
    EXPECT_THROW(text.toStorage(QStringLiteral("Łódź")), StoreError);
    const FieldDef name = FieldDef::text(QStringLiteral("Nombre"), 50);
    for (const QString& twoLines :
         {QStringLiteral("ANA\tMARÍA"), QStringLiteral("ANA\nMARÍA"), QStringLiteral("ANA\r")})
        EXPECT_THROW(name.checkNewValue(twoLines), FieldValueRefused) << "a one-line text takes no control character";
    EXPECT_NO_THROW(name.checkNewValue(QStringLiteral("ANA MARÍA")));
    EXPECT_NO_THROW(FieldDef::of(QStringLiteral("SSL_Dominio1"), FieldType::Memo).checkNewValue(QStringLiteral("a\nb")))
        << "a memo holds lines";

    const FieldDef flag = FieldDef::of(QStringLiteral("f"), FieldType::Boolean);
    EXPECT_EQ(flag.toStorage(true).toLongLong(), 1);
    EXPECT_EQ(flag.toStorage(QStringLiteral("False")).toLongLong(), 0);
    EXPECT_THROW(flag.toStorage(QStringLiteral("quizá")), StoreError);

    const FieldDef date = FieldDef::of(QStringLiteral("d"), FieldType::Date);
    EXPECT_EQ(date.toStorage(QStringLiteral("31/12/2026")).toString(), QStringLiteral("2026-12-31"));
    // February has no 31st day. The value must throw and not roll over into March.
    EXPECT_THROW(date.toStorage(QStringLiteral("31/02/2026")), StoreError);
    const FieldDef time = FieldDef::of(QStringLiteral("t"), FieldType::DateTime);
    EXPECT_EQ(time.fromStorage(time.toStorage(zeroDateTime())).toDateTime(), zeroDateTime());

    // Stores written by other versions hold dates in other forms: each reads as the date it is.
    for (const char* stored : {"2021-02-03", "03/02/2021", "2021-02-03 00:00:00", "2021-02-03T00:00:00"})
        EXPECT_EQ(date.fromStorage(QString::fromLatin1(stored)).toDate(), QDate(2021, 2, 3)) << stored;
    // Slashed dates are day first: 03/02/2021 is 3 February, not 2 March.
    EXPECT_EQ(time.fromStorage(QStringLiteral("03/02/2021 10:30:00")).toDateTime(),
              QDateTime(QDate(2021, 2, 3), QTime(10, 30)));
    // Reading is more lenient than writing: an impossible stored date comes back as an invalid
    // QDate, without an exception, so callers have to test isValid().
    EXPECT_FALSE(date.fromStorage(QStringLiteral("31/02/2021")).toDate().isValid());
}

TEST(TableDef, CreatedTablesReadBackWithTheirTypes) {
    QTemporaryDir dir;
    SqlCipherDatabase db(dir.filePath(QStringLiteral("s.tdb")), QStringLiteral("k"),
                         SqlCipherDatabase::OpenMode::Create);
    const TableDef def{
        QStringLiteral("perfiles"),
        {FieldDef::of(QStringLiteral("Codigo"), FieldType::AutoInc), FieldDef::text(QStringLiteral("perfil"), 100),
         FieldDef::of(QStringLiteral("valor"), FieldType::Memo), FieldDef::of(QStringLiteral("n"), FieldType::Word),
         FieldDef::of(QStringLiteral("ok"), FieldType::Boolean), FieldDef::of(QStringLiteral("d"), FieldType::Date),
         FieldDef::of(QStringLiteral("t"), FieldType::DateTime), FieldDef::of(QStringLiteral("l"), FieldType::BigInt),
         FieldDef::of(QStringLiteral("i"), FieldType::Integer)},
        {{QStringLiteral("combi"), {QStringLiteral("I"), QStringLiteral("PERFIL")}, true, true}}};
    def.create(db);
    const TableDef read = TableDef::read(db, QStringLiteral("PERFILES"));
    ASSERT_EQ(read.fields.size(), def.fields.size());
    for (int i = 0; i < def.fields.size(); ++i) {
        EXPECT_EQ(read.fields[i].name, def.fields[i].name);
        EXPECT_EQ(read.fields[i].type, def.fields[i].type) << i;
        EXPECT_EQ(read.fields[i].width, def.fields[i].width);
    }
    // A memo keeps leading zeros: no numeric affinity.
    db.prepare(QStringLiteral("INSERT INTO perfiles (i, perfil, valor) VALUES (1, 'a', ?)"))
        .bind(1, QStringLiteral("0012"))
        .run();
    // With numeric affinity SQLite would have turned '0012' into the number 12.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT valor FROM perfiles")).toString(), QStringLiteral("0012"));
    // The index spans both columns: (2, 'A') differs from the stored (1, 'a') in i and is
    // accepted, whereas (1, 'A') below collides with it.
    EXPECT_NO_THROW(db.exec(QStringLiteral("INSERT INTO perfiles (i, perfil) VALUES (2, 'A')")));
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO perfiles (i, perfil) VALUES (1, 'A')")), StoreError)
        << "the unique index ignores case";
    EXPECT_EQ(read.field(QStringLiteral("VALOR")).type, FieldType::Memo);
    EXPECT_THROW(read.field(QStringLiteral("nada")), StoreError);
}

}  // namespace
}  // namespace tessaly
