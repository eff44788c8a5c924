/*
 * Checks the manual backup of a store and the entry of a new user code, each against a real
 * temporary store. Answers are queued in a ScriptedOperator before the call, and the texts it was
 * shown are read afterwards, so the order is queue, call, then check. The backup's target comes
 * from a callback that stands in for a file dialog. What happened on disk is judged by comparing
 * whole file contents.
 */
#include "core/app/StoreTools.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/TableHandle.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using test::ScriptedOperator;
using test::TempStore;

// A file that cannot be opened reads as empty, so a comparison tells something only when one side
// is known to have content.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(StoreTools, ABackupIsTheStoreByteForByteAndOpensWithItsPassword) {
    TempStore store;
    const qint64 code = store.newDossier(QStringLiteral("AA"), {{QStringLiteral("Nombre"), QStringLiteral("Ana")}});
    const QString storePath = store.tdm->store().database().path();
    QString offeredFolder, offeredName;
    const QString target = QDir(store.dir.path()).filePath(QStringLiteral("copia.seg"));
    ScriptedOperator op;
    // One yes is enough here because copia.seg does not exist yet; a target that exists brings a
    // second question.
    op.answerYesNo(true);
    CopiaSeguridadBBDDManual(
        *store.tdm, op,
        [&](const QString& folder, const QString& name) {
            offeredFolder = folder;
            offeredName = name;
            return target;
        },
        QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    // The name is built from the time passed in, each part padded to two digits: 9:05:07 becomes
    // 090507.
    EXPECT_EQ(offeredName, QStringLiteral("back_20261214090507.seg"));
    EXPECT_EQ(offeredFolder, QFileInfo(storePath).absolutePath());
    EXPECT_EQ(op.texts().last(), QStringLiteral("Base de datos salvada exitosamente."));
    EXPECT_EQ(bytesOf(target), bytesOf(storePath));
    // Qt reports the current user's rights beside the owner's, so read and write for the owner
    // alone shows as four flags. A flag for group or others would fail the comparison.
    EXPECT_EQ(QFile::permissions(target),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    SqlCipherDatabase copy(target, store.settings.storePassword, SqlCipherDatabase::OpenMode::Existing);
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT Nombre FROM titular WHERE Codigo = ?"), {code}).toString(),
              QStringLiteral("Ana"));
    // The store goes on working after the copy.
    EXPECT_GT(store.newDossier(QStringLiteral("AA")), 0);
}

TEST(StoreTools, NothingIsCopiedWithoutEveryYesAndNeverOverTheStore) {
    TempStore store;
    const QString storePath = store.tdm->store().database().path();
    const QString existing = QDir(store.dir.path()).filePath(QStringLiteral("old.seg"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("anterior") == 8);
    file.close();
    // Builds a target callback that ignores the offered folder and name. The path is captured by
    // value because the callback outlives the argument.
    const auto to = [](const QString& path) { return [path](const QString&, const QString&) { return path; }; };

    ScriptedOperator declined;
    declined.answerYesNo(false);
    // ADD_FAILURE marks the test as failed without leaving the lambda, which can then still return
    // a QString.
    CopiaSeguridadBBDDManual(*store.tdm, declined, [](const QString&, const QString&) -> QString {
        ADD_FAILURE() << "no target is asked for after a no";
        return {};
    });
    ScriptedOperator cancelled;
    cancelled.answerYesNo(true);
    // An empty path plays the operator closing the file dialog without a choice.
    CopiaSeguridadBBDDManual(*store.tdm, cancelled, to(QString()));
    ScriptedOperator keep;
    keep.answerYesNo(true);
    // This no answers the second question, asked because old.seg is already there.
    keep.answerYesNo(false);
    CopiaSeguridadBBDDManual(*store.tdm, keep, to(existing));
    EXPECT_EQ(bytesOf(existing), QByteArray("anterior"));
    // Questions only, no result message.
    EXPECT_EQ(declined.texts().size(), 1);
    EXPECT_EQ(cancelled.texts().size(), 1);
    EXPECT_EQ(keep.texts().size(), 2);

    const QByteArray before = bytesOf(storePath);
    ScriptedOperator itself;
    itself.answerYesNo(true);
    // Even two yeses must not let the store be written over itself; the call has to end with the
    // error text and leave the bytes as read before.
    itself.answerYesNo(true);
    CopiaSeguridadBBDDManual(*store.tdm, itself, to(storePath));
    EXPECT_EQ(itself.texts().last(), QStringLiteral("Ocurrio un Error al intentar copiarla."));
    EXPECT_EQ(bytesOf(storePath), before);
}

TEST(StoreTools, TheUserCodeTakesOnlyANumberAboveEveryCode) {
    TempStore store;
    const qint64 code = store.newDossier(QStringLiteral("AA"));
    // With a newest code of 5, entering 4 is refused and 1005 is taken. No value at all means the
    // operator cancelled, which passes without a message. The accepted number stands last, so the
    // refused ones meet the store as newDossier left it.
    const struct {
        std::optional<QString> entered;
        bool refused;
    } cases[] = {{std::nullopt, false},
                 {QStringLiteral("abc"), true},
                 {QString::number(code - 1), true},
                 {QString::number(code + 1000), false}};
    for (const auto& c : cases) {
        ScriptedOperator op;
        ActualizarID(*store.tdm, op, c.entered);
        EXPECT_EQ(op.texts(),
                  c.refused ? QStringList{QStringLiteral("El código introducido no es correcto")} : QStringList())
            << c.entered.value_or(QStringLiteral("(cancelled)")).toStdString();
    }
}

}  // namespace
}  // namespace tessaly
