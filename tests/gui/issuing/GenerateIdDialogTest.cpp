/*
 * Runs the dialog that generates the identity document, with recorded services and a software
 * signer behind a real GenerateIdPipeline. With Preparar off, the request starts by itself once
 * the dialog is shown, and the copy to a drive follows. Otherwise the device panel waits for a
 * token, a drive and the start button. The tests change setup before they build the dialog, act on
 * its widgets, and then read its outcome, the recorded calls and the operator's messages.
 * Temporary folders stand in for removable drives.
 */
#include "gui/issuing/GenerateIdDialog.h"
#include "support/RecordingIssuingServices.h"
#include "support/ScriptedOperator.h"
#include "support/SoftwareSigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class GenerateIdDialogTest : public ::testing::Test {
protected:
    // The pipeline is handed services, signer, op and paths in both temporary folders, so it has
    // to be declared after all of them; it is then also destroyed before them.
    GenerateIdDialogTest()
        : pipeline(services, signer, op,
                   {dir.filePath("pendientes"), dir.filePath("SeguridadPeticion"), true, work.path()}) {
        setup.locator = QStringLiteral("377143561-7");
        // Two tokens are plugged in, and one is named below as the operator's own. Tests replace
        // single callbacks and keep the rest.
        setup.tokenSerials = [] { return QStringList{"OPERADOR", "CLIENTE1"}; };
        setup.operatorTokenSerial = QStringLiteral("OPERADOR");
        setup.tokenKind = [](const QString&) { return 0; };
        setup.tokenMountPath = [](const QString&) { return QString(); };
        setup.filterOperatorDossiers = [this] { ++filtered; };
    }
    template <typename Widget>
    Widget* find(GenerateIdDialog& dialog, const char* name) {
        auto* widget = dialog.findChild<Widget*>(QLatin1String(name));
        // EXPECT, not ASSERT: the fatal form returns without a value and so does not compile in a
        // function that returns one. A missing widget is recorded as a failure and comes back as
        // null.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Shows the dialog and lets the pipeline that starts by itself run.
    void open(GenerateIdDialog& dialog) {
        dialog.show();
        // Waits in up to 20 steps of 10 ms and ends early once the request is processed or the
        // dialog has closed itself. The limit makes a pipeline that does not start fail the test
        // instead of hanging it.
        for (int i = 0; i < 20 && !dialog.processed() && dialog.isVisible(); ++i) QTest::qWait(10);
    }

    QTemporaryDir dir, work;
    test::RecordingServices services;
    test::SoftwareSigner signer;
    test::ScriptedOperator op;
    GenerateIdPipeline pipeline;
    TGenerateIdSetup setup;
    int filtered = 0;
};

TEST_F(GenerateIdDialogTest, WithoutPreparationTheRequestRunsAtOnceThenCopiesToTheChosenDrive) {
    setup.Preparar = false;
    GenerateIdDialog dialog(pipeline, setup, op);
    open(dialog);
    ASSERT_TRUE(dialog.processed());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Generar ID"));
    EXPECT_TRUE(find<QGroupBox>(dialog, "gbDispositivo")->isHidden());
    EXPECT_EQ(find<QLabel>(dialog, "lblPaso1")->text(), QStringLiteral("1 - Generar documento ID (377143561-7)"));
    EXPECT_EQ(find<QLabel>(dialog, "lblPaso3")->text(), QStringLiteral("3 -Enviar documento ID"));
    EXPECT_TRUE(find<QLabel>(dialog, "lblPaso3")->font().bold()) << "the last step stays marked";
    EXPECT_TRUE(find<QPushButton>(dialog, "btImprimirCarta")->isEnabled());
    ASSERT_FALSE(find<QGroupBox>(dialog, "gbCopia")->isHidden()) << "not copied yet: the copy panel is offered";
    // TESSALY_SCREENSHOT_DIR keeps a picture of the dialog after the request, to be looked at.
    if (const QString shots = qEnvironmentVariable("TESSALY_SCREENSHOT_DIR"); !shots.isEmpty())
        dialog.grab().save(QDir(shots).filePath(QStringLiteral("generate-id.png")));

    // Not copied: leaving asks first.
    op.answerYesNo(false);
    find<QPushButton>(dialog, "btSalir")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(op.said().last().text,
              QStringLiteral("La petición de solicitud ha sido procesada, pero no ha sido copiada, ¿Está seguro que "
                             "desea salir?"));

    auto* drives = find<QComboBox>(dialog, "cbUnidadesCopia");
    QTemporaryDir usb;
    // The path goes in both as text and as item data. The list may already hold drives of the
    // machine running the test, so the new entry is selected as the last one.
    drives->addItem(usb.path(), usb.path());
    drives->setCurrentIndex(drives->count() - 1);
    find<QPushButton>(dialog, "btCopiar")->click();
    EXPECT_TRUE(dialog.outcome().copied);
    // The copy builds its folder tree on the drive and puts exactly two files in the innermost
    // folder.
    EXPECT_EQ(QDir(usb.filePath(QStringLiteral("Halvard/CA/data/4Activate/data"))).entryList(QDir::Files).size(), 2);
    find<QPushButton>(dialog, "btSalir")->click();
    EXPECT_FALSE(dialog.isVisible()) << "copied: no question";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_GE(filtered, 1);
}

TEST_F(GenerateIdDialogTest, ARefusedSendClosesTheDialogAsCancelled) {
    setup.Preparar = false;
    // Makes the recorded service turn the request down.
    services.accept = false;
    GenerateIdDialog dialog(pipeline, setup, op);
    open(dialog);
    // open() returns as soon as the request is processed or the dialog is hidden; this wait lets
    // any event that is still queued run before the checks.
    QTest::qWait(20);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.outcome().cancelCode, 2);
    // The dialog lives on the stack, so its labels can still be read after it has closed.
    EXPECT_EQ(find<QLabel>(dialog, "lblEstado")->text(), QStringLiteral("Proceso cancelado"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(GenerateIdDialogTest, DevicePanelListsTheSubscribersTokensAndChecksTheDevice) {
    GenerateIdDialog dialog(pipeline, setup, op);
    // Preparar keeps its default here, so nothing starts by itself and show() is enough.
    dialog.show();
    auto* tokens = find<QComboBox>(dialog, "cbTokens");
    ASSERT_EQ(tokens->count(), 1) << "the operator's own token is left out";
    EXPECT_EQ(tokens->itemText(0), QStringLiteral("CLIENTE1"));
    EXPECT_FALSE(find<QPushButton>(dialog, "btIniciar")->isEnabled());

    tokens->setCurrentIndex(0);
    // Choosing an entry from code does not emit activated, so the signal that a user's choice
    // would send is sent by hand.
    emit tokens->activated(0);
    EXPECT_EQ(op.said().last().text,
              QStringLiteral("El Token seleccionado (CLIENTE1) no tiene espacio disponible. Seleccione una unidad "
                             "extraible."));

    // An unknown device kind stops before anything is written.
    QTemporaryDir usb;
    auto* drives = find<QComboBox>(dialog, "cbUnidades");
    drives->addItem(usb.path(), usb.path());
    drives->setCurrentIndex(drives->count() - 1);
    ASSERT_TRUE(find<QPushButton>(dialog, "btIniciar")->isEnabled());
    // The first dialog was built with kind 0 and still goes by it further down, so a change to
    // setup reaches only dialogs built after it.
    setup.tokenKind = [](const QString&) { return 15; };
    GenerateIdDialog unknown(pipeline, setup, op);
    unknown.show();
    auto* unknownTokens = find<QComboBox>(unknown, "cbTokens");
    unknownTokens->setCurrentIndex(0);
    auto* unknownDrives = find<QComboBox>(unknown, "cbUnidades");
    unknownDrives->addItem(usb.path(), usb.path());
    unknownDrives->setCurrentIndex(unknownDrives->count() - 1);
    find<QPushButton>(unknown, "btIniciar")->click();
    EXPECT_EQ(op.said().last().text,
              QStringLiteral("No se reconoce el tipo de dispositivo conectado en la unidad ") + usb.path() + '.');
    EXPECT_FALSE(services.calls.contains(QStringLiteral("build ")));
    EXPECT_GE(filtered, 1) << "the list is filtered back whatever happened";

    // A known device without the platform archive: the operator is told, nothing is issued.
    find<QPushButton>(dialog, "btIniciar")->click();
    EXPECT_EQ(op.said().last().text,
              QStringLiteral("No encontrado archivo comprimido del Halvard. No se ha podido preparar el dispositivo "
                             "completamente"));
    // The token's serial is recorded although the preparation then fails for lack of the archive.
    EXPECT_TRUE(services.calls.contains(QStringLiteral("store extratitular.uid_usb=CLIENTE1")));
    EXPECT_FALSE(dialog.processed());
    dialog.close();
    EXPECT_FALSE(dialog.isVisible()) << "nothing processed: no question";
}

TEST_F(GenerateIdDialogTest, PrepaidCodeRefusedClosesWithoutProcessing) {
    setup.prepaidCode = QStringLiteral("ABC-1");
    // Stands in for the service that redeems the code; the reply KO7 is a refusal.
    setup.consumePrepaidCode = [](const QString&, const QString&) { return QStringLiteral("KO7"); };
    GenerateIdDialog dialog(pipeline, setup, op);
    dialog.show();
    find<QComboBox>(dialog, "cbTokens")->setCurrentIndex(0);
    QTemporaryDir usb;
    auto* drives = find<QComboBox>(dialog, "cbUnidades");
    drives->addItem(usb.path(), usb.path());
    drives->setCurrentIndex(drives->count() - 1);
    find<QPushButton>(dialog, "btIniciar")->click();
    QTest::qWait(20);
    // Only the last two messages matter: the raw reply, then its meaning in words.
    EXPECT_EQ(op.texts().mid(op.texts().size() - 2), (QStringList{"respuesta=KO7", "Código inexistente."}));
    EXPECT_FALSE(dialog.isVisible());
    // The code is redeemed before anything else, so a refusal does not leave even the record of
    // the token's serial that the preparation makes.
    EXPECT_TRUE(services.calls.isEmpty());
}

}  // namespace
}  // namespace tessaly
