#include "gui/dossier/ExpressDialog.h"
#include "support/ScriptedOperator.h"
#include "support/TempStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class ExpressDialogTest : public ::testing::Test, protected test::TempStore {
protected:
    ExpressDialogTest() {
        tdm->appendDossier();
        tdm->ViewMain().setValue(QStringLiteral("TipoCert"), QStringLiteral("AA"));
    }
    test::ScriptedOperator op;
};

TEST_F(ExpressDialogTest, TheRequiredFieldsOpenTheWayAndTerminarSaves) {
    int launches = 0;
    QList<bool> captures;
    ExpressDialog dialog(
        *tdm, op, QStringLiteral("es"), false, [&launches] { ++launches; },
        [&captures](bool fromScanner) { captures.append(fromScanner); });
    auto* scan = dialog.findChild<QPushButton*>(QStringLiteral("btEscanear"));
    auto* finish = dialog.findChild<QPushButton*>(QStringLiteral("btTerminar"));
    auto* next = dialog.findChild<QPushButton*>(QStringLiteral("btSiguiente"));
    ASSERT_TRUE(finish && next);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nuevo Expediente Express"));
    EXPECT_FALSE(finish->isEnabled());
    EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("C90"))->isHidden()) << "no operator profile";

    dialog.findChild<QLineEdit*>(QStringLiteral("Nombre"))->setText(QStringLiteral("ANA"));
    dialog.findChild<QLineEdit*>(QStringLiteral("Apellido1"))->setText(QStringLiteral("RUIZ"));
    auto* taxNumber = dialog.findChild<QLineEdit*>(QStringLiteral("NIFtitular"));
    QTest::keyClicks(taxNumber, QStringLiteral("12345678Z"));
    EXPECT_FALSE(finish->isEnabled()) << "the e-mail is still missing";
    dialog.findChild<QLineEdit*>(QStringLiteral("email"))->setText(QStringLiteral("ana@correo.test"));
    EXPECT_TRUE(finish->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    // The identity document: the dossier is saved first, and from then on it is kept.
    ASSERT_TRUE(scan->isEnabled());
    scan->click();
    dialog.findChild<QPushButton*>(QStringLiteral("btBuscar"))->click();
    EXPECT_EQ(captures, (QList<bool>{true, false}));
    EXPECT_EQ(tdm->ViewMain().state(), TableHandle::State::Browse);
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("btCancelar"))->isEnabled());

    next->click();
    EXPECT_EQ(tdm->ViewMain().state(), TableHandle::State::Browse) << "Siguiente saves";
    EXPECT_EQ(tdm->ViewMain().text(QStringLiteral("NIFtitular")), QStringLiteral("12345678Z"));
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("btCancelar"))->isEnabled());
    dialog.findChild<QPushButton*>(QStringLiteral("btGenerarIDExpress"))->click();
    EXPECT_EQ(launches, 1);
    finish->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace tessaly
