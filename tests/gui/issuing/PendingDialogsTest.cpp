/*
 * Tests the two dialogs that work on requests waiting in the queue folder: one publishes them, the
 * other lists, describes and deletes them. queuePackage() writes real zip packages where
 * PendingQueue looks for them, and the dialogs read them from there. Mail and upload are replaced
 * by functions in TPublicationServices, and uploaded keeps the locators in the order sent.
 * ScriptedOperator answers the questions and keeps the messages.
 */
#include "core/issuing/ZipArchive.h"
#include "gui/issuing/PendingDialogs.h"
#include "support/QueuedPackage.h"
#include "support/ScriptedOperator.h"
#include "support/SoftwareSigner.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class PendingDialogsTest : public ::testing::Test {
protected:
    PendingDialogsTest() : queue(dir.path()) {
        // services keeps only the address, so the signer must outlive it; it is declared earlier
        // and is thus destroyed later.
        services.signer = &signer;
        services.mailSubscriber = [](const QString&, const QString&) { return true; };
        // Each upload is noted and accepted, except for locator 200-7, which is refused with the
        // text "ya publicada".
        services.upload = [this](const QString&, const QString& localizador) {
            uploaded.append(localizador);
            return TSubmissionVerdict{
                localizador != QLatin1String("200-7"), QStringLiteral("user"), QStringLiteral("ya publicada"), {}};
        };
    }
    void queuePackage(const QString& localizador) {
        // ASSERT leaves only this helper when it fails; the test that called it goes on with the
        // failure recorded.
        ASSERT_TRUE(writeZip(queue.packagePath(localizador),
                             test::queuedPackage(localizador, {{"2.999.1.20.3", "Ana"}}), nullptr));
    }

    QTemporaryDir dir;
    PendingQueue queue;
    test::SoftwareSigner signer{"Operador RA"};
    test::ScriptedOperator op;
    TPublicationServices services;
    QStringList uploaded;
};

TEST_F(PendingDialogsTest, AnEmptyQueueClosesThePublicationAtOnce) {
    PendingPublicationDialog dialog(queue, services, op, [] { return true; });
    dialog.show();
    // Lets the event loop run, so that the dialog can close itself after being shown.
    QTest::qWait(20);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(op.texts(), QStringList{"No existen peticiones pendientes."});
}

TEST_F(PendingDialogsTest, PublicationRunsWithItsPasswordAndLogsIncidences) {
    queuePackage(QStringLiteral("100-7"));
    queuePackage(QStringLiteral("200-7"));
    int afterRuns = 0;
    PendingPublicationDialog dialog(
        queue, services, op, [] { return true; }, [&afterRuns] { ++afterRuns; });
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Publicar peticiones pendientes"));
    dialog.findChild<QCheckBox*>(QStringLiteral("chkEliminarPublicados"))->setChecked(true);
    dialog.findChild<QPushButton*>(QStringLiteral("btIniciar"))->click();
    // The click returns only when the run is over, so the results can be checked without waiting.
    EXPECT_EQ(uploaded, (QStringList{"100-7", "200-7"}));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblUsuario"))->text(), QStringLiteral("Usuario : 200-7"));
    // Only the refused package leaves lines in the log: the error and, with the box ticked, its
    // removal. 100-7 went through and is not mentioned, yet both packages are gone from the queue.
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>(QStringLiteral("mmIncidencias"))->toPlainText(),
              QStringLiteral("ERROR : pkcs_200-7.zip :ya publicada\n      Eliminado pkcs_200-7.zip\n"));
    EXPECT_TRUE(queue.packages().isEmpty());
    // The callback runs once for the whole run, not once for each package.
    EXPECT_EQ(afterRuns, 1);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PendingDialogsTest, AWrongPasswordClosesWithoutPublishing) {
    queuePackage(QStringLiteral("100-7"));
    PendingPublicationDialog dialog(queue, services, op, [] { return false; });
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("btIniciar"))->click();
    EXPECT_EQ(op.texts().last(), QStringLiteral("El password introducido no es correcto"));
    EXPECT_FALSE(dialog.isVisible());
    // The password is checked before the first upload, so nothing has been sent.
    EXPECT_TRUE(uploaded.isEmpty());
}

TEST_F(PendingDialogsTest, MaintenanceDeletesAfterAskingAndSummarises) {
    queuePackage(QStringLiteral("100-7"));
    queuePackage(QStringLiteral("300-7"));
    PendingMaintenanceDialog dialog(queue, QStringLiteral("es"), op);
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstPendientes"));
    auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("btEliminar"));
    auto* info = dialog.findChild<QPushButton*>(QStringLiteral("btVerInfo"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("100-7"));

    // No row is selected yet, so the button asks for one instead of showing a summary.
    info->click();
    EXPECT_EQ(op.texts().last(), QStringLiteral("Seleccione un elemento"));
    list->setCurrentRow(0);
    info->click();
    // The name comes from the one entry given to the package; NIF stays blank because the package
    // has no entry for it.
    EXPECT_EQ(op.texts().last(), QStringLiteral("Resumen solicitud 100-7:\r\n\r\nTitular:Ana\r\nNIF:"));

    // A refusal leaves the list as it was. The row stays selected, so the second click asks about
    // 100-7 again, and only the yes removes it from both the list and the folder.
    op.answerYesNo(false);
    remove->click();
    EXPECT_EQ(list->count(), 2);
    op.answerYesNo(true);
    remove->click();
    EXPECT_EQ(list->count(), 1);
    EXPECT_FALSE(queue.contains(QStringLiteral("100-7")));
    EXPECT_EQ(op.said().last().title, QStringLiteral("ATENCION"));
}

}  // namespace
}  // namespace tessaly
