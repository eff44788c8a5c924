/*
 * Tests the dialog in which the operator picks a certificate type and, depending on it, a variant
 * or a modality. The fixture offers three types, AA, SL and RA, for Spain, and each test picks one
 * by code and presses the accept button. Accepting may be refused with a message or depend on a
 * yes or no answer, which ScriptedOperator supplies; the outcome is read from result() and
 * selection().
 */
#include "gui/dossier/ProductDialog.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class ProductDialogTest : public ::testing::Test {
protected:
    ProductDialogTest()
        : dialog({{QStringLiteral("AA"), QStringLiteral("Certificado de Persona Física")},
                  {QStringLiteral("SL"), QStringLiteral("Certificado SSL")},
                  {QStringLiteral("RA"), QStringLiteral("Representante Administrador Único")}},
                 QStringLiteral("es"), false, op) {
        // The dialog owns these widgets; the pointers last as long as it does.
        type = dialog.findChild<QComboBox*>(QStringLiteral("cbTipoCertificado"));
        variant = dialog.findChild<QComboBox*>(QStringLiteral("cbVariante"));
        modality = dialog.findChild<QComboBox*>(QStringLiteral("cbModalidad"));
        accept = dialog.findChild<QPushButton*>(QStringLiteral("baceptar"));
    }
    // Looks the type up by its code, so the tests depend neither on the order of the list nor on
    // its captions.
    void choose(const char* code) { type->setCurrentIndex(type->findData(QLatin1String(code))); }

    // Must stay above dialog: members are built in the order of declaration, and the dialog's
    // constructor is given op.
    test::ScriptedOperator op;
    ProductDialog dialog;
    QComboBox* type = nullptr;
    QComboBox* variant = nullptr;
    QComboBox* modality = nullptr;
    QPushButton* accept = nullptr;
};

TEST_F(ProductDialogTest, TheFirstTypeIsChosenWithItsModalities) {
    ASSERT_TRUE(type && variant && modality && accept);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Solicitud de Servicio."));
    EXPECT_EQ(type->currentData().toString(), QStringLiteral("AA"));
    EXPECT_EQ(modality->count(), 2) << "Modo estándar and the short-validity certificate in Spain";
    EXPECT_TRUE(variant->isHidden());
    accept->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selection().type, QStringLiteral("AA"));
}

TEST_F(ProductDialogTest, AnSslCertificateWaitsForItsVariant) {
    choose("SL");
    EXPECT_FALSE(variant->isHidden());
    accept->click();
    // Rejected is also what result() gives before a dialog has finished, so this proves only that
    // it was not accepted.
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "still open";
    ASSERT_FALSE(op.said().isEmpty());
    EXPECT_EQ(op.said().last().text, QStringLiteral("Seleccione el tipo de certificado SSL."));
    variant->setCurrentIndex(1);
    accept->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selection().variant, 1);
}

TEST_F(ProductDialogTest, TheSoleAdministratorTypeAsksFirst) {
    choose("RA");
    // The answer has to be queued before the click, since the question is put while the click is
    // being handled.
    op.answerYesNo(false);
    accept->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "\"No\" keeps the dialog open";
    op.answerYesNo(true);
    accept->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace tessaly
