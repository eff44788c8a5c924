/*
 * Checks the rules that tie the collection mode, cobrador, to the billing fields, and the check of
 * prepaid codes. UpdateInfoFacturacion adjusts the dossier and reports whether it changed
 * anything. CheckCodePrepay reaches its service through a function passed in, so the tests supply
 * the answers without a network and can see whether it was asked at all.
 */
#include "core/dossier/BillingRules.h"

#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class BillingRulesTest : public ::testing::Test, protected test::TempStore {};

TEST_F(BillingRulesTest, TheCollectionModeDecidesTheBillingFlagsAtSave) {
    newDossier(QStringLiteral("AA"), {{"facturacion.cobrador", 3}, {"facturacion.CODPREPAGO", "PP-1234"}});
    tdm->ViewMain().edit();
    UpdateInfoFacturacion(*tdm);
    EXPECT_FALSE(tdm->fieldValue("titular", "chk_cbr_scert").toBool()) << "only mode 0 bills the certificate itself";
    EXPECT_EQ(tdm->fieldValue("facturacion", "CODPREPAGO").toString(), "PP-1234") << "mode 3 keeps its code";

    // The steps share one dossier and build on each other: the code kept in mode 3 is what this
    // change to mode 1 must clear.
    tdm->setField("facturacion", "cobrador", 1);
    UpdateInfoFacturacion(*tdm);
    EXPECT_TRUE(tdm->fieldValue("facturacion", "CODPREPAGO").toString().isEmpty()) << "leaving mode 3 clears the code";

    tdm->setField("facturacion", "cobrador", 0);
    EXPECT_TRUE(UpdateInfoFacturacion(*tdm));
    EXPECT_TRUE(tdm->fieldValue("titular", "chk_cbr_scert").toBool());
    // Repeating the call must report no change, so the result can tell whether the dossier still
    // needs saving.
    EXPECT_FALSE(UpdateInfoFacturacion(*tdm)) << "nothing left to change";
}

TEST_F(BillingRulesTest, APrepaidCodeIsCheckedOnlyInThePrepaidMode) {
    newDossier(QStringLiteral("AA"), {{"facturacion.cobrador", 3}, {"facturacion.CODPREPAGO", "PP-1"}});
    struct Row {
        const char* answer;
        const char* message;
    };
    // An empty message means the code is accepted. Answers match in either letter case, an empty
    // answer reads as a failed connection, and an unlisted one such as KO99 gets the general
    // refusal.
    const Row rows[] = {
        {"OK", ""},
        {"ko7", "Código inexistente."},
        {"KO8", "El código ya ha sido usado."},
        {"KO", "El código de prepago introducido ya ha sido consumido."},
        {"", "Error al conectar con el servicio de prepago. Chequee su conexión a Internet."},
        {"KO99", "El código de prepago introducido no es válido o ya ha sido consumido."},
    };
    for (const Row& row : rows) {
        QString sent;
        const QString message = CheckCodePrepay(*tdm, QStringLiteral("RA-7"), [&](const QString& code, const QString&) {
            sent = code;
            return QString::fromUtf8(row.answer);
        });
        EXPECT_EQ(message, QString::fromUtf8(row.message)) << row.answer;
        EXPECT_EQ(sent, QStringLiteral("PP-1"));
    }
    // An empty function is passed in place of the service; it must give a message and not be
    // called.
    EXPECT_TRUE(CheckCodePrepay(*tdm, QStringLiteral("RA-7"), {}).startsWith("Error al conectar"))
        << "no service reads as an unreachable one";

    tdm->ViewMain().edit();
    tdm->setField("facturacion", "cobrador", 1);
    bool asked = false;
    // Had the service been asked, its empty answer would have produced the connection error, so
    // the empty message and the flag confirm each other.
    EXPECT_TRUE(CheckCodePrepay(*tdm, QStringLiteral("RA-7"), [&](const QString&, const QString&) {
                    asked = true;
                    return QString();
                }).isEmpty());
    EXPECT_FALSE(asked) << "other modes ask the service nothing";
}

}  // namespace
}  // namespace tessaly
