/*
 * Checks the encrypted store at its lowest level: keys, locking, transactions, compacting, export
 * and repair. Each test builds its own file at path in a temporary folder, mostly with
 * OpenMode::Create, and often opens it again with OpenMode::Existing to see what really reached
 * the disk. The sqlite3 and sqlcipher command line tools serve as outside witnesses of the file
 * format. Failures are expected as StoreError, and where two causes could be confused the message
 * is checked too.
 */
#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreError.h"
#include "core/store/StoreMaintenance.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tessaly {
namespace {

const QString kPassword = QStringLiteral("clave-del-almacen");

// Feeds the input to a command line tool opened on the store and returns its output followed by
// its errors, trimmed. An error message therefore comes back as text for the caller to compare.
// Closing the write channel lets the tool reach the end of its input and quit; the wait is limited
// to ten seconds.
QString runCli(const QString& program, const QString& path, const QString& input) {
    QProcess process;
    process.start(program, {path});
    process.write(input.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

class SqlCipherDatabaseTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Uses dir, so it must be declared after it.
    QString path = dir.filePath(QStringLiteral("flashP.tdb"));
};

TEST_F(SqlCipherDatabaseTest, FileIsEncryptedAndReadableOnlyWithTheKey) {
    {
        SqlCipherDatabase db(path, kPassword, SqlCipherDatabase::OpenMode::Create);
        EXPECT_FALSE(db.cipherVersion().isEmpty());
        db.exec(QStringLiteral("CREATE TABLE titular (Codigo INTEGER PRIMARY KEY AUTOINCREMENT, Nombre VARCHAR(255))"));
        db.prepare(QStringLiteral("INSERT INTO titular (Nombre) VALUES (?)")).bind(1, QStringLiteral("MUÑOZ")).run();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A plain SQLite file begins with this text and keeps its table definitions readable. The
    // absence of both shows that the header and the schema are encrypted, not just the rows.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("titular"));

    EXPECT_NE(runCli(QStringLiteral("sqlite3"), path, QStringLiteral("SELECT Nombre FROM titular;")),
              QStringLiteral("MUÑOZ"));
    // The standard tool reads the store with the same key, so the file is in the usual SQLCipher
    // format.
    EXPECT_EQ(runCli(QStringLiteral("sqlcipher"), path,
                     QStringLiteral("PRAGMA key = '%1';\nSELECT Nombre FROM titular;").arg(kPassword)),
              QStringLiteral("MUÑOZ"));

    // The key is tested on opening: the constructor itself throws, before any query is made.
    EXPECT_THROW(SqlCipherDatabase(path, QStringLiteral("otra"), SqlCipherDatabase::OpenMode::Existing), StoreError);
    SqlCipherDatabase again(path, kPassword, SqlCipherDatabase::OpenMode::Existing);
    EXPECT_EQ(again.scalar(QStringLiteral("SELECT Nombre FROM titular")).toString(), QStringLiteral("MUÑOZ"));
    EXPECT_EQ(again.tables(), QStringList{QStringLiteral("titular")});
    // Table names are found in any case, but the columns come back spelt as they were created.
    EXPECT_EQ(again.columns(QStringLiteral("TITULAR")),
              (QStringList{QStringLiteral("Codigo"), QStringLiteral("Nombre")}));
    EXPECT_TRUE(again.tableExists(QStringLiteral("Titular")));
    EXPECT_EQ(again.integrityCheck(), QStringList{QStringLiteral("ok")});
}

TEST_F(SqlCipherDatabaseTest, AWrongKeyIsToldApartAndABusyStoreIsWaitedFor) {
    {
        // The temporary closes at the end of the statement, which leaves the file free for the
        // openings that follow.
        SqlCipherDatabase(path, kPassword, SqlCipherDatabase::OpenMode::Create)
            .exec(QStringLiteral("CREATE TABLE t (a)"));
    }
    try {
        SqlCipherDatabase(path, QStringLiteral("otra"), SqlCipherDatabase::OpenMode::Existing);
        ADD_FAILURE() << "a wrong key opened the store";
    } catch (const StoreError& error) {
        // The message has to name the password, because a busy store is another matter and must
        // not be reported as a wrong key.
        EXPECT_TRUE(error.message().contains(QStringLiteral("cannot be read with its password")))
            << error.message().toStdString();
    }

    // Another program saving: the store is opened once it lets go, not refused.
    SqlCipherDatabase writer(path, kPassword, SqlCipherDatabase::OpenMode::Existing);
    writer.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    writer.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    // Commits after 400 ms, while the main thread is waiting in the opening below. The main thread
    // leaves writer alone until join(), so the connection is not used from two threads at once.
    std::thread release([&writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        writer.exec(QStringLiteral("COMMIT"));
    });
    try {
        SqlCipherDatabase reader(path, kPassword, SqlCipherDatabase::OpenMode::Existing);
        // The row was inserted inside the open transaction, so a count of 1 shows that the reader
        // got in after the COMMIT.
        EXPECT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    } catch (const StoreError& error) {
        // Caught rather than let through, so that join() is still reached: destroying a thread
        // that was not joined ends the whole program.
        ADD_FAILURE() << error.message().toStdString();
    }
    release.join();
}

TEST_F(SqlCipherDatabaseTest, RepairSavesEveryReadableRowPastADamagedPage) {
    {
        SqlCipherDatabase db(path, kPassword, SqlCipherDatabase::OpenMode::Create);
        db.exec(QStringLiteral("CREATE TABLE titular (Codigo INTEGER PRIMARY KEY, Nombre VARCHAR(255))"));
        db.exec(QStringLiteral("CREATE TABLE logs (Codigo INTEGER, TipoAccion VARCHAR(15))"));
        db.exec(QStringLiteral("INSERT INTO logs VALUES (1, 'Alta')"));
        // A single transaction, since 2000 separate commits would be slow.
        db.transaction([&db] {
            for (int i = 1; i <= 2000; ++i)
                db.prepare(QStringLiteral("INSERT INTO titular VALUES (?, ?)"))
                    .bind(1, i)
                    .bind(2, QString(200, QLatin1Char('a' + i % 26)))
                    .run();
        });
        // Made last, so its pages follow the table's and the damage below falls on rows.
        db.exec(QStringLiteral("CREATE INDEX titular_Nombre ON titular (Nombre)"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray original = file.readAll();
    // A third of the way in falls on the rows of titular, as the index takes up the end of the
    // file. SQLCipher authenticates whole pages, so 300 changed bytes are enough to make every row
    // of that page unreadable.
    file.seek(original.size() / 3);
    file.write(QByteArray(300, '\0'));
    file.close();

    const TStoreRepair repair = repairStore(path, kPassword, {});
    // One entry, for titular; the small logs table is read in full.
    ASSERT_EQ(repair.unreadable.size(), 1);
    EXPECT_TRUE(repair.unreadable[0].startsWith(QStringLiteral("titular: damaged")))
        << repair.unreadable[0].toStdString();
    SqlCipherDatabase repaired(path, kPassword, SqlCipherDatabase::OpenMode::Existing);
    EXPECT_EQ(repaired.integrityCheck(), QStringList{QStringLiteral("ok")});
    // Fewer than 2000 because the damaged page is lost, and more than 1500 because the rest is
    // not.
    const qint64 saved = repaired.scalar(QStringLiteral("SELECT count(*) FROM titular")).toLongLong();
    EXPECT_GT(saved, 1500) << "rows after the damaged page are saved too";
    EXPECT_LT(saved, 2000);
    // The highest codes were inserted last, after the damaged place, so finding them shows that
    // reading resumed beyond it.
    EXPECT_GT(repaired.scalar(QStringLiteral("SELECT max(Codigo) FROM titular")).toLongLong(), 1990);
    EXPECT_EQ(repaired.scalar(QStringLiteral("SELECT count(*) FROM logs")).toLongLong(), 1);
    // An INTEGER PRIMARY KEY makes no index of its own, so the one counted is titular_Nombre, made
    // again by the repair.
    EXPECT_EQ(repaired.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'")).toLongLong(),
              1);
    // The repaired store has taken the original name, and the other file is the one the repair
    // reports in keptPath.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("flashP.tdb"), QFileInfo(repair.keptPath).fileName()}))
        << "no work file is left behind";
}

TEST_F(SqlCipherDatabaseTest, PlainStoresAndMissingFilesAreRefused) {
    // Made by the plain tool, so the file is a valid database without encryption. The ASSERT makes
    // sure the refusal below is due to that and not to a missing file.
    runCli(QStringLiteral("sqlite3"), path, QStringLiteral("CREATE TABLE t (a);"));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_THROW(SqlCipherDatabase(path, kPassword, SqlCipherDatabase::OpenMode::Existing), StoreError);
    // Existing does not create a store where there is none.
    EXPECT_THROW(
        SqlCipherDatabase(dir.filePath(QStringLiteral("none.tdb")), kPassword, SqlCipherDatabase::OpenMode::Existing),
        StoreError);
}

TEST_F(SqlCipherDatabaseTest, TransactionsCommitOrRollBackAsAWhole) {
    SqlCipherDatabase db(path, kPassword, SqlCipherDatabase::OpenMode::Create);
    db.exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    const auto count = [&db] { return db.scalar(QStringLiteral("SELECT count(*) FROM t")).toLongLong(); };
    // The inner transaction ends well, yet it commits nothing by itself: when the outer one
    // throws, both rows go and the count is 0. The exception also reaches the caller after the
    // rollback.
    EXPECT_THROW(db.transaction([&] {
        db.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        db.transaction([&] { db.exec(QStringLiteral("INSERT INTO t VALUES (2)")); });
        throw StoreError(QStringLiteral("falla a mitad"));
    }),
                 StoreError);
    EXPECT_EQ(count(), 0);
    db.transaction([&] {
        db.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        db.exec(QStringLiteral("INSERT INTO t VALUES (2)"));
    });
    EXPECT_EQ(count(), 2);
    // The connection must be out of any transaction once the outermost call returns.
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(SqlCipherDatabaseTest, CompactAndExportKeepTheRows) {
    SqlCipherDatabase db(path, kPassword, SqlCipherDatabase::OpenMode::Create);
    db.exec(QStringLiteral("CREATE TABLE t (a TEXT)"));
    for (int i = 0; i < 50; ++i)
        db.prepare(QStringLiteral("INSERT INTO t VALUES (?)")).bind(1, QString(500, 'x')).run();
    // Leaves rows 1 to 10 of 50, so compacting has freed space to give back. The export is taken
    // from the same connection afterwards, and must still hold those ten.
    db.exec(QStringLiteral("DELETE FROM t WHERE rowid > 10"));
    db.compact();
    const QString copy = dir.filePath(QStringLiteral("repaired.tdb"));
    db.exportTo(copy, kPassword);
    SqlCipherDatabase repaired(copy, kPassword, SqlCipherDatabase::OpenMode::Existing);
    EXPECT_EQ(repaired.scalar(QStringLiteral("SELECT count(*) FROM t")).toLongLong(), 10);
    EXPECT_THROW(db.exportTo(copy, kPassword), StoreError) << "an existing file is never overwritten";
}

TEST_F(SqlCipherDatabaseTest, FoldComparesWindowsLettersWithoutCase) {
    SqlCipherDatabase db(path, kPassword, SqlCipherDatabase::OpenMode::Create);
    // The lower() built into SQLite handles just ASCII, so letters such as ñ and À need this
    // function. Filter puts it on both sides of its comparisons, as is done here.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT tessaly_fold(?) = tessaly_fold(?)"),
                        {QStringLiteral("muñoz àéç"), QStringLiteral("MUÑOZ ÀÉÇ")})
                  .toLongLong(),
              1);
}

}  // namespace
}  // namespace tessaly
