/*
 * Exercises TableHandle, a cursor over one table that adds filters, ordering, a link to a master,
 * derived fields and events to plain rows. Several handles share one TableStore, so a test can
 * change data through one handle or with SQL and look at it through another. Edits go through edit
 * or append, setValue and post, and events that throw show what is undone when a step fails. The
 * last test repeats navigation, search and deletion on 300 rows, where a handle works with pages.
 */
#include "core/store/StoreError.h"
#include "core/store/TableHandle.h"
#include "core/store/TableStore.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Holds a small store with three tables and known rows: four people with codes 1 to 4, all with AR
// 7 and type AB, and one certificate type. The tests rely on these codes and on the order of
// insertion.
class TableHandleTest : public ::testing::Test {
protected:
    TableHandleTest()
        : store(dir.filePath(QStringLiteral("t.tdb")), QStringLiteral("k"), SqlCipherDatabase::OpenMode::Create) {
        // readingEmptyAs makes an empty state read as "10000" through a handle while the column
        // itself stays empty. The width of 40 on CommonName is the limit the refusal test goes one
        // past.
        const TableDef titular{
            QStringLiteral("titular"),
            {FieldDef::of(QStringLiteral("Codigo"), FieldType::AutoInc),
             FieldDef::of(QStringLiteral("AR"), FieldType::Integer), FieldDef::text(QStringLiteral("CommonName"), 40),
             FieldDef::text(QStringLiteral("estado_expediente"), 6).readingEmptyAs(QStringLiteral("10000")),
             FieldDef::text(QStringLiteral("TipoCert"), 2)},
            {}};
        const TableDef perfiles{
            QStringLiteral("perfiles"),
            {FieldDef::of(QStringLiteral("id"), FieldType::Integer), FieldDef::text(QStringLiteral("perfil"), 100)},
            {}};
        const TableDef tipocert{
            QStringLiteral("tipocert"),
            {FieldDef::text(QStringLiteral("codigo"), 2), FieldDef::text(QStringLiteral("concepto"), 70)},
            {}};
        // Each table is created in the database and then registered under its definition, before
        // the handles below open it by name.
        for (const TableDef& def : {titular, perfiles, tipocert}) {
            def.create(store.database());
            store.registerTable(def);
        }
        TableHandle types(store, QStringLiteral("tipocert"));
        types.open();
        types.appendRecord({QStringLiteral("codigo"), QStringLiteral("concepto")},
                           {QStringLiteral("AB"), QStringLiteral("Certificado de persona física")});
        TableHandle fill(store, QStringLiteral("titular"));
        fill.open();
        for (const char* name : {"MUÑOZ PÉREZ, ANA", "O'BRIEN, JOHN", "Muñoz Ruiz, Luis", "GARCÍA, EVA"})
            fill.appendRecord({QStringLiteral("AR"), QStringLiteral("CommonName"), QStringLiteral("TipoCert")},
                              {7, QString::fromUtf8(name), QStringLiteral("AB")});
        // The first person alone gets an explicit state, "01010". The other three keep an empty
        // one, which the filter test counts as pending.
        fill.first();
        fill.edit();
        fill.setValue(QStringLiteral("estado_expediente"), QStringLiteral("01010"));
        fill.post();
    }
    // Walks the whole list in its current order and filter. The handle is left at the end, so a
    // test that needs a certain row must move again.
    QStringList names(TableHandle& handle) {
        QStringList out;
        for (handle.first(); !handle.eof(); handle.next()) out.append(handle.text(QStringLiteral("CommonName")));
        return out;
    }

    // Must be declared before the store: members are built in this order and the store's path
    // comes from dir. They are destroyed in reverse, so the store is closed before its directory
    // is removed.
    QTemporaryDir dir;
    TableStore store;
};

TEST_F(TableHandleTest, NavigatesInOrderWithBofAndEof) {
    TableHandle main(store, QStringLiteral("ViewMain"), QStringLiteral("titular"));
    main.open();
    EXPECT_EQ(main.recordCount(), 4);
    main.first();
    EXPECT_TRUE(main.bof());
    EXPECT_EQ(main.value(QStringLiteral("codigo")).toLongLong(), 1);
    // Moving back from the first row is not an error; the cursor stays and bof remains set.
    main.prior();
    EXPECT_TRUE(main.bof());
    // last() sets eof at once although the row can still be read. Reaching the last row with
    // next() does not set it until one more step, which is why loops from first() to eof still see
    // that row.
    main.last();
    EXPECT_TRUE(main.eof());
    EXPECT_EQ(main.value(QStringLiteral("CODIGO")).toLongLong(), 4);
    main.setOrder({QStringLiteral("CommonName")});
    EXPECT_EQ(names(main).first(), QStringLiteral("GARCÍA, EVA"));
    // The final argument makes the search ignore case in the value. Without it the match is exact;
    // field names are accepted in any case either way.
    EXPECT_TRUE(main.locate(QStringLiteral("commonname"), QStringLiteral("o'brien, john"), true));
    EXPECT_EQ(main.value(QStringLiteral("Codigo")).toLongLong(), 2);
    EXPECT_FALSE(main.locate(QStringLiteral("CommonName"), QStringLiteral("nadie")));
}

// Covers filters built from values, filters given as text and filters written as functions, and
// how they combine on one handle.
TEST_F(TableHandleTest, FiltersWithQuotesAccentsAndTheEmptyState) {
    TableHandle main(store, QStringLiteral("ViewMain"), QStringLiteral("titular"));
    main.setCaseInsensitiveFilter(true);
    main.setFilter(Filter::where(QStringLiteral("CommonName"), Filter::Op::Like, QStringLiteral("%muñoz%")));
    main.open();
    EXPECT_EQ(names(main), (QStringList{QStringLiteral("MUÑOZ PÉREZ, ANA"), QStringLiteral("Muñoz Ruiz, Luis")}));
    // The new filter works on the open handle, without closing it. The apostrophe in the value
    // must not end a string in the SQL.
    main.setFilter(Filter::where(QStringLiteral("CommonName"), Filter::Op::Like, QStringLiteral("o'b%")));
    EXPECT_EQ(names(main), QStringList{QStringLiteral("O'BRIEN, JOHN")});

    store.database().exec(QStringLiteral("UPDATE titular SET estado_expediente = '' WHERE Codigo = 2"));
    store.database().exec(QStringLiteral("UPDATE titular SET estado_expediente = NULL WHERE Codigo = 3"));
    TableHandle pending(store, QStringLiteral("estado_pendiente"), QStringLiteral("titular"));
    // Each underscore stands for one character, so the pattern wants five characters starting with
    // 1. Row 2 holds an empty text, row 3 NULL and row 4 what the fixture left; the filter sees
    // "10000" for all three and skips "01010" in row 1.
    pending.setFilterText(QStringLiteral("estado_expediente like '1____'"));
    pending.open();
    EXPECT_EQ(pending.recordCount(), 3) << "empty states read as 10000";
    pending.first();
    EXPECT_EQ(pending.text(QStringLiteral("estado_expediente")), QStringLiteral("10000"));

    pending.setRowFilter(
        [](const TableHandle& h) { return h.text(QStringLiteral("CommonName")).contains(QLatin1Char(',')); });
    // An empty filter removes the text filter but not the row function. All four names contain a
    // comma, so four rows remain.
    pending.setFilter(Filter());
    EXPECT_EQ(pending.recordCount(), 4);
    // Setting another function replaces the first: codes 2 and 4 are even, so two rows remain.
    pending.setRowFilter([](const TableHandle& h) { return h.value(QStringLiteral("Codigo")).toLongLong() % 2 == 0; });
    EXPECT_EQ(pending.recordCount(), 2);
}

TEST_F(TableHandleTest, DetailsFollowTheMasterAndInheritTheLink) {
    TableHandle main(store, QStringLiteral("ViewMain"), QStringLiteral("titular"));
    TableHandle profiles(store, QStringLiteral("perfiles"));
    // Ties id in perfiles to Codigo in titular: the detail handle lists the rows of the master's
    // current record and fills id by itself on append.
    profiles.setMaster(&main, QStringLiteral("Codigo"), QStringLiteral("id"));
    main.open();
    profiles.open();
    main.first();
    profiles.appendRecord({QStringLiteral("perfil")}, {QStringLiteral("ADMIN")});
    profiles.appendRecord({QStringLiteral("perfil")}, {QStringLiteral("FIRMA")});
    EXPECT_EQ(profiles.recordCount(), 2);
    EXPECT_EQ(profiles.value(QStringLiteral("id")).toLongLong(), 1);
    // Moving the master is enough to change the detail's rows; the test does not refresh the
    // detail.
    main.next();
    EXPECT_EQ(profiles.recordCount(), 0);
    main.first();
    EXPECT_EQ(profiles.recordCount(), 2);
}

TEST_F(TableHandleTest, CalculatedAndLookupFields) {
    TableHandle main(store, QStringLiteral("ViewMain"), QStringLiteral("titular"));
    // The function is given the handle and reads its current row, so the value follows the cursor:
    // on the last row, code 4 with AR 7 gives "4-7".
    main.addCalculatedField(QStringLiteral("CarpetaCalc"), [](const TableHandle& h) {
        return h.text(QStringLiteral("Codigo")) + QLatin1Char('-') + h.text(QStringLiteral("AR"));
    });
    // The lookup takes TipoCert from the current row, finds it in the codigo column of tipocert
    // and returns that row's concepto.
    main.addLookupField(QStringLiteral("LookUpTipoCert"), QStringLiteral("TipoCert"), QStringLiteral("tipocert"),
                        QStringLiteral("codigo"), QStringLiteral("concepto"));
    main.open();
    main.last();
    EXPECT_EQ(main.text(QStringLiteral("carpetacalc")), QStringLiteral("4-7"));
    EXPECT_EQ(main.text(QStringLiteral("LookUpTipoCert")), QStringLiteral("Certificado de persona física"));
    EXPECT_TRUE(main.hasField(QStringLiteral("carpetacalc")));
    EXPECT_THROW(main.value(QStringLiteral("nada")), StoreError);
}

TEST_F(TableHandleTest, PagesOfRowsFollowTheHandlesOrder) {
    TableHandle main(store, QStringLiteral("ViewMain"), QStringLiteral("titular"));
    // The list at the end names the fields the calculation reads. A page asks for the name and the
    // folder alone, so Codigo and AR have to be fetched because of this list.
    main.addCalculatedField(QStringLiteral("CarpetaCalc"),
                            [](const TableHandle& h) {
                                return h.text(QStringLiteral("Codigo")) + QLatin1Char('-') +
                                       h.text(QStringLiteral("AR"));
                            },
                            {QStringLiteral("Codigo"), QStringLiteral("AR")});
    main.setOrder({QStringLiteral("CommonName")});
    main.open();
    main.last();
    const qint64 current = main.rowId();
    // Collects a page as texts. Its rows come in the handle's order, by name: codes 4, 1, 3 and 2.
    const auto page = [&](int first, int count) {
        QStringList rows;
        main.readRows({QStringLiteral("CommonName"), QStringLiteral("carpetacalc")}, first, count,
                      [&rows](const ListedRow& row) {
                          rows.append(row.text(QStringLiteral("CommonName")) + QLatin1Char(' ') +
                                      row.text(QStringLiteral("CarpetaCalc")));
                          return true;
                      });
        return rows;
    };
    EXPECT_EQ(page(0, 2), (QStringList{QStringLiteral("GARCÍA, EVA 4-7"), QStringLiteral("MUÑOZ PÉREZ, ANA 1-7")}));
    EXPECT_EQ(page(2, 10), (QStringList{QStringLiteral("Muñoz Ruiz, Luis 3-7"), QStringLiteral("O'BRIEN, JOHN 2-7")}))
        << "a page running past the end stops there";
    EXPECT_EQ(page(4, 1), QStringList());
    // A negative start still yields a row, while a start at 4, just past the four rows, yields
    // none.
    EXPECT_EQ(page(-3, 1).size(), 1);
    EXPECT_EQ(main.rowId(), current) << "reading a page does not move the cursor";
    EXPECT_EQ(main.text(QStringLiteral("CommonName")), QStringLiteral("O'BRIEN, JOHN"));
}

// A value is checked when it is set, and a post or deletion together with its events is a single
// unit: if an event throws, the database is as it was before.
TEST_F(TableHandleTest, RefusedValuesAndFailedEventsWriteNothing) {
    TableHandle main(store, QStringLiteral("ViewMain"), QStringLiteral("titular"));
    main.open();
    main.first();
    main.edit();
    // A refused value does not end the edit. The text "abc" is no integer and 41 letters exceed
    // the width of 40, yet the next setValue works on the same open row.
    EXPECT_THROW(main.setValue(QStringLiteral("AR"), QStringLiteral("abc")), StoreError);
    EXPECT_THROW(main.setValue(QStringLiteral("CommonName"), QString(41, QLatin1Char('x'))), StoreError);
    main.setValue(QStringLiteral("CommonName"), QStringLiteral("CAMBIADO"));
    // AfterPost runs after the row has been written but before the change is final, so throwing
    // here must take back a write that already succeeded. The typed value stays in the editor
    // until cancel brings the stored one back.
    main.events.AfterPost = [](TableHandle&) { throw StoreError(QStringLiteral("history row failed")); };
    EXPECT_THROW(main.post(), StoreError);
    EXPECT_EQ(main.state(), TableHandle::State::Edit) << "the row stays in the editor";
    EXPECT_EQ(main.text(QStringLiteral("CommonName")), QStringLiteral("CAMBIADO"));
    main.cancel();
    EXPECT_EQ(main.text(QStringLiteral("CommonName")), QStringLiteral("MUÑOZ PÉREZ, ANA"))
        << "the update was rolled back";

    main.events.AfterPost = nullptr;
    TableHandle profiles(store, QStringLiteral("perfiles"));
    profiles.open();
    profiles.appendRecord({QStringLiteral("id"), QStringLiteral("perfil")}, {1, QStringLiteral("ADMIN")});
    // Removes the detail rows before their master goes. With the failing AfterDelete below, this
    // deletion through SQL has to be undone together with that of the main row.
    main.events.BeforeDelete = [&](TableHandle& h) {
        store.database()
            .prepare(QStringLiteral("DELETE FROM perfiles WHERE id = ?"))
            .bind(1, h.value(QStringLiteral("Codigo")))
            .run();
    };
    main.events.AfterDelete = [](TableHandle&) { throw StoreError(QStringLiteral("history row failed")); };
    EXPECT_THROW(main.deleteRecord(), StoreError);
    main.refresh();
    profiles.refresh();
    EXPECT_EQ(main.recordCount(), 4) << "deletion and child rows together or not at all";
    EXPECT_EQ(profiles.recordCount(), 1);

    // BeforeDelete stays set, so this time the deletion goes through and takes the profile row
    // with it.
    main.events.AfterDelete = nullptr;
    main.first();
    main.deleteRecord();
    profiles.refresh();
    EXPECT_EQ(main.recordCount(), 3);
    EXPECT_EQ(profiles.recordCount(), 0);
    EXPECT_EQ(main.value(QStringLiteral("Codigo")).toLongLong(), 2) << "the cursor stays in place";
}

TEST_F(TableHandleTest, AutoIncrementCodesAreNeverReused) {
    TableHandle main(store, QStringLiteral("ViewMain"), QStringLiteral("titular"));
    main.open();
    main.last();
    main.deleteRecord();
    // Code 4 was the highest and has just been deleted. A code computed from the remaining rows
    // would be 4 again; the expected 5 shows that the store remembers the highest code given out.
    main.appendRecord({QStringLiteral("CommonName")}, {QStringLiteral("NUEVO")});
    EXPECT_EQ(main.value(QStringLiteral("Codigo")).toLongLong(), 5);
}

// Rows are read a page at a time: past a few pages, every way of selecting and
// ordering must still walk, count, place and delete exactly as over the whole list.
TEST_F(TableHandleTest, LongListsBehaveAsOneListAcrossPages) {
    {
        // Since 296 is 8 times 37, the names take just eight values, N000, N037 and so on up to
        // N259, each on 37 rows. Ordering by name therefore has long runs of ties, which must come
        // out in the same order in both directions.
        TableHandle fill(store, QStringLiteral("titular"));
        fill.open();
        for (int i = 0; i < 296; ++i)
            fill.appendRecord({QStringLiteral("AR"), QStringLiteral("CommonName")},
                              {i % 2, QStringLiteral("N%1").arg((i * 37) % 296, 3, 10, QLatin1Char('0'))});
    }
    // Codigo 5 to 300; AR 0 on the odd codes.
    const auto arZero = [](const TableHandle& h) { return h.value(QStringLiteral("AR")).toInt() == 0; };
    // Crosses the two ways of selecting rows, by SQL filter and by function, with the order by
    // name. The function cannot be counted by the database, so its cases take a different way to
    // positions and totals.
    const struct {
        const char* label;
        const char* filter;
        bool byName;
        bool rowFilter;
    } cases[] = {{"row-id order", "", false, false},
                 {"filtered", "AR = 0", false, false},
                 {"by name", "", true, false},
                 {"row filter", "", false, true},
                 {"row filter by name", "", true, true}};
    for (const auto& c : cases) {
        TableHandle handle(store, QStringLiteral("titular"));
        if (*c.filter) handle.setFilterText(QLatin1String(c.filter));
        if (c.byName) handle.setOrder({QStringLiteral("CommonName")});
        if (c.rowFilter) handle.setRowFilter(arZero);
        handle.open();

        QList<qint64> forward;
        for (handle.first(); !handle.eof(); handle.next()) forward.append(handle.rowId());
        // Walks from the end and puts each row in front, so the two lists are equal if no row is
        // skipped or repeated at a page border.
        QList<qint64> backward;
        for (handle.last(); !handle.bof(); handle.prior()) backward.prepend(handle.rowId());
        EXPECT_EQ(backward, forward) << c.label;
        EXPECT_EQ(handle.recordCount(), forward.size()) << c.label;
        // Selecting AR 0 leaves 148 of the 300 rows, the smallest list here. The positions 141 and
        // 142 used below exist in it and lie before the last two rows.
        EXPECT_GT(forward.size(), 140) << c.label;

        const qint64 wanted = forward[141];
        ASSERT_TRUE(handle.locate(QStringLiteral("Codigo"), wanted)) << c.label;
        // recNo counts from 0, so it equals the index in the list that was walked.
        EXPECT_EQ(handle.recNo(), 141) << c.label;
        QList<qint64> page;
        handle.readRows({QStringLiteral("Codigo")}, 140, 3, [&page](const ListedRow& row) {
            page.append(row.value(QStringLiteral("Codigo")).toLongLong());
            return true;
        });
        // Asks for positions 140 to 142, the located row and its neighbours, and gets the same
        // rows as the walk.
        EXPECT_EQ(page, forward.mid(140, 3)) << c.label;

        handle.deleteRecord();
        EXPECT_EQ(handle.rowId(), forward[142]) << c.label << ": the next row takes its place";
        handle.last();
        handle.deleteRecord();
        EXPECT_EQ(handle.rowId(), forward[forward.size() - 2]) << c.label << ": at the end, the previous one";
        // Two rows are gone, so the last position is two lower than before. With 148 rows at the
        // start, 146 remain and the cursor stands at 145.
        EXPECT_EQ(handle.recNo(), forward.size() - 3) << c.label;
        // Put the rows back for the next case.
        for (const qint64 code : {wanted, forward.last()}) {
            TableHandle restore(store, QStringLiteral("titular"));
            restore.open();
            // The codes are given explicitly, which an automatic field accepts, so the row ids
            // come back as they were. AR follows the same rule as in the filling loop, 1 for even
            // codes and 0 for odd ones; the name is not restored.
            restore.appendRecord({QStringLiteral("Codigo"), QStringLiteral("AR")}, {code, code % 2 == 0 ? 1 : 0});
        }
    }
}

}  // namespace
}  // namespace tessaly
