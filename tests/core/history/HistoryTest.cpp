/*
 * Exercises the history log of an encrypted store and the digest chain that guards it. Each test
 * logs rows through the program's own path, then removes rows by an export or changes them with
 * direct SQL, and asks the chain whether the remaining rows still fit. Exports may take rows out
 * without breaking the chain, while a change made behind its back is reported with a reason and,
 * where checked, the row where it shows. The fixture gives each test a new store in a temporary
 * folder.
 */
#include "core/history/HistoryChain.h"
#include "core/history/HistoryExport.h"
#include "core/history/HistoryLog.h"
#include "core/store/ReferenceRows.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreMaintenance.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tessaly {
namespace {

// Creating, compacting and reopening the store must use the same password.
const QString kPassword = QStringLiteral("clave");

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<SqlCipherDatabase>(path, kPassword, SqlCipherDatabase::OpenMode::Create);
        createCurrentStore(*db, QString());
    }
    // A history row of dossier CODE logged at TIME.
    void log(qint64 code, const QString& name, const QDateTime& time) {
        // The lookup answers for Nombre alone and leaves the other fields empty.
        auto row = historyRow(
            QStringLiteral("Inserción"), code,
            [&name](const QString& field) { return field == QLatin1String("Nombre") ? name : QString(); }, {});
        // The first pair of the row holds its time; it is replaced before the row is appended, so
        // that the tests can place rows on chosen days and the digest covers that time.
        row[0].second = time;
        appendHistory(*db, row);
    }
    // A new HistoryChain on each call reads the database as it is now.
    THistoryCheck verify() { return HistoryChain(*db).verify(); }
    qint64 rows() { return db->scalar(QStringLiteral("SELECT count(*) FROM logs")).toLongLong(); }

    // The order of these members matters: path is built from dir, and db, declared last, is closed
    // before the folder is removed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("store.tdb"));
    std::unique_ptr<SqlCipherDatabase> db;
};

const QDateTime kMonday(QDate(2026, 12, 7), QTime(9, 30));

TEST_F(HistoryTest, TheChainRunsOnAcrossARemovedRangeAndACompaction) {
    // Five rows, one for each day, with codes 100 to 104. The export below takes days 1 to 3, both
    // ends included, so three rows leave and two stay.
    for (int day = 0; day < 5; ++day) log(100 + day, QStringLiteral("Día %1").arg(day), kMonday.addDays(day));
    TCSVMarloHistoryAR exporter(*db, QStringLiteral("dd/MM/yyyy HH:mm"));
    // The middle days leave: the rows before and after them still check.
    const THistoryExportResult middle =
        exporter.exportTo(dir.filePath(QStringLiteral("mid.csv")),
                          THistoryDays{kMonday.date().addDays(1), kMonday.date().addDays(3)}, true);
    EXPECT_EQ(middle.rows, 3);
    EXPECT_EQ(middle.removed, 3);
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(verify().holds()) << verify().reason.toStdString();
    // Logging after a removal must link to the last remaining row, which makes three rows that
    // check.
    log(200, QStringLiteral("Después"), kMonday.addDays(6));
    EXPECT_EQ(verify().rows, 3);
    EXPECT_TRUE(verify().holds());

    // The connection is closed first, because compactStore works on the file by its path; the new
    // one opens it as an existing store.
    db.reset();
    compactStore(path, kPassword, {});
    db = std::make_unique<SqlCipherDatabase>(path, kPassword, SqlCipherDatabase::OpenMode::Existing);
    EXPECT_TRUE(verify().holds()) << "row ids may change in a compaction; the order does not";

    // Everything leaves: the chain keeps one digest to start from.
    TCSVMarloHistoryAR(*db, QStringLiteral("dd/MM/yyyy HH:mm"))
        .exportTo(dir.filePath(QStringLiteral("all.csv")), std::nullopt, true);
    EXPECT_EQ(rows(), 0);
    // Without this one kept entry the row logged next would have nothing to follow on from.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM logchain")).toLongLong(), 1);
    log(300, QStringLiteral("Nuevo"), kMonday.addDays(7));
    EXPECT_TRUE(verify().holds());
}

TEST_F(HistoryTest, TheFirstRowThatDoesNotFitIsNamed) {
    for (int n = 0; n < 4; ++n) log(100 + n, QStringLiteral("Fila %1").arg(n), kMonday.addSecs(n));
    // The chain names a broken row by its row id, so the tests look that id up from the code.
    const auto rowIdOf = [this](int n) {
        return db->scalar(QStringLiteral("SELECT rowid FROM logs WHERE Codigo = ?"), {100 + n}).toLongLong();
    };
    // Direct SQL leaves the chain untouched, as an outside change would. Codes 100 and 101 come
    // before the changed row, hence the two rows that checked.
    db->exec(QStringLiteral("UPDATE logs SET TipoAccion = 'Borrado' WHERE Codigo = 102"));
    EXPECT_EQ(verify().brokenRow, rowIdOf(2));
    EXPECT_EQ(verify().reason, QStringLiteral("changed"));
    EXPECT_EQ(verify().rows, 2) << "the rows before it checked";
    // Putting the exact text back makes the chain hold again, so each later step starts from an
    // intact log and its reason can come from nothing else.
    db->exec(QStringLiteral("UPDATE logs SET TipoAccion = 'Inserción' WHERE Codigo = 102"));
    ASSERT_TRUE(verify().holds());

    // The same text kept as another type is a change too.
    db->exec(QStringLiteral("UPDATE logs SET Nombre = CAST(Nombre AS BLOB) WHERE Codigo = 101"));
    EXPECT_EQ(verify().reason, QStringLiteral("changed"));
    db->exec(QStringLiteral("UPDATE logs SET Nombre = CAST(Nombre AS TEXT) WHERE Codigo = 101"));
    ASSERT_TRUE(verify().holds());

    db->exec(QStringLiteral("INSERT INTO logs (Codigo, Nombre) VALUES (999, 'Añadida')"));
    EXPECT_EQ(verify().reason, QStringLiteral("inserted")) << "a row the program did not log";
    db->exec(QStringLiteral("DELETE FROM logs WHERE Codigo = 999"));
    // Read before the delete, since the id cannot be looked up afterwards; it serves the failure
    // text alone.
    const qint64 second = rowIdOf(1);
    db->exec(QStringLiteral("DELETE FROM logs WHERE Codigo = 101"));
    EXPECT_EQ(verify().reason, QStringLiteral("removed"));
    EXPECT_EQ(verify().brokenRow, rowIdOf(2)) << "named by the row after the gap, not " << second;
}

TEST_F(HistoryTest, AnExportThatSelectsNothingOrCannotWriteKeepsEverything) {
    log(100, QStringLiteral("Ana"), kMonday);
    TCSVMarloHistoryAR exporter(*db, QStringLiteral("dd/MM/yyyy HH:mm"));
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    // Returns the message of the StoreError, or an empty string if the export went through. The
    // last argument of exportTo asks for removal, so a refusal also has to keep the rows.
    const auto refusal = [&](const std::optional<THistoryDays>& days, const QString& target) {
        try {
            exporter.exportTo(target, days, true);
        } catch (const StoreError& error) {
            return error.message();
        }
        return QString();
    };
    // The range ends a day before it starts, so it selects no row.
    EXPECT_EQ(refusal(THistoryDays{kMonday.date().addDays(1), kMonday.date()}, out),
              QStringLiteral("No se han localizado registros."));
    // Written from outside, not in Windows-1252: the audit file would not say what the store holds.
    db->exec(QStringLiteral("INSERT INTO logs (Codigo, Nombre) VALUES (101, 'Ω')"));
    EXPECT_EQ(refusal(std::nullopt, out), QStringLiteral("Se han producido 1error/es,el proceso ha sido cancelado"));
    EXPECT_FALSE(QFile::exists(out));
    // The row goes first, or the next export would fail on its text and not on the missing folder,
    // and the final check would find a row that was never logged.
    db->exec(QStringLiteral("DELETE FROM logs WHERE Codigo = 101"));
    EXPECT_FALSE(refusal(std::nullopt, dir.filePath(QStringLiteral("no/such/folder.csv"))).isEmpty());
    EXPECT_EQ(rows(), 1) << "nothing removed when the file was not written";
    EXPECT_TRUE(verify().holds());
}

}  // namespace
}  // namespace tessaly
