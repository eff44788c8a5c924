/*
 * Checks the decisions taken around launching an ID request, without running the generation
 * itself. An entry tag is turned into the stages it switches on, and a menu choice plus the
 * certificate kind is turned into such a tag. The remaining cases cover the activation check, the
 * wording of the confirmation and the questions put to the operator. Only the last of these needs
 * a scripted operator, whose answers have to be queued before the call.
 */
#include "core/issuing/ActaLaunch.h"

#include "core/dossier/PageFields.h"

#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(ActaLaunchTest, TheEntryTagDecidesWhatALaunchDoes) {
    struct Row {
        int tag;
        bool pipeline, preparation, representation;
    };
    // Tags 2 and 3 differ only in preparation, and so do 4 and 5; tag 1 is the one row that
    // prepares without running the pipeline.
    const Row rows[] = {
        {1, false, true, false}, {2, true, false, false}, {3, true, true, false},
        {4, true, false, true},  {5, true, true, true},
    };
    for (const Row& row : rows) {
        const TLaunchMode mode{row.tag};
        EXPECT_EQ(mode.pipeline(), row.pipeline) << "tag " << row.tag;
        EXPECT_EQ(mode.preparation(), row.preparation) << "tag " << row.tag;
        EXPECT_EQ(mode.representation(), row.representation) << "tag " << row.tag;
    }
}

TEST(ActaLaunchTest, ProcesarPreparesADeviceUnlessTheCertificateIsSoftware) {
    // A true second argument removes the preparation stage and nothing else: 3 becomes 2 here, and
    // 5 becomes 4 below.
    EXPECT_EQ(procesarMode(TActaChoice::GenerarID, false)->tag, 3);
    EXPECT_EQ(procesarMode(TActaChoice::GenerarID, true)->tag, 2) << "REAPRE: never a device";
    EXPECT_EQ(procesarMode(TActaChoice::GenerarIDRepresentacion, false)->tag, 5);
    EXPECT_EQ(procesarMode(TActaChoice::GenerarIDRepresentacion, true)->tag, 4);
    // A choice that generates nothing yields an empty optional, so a caller has to test the result
    // before reading its tag.
    EXPECT_FALSE(procesarMode(TActaChoice::CopiarPeticion, false).has_value());
}

TEST(ActaLaunchTest, AQueuedOrProcessedRequestIsActivated) {
    // The flag and the code are alternatives: a true flag activates even with "10000", the code
    // that fails on its own.
    EXPECT_FALSE(CheckHasActivation(false, QString())) << "blank reads 10000";
    EXPECT_FALSE(CheckHasActivation(false, QStringLiteral("10000")));
    EXPECT_TRUE(CheckHasActivation(false, QStringLiteral("00000")));
    EXPECT_TRUE(CheckHasActivation(true, QStringLiteral("10000")));
    EXPECT_TRUE(authorityFieldShown(QStringLiteral("F2")));
    EXPECT_FALSE(authorityFieldShown(QStringLiteral("AA")));
}

TEST(ActaLaunchTest, TheConfirmationNamesTheSubscriberAndWarns) {
    // The name goes in as "Ana Ruiz" and is expected as "ANA RUIZ", so the function itself does
    // the upper-casing.
    const QString text = launchConfirmation(QStringLiteral("ACTA"), QStringLiteral("Ana Ruiz"), true, true);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("ACTA\r\n\r\n¿Está seguro que desea generar el ID del usuario ANA RUIZ?")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nATENCION : Esta petición está pendiente de envio.")));
    EXPECT_TRUE(text.contains(QStringLiteral("ha detectado que este expediente ha sido procesado.")));
    EXPECT_FALSE(launchConfirmation(QStringLiteral("ACTA"), QStringLiteral("x"), false, false).contains("ATENCION"));
}

TEST(ActaLaunchTest, TheTestimonyNeedsBothAnswers) {
    struct Row {
        TAvisoAnswer first;
        bool box;
        std::optional<TAvisoAnswer> declaration;
        // Three outcomes share this type: empty ends the launch, false launches without the
        // testimony, and true launches with it.
        std::optional<bool> expected;
        const char* why;
    };
    const Row rows[] = {
        {TAvisoAnswer::No, false, std::nullopt, std::nullopt, "No to the question ends the launch"},
        {TAvisoAnswer::Closed, true, std::nullopt, std::nullopt, "closing the question ends it too"},
        {TAvisoAnswer::Si, false, std::nullopt, false, "Sí without the box: no testimony"},
        {TAvisoAnswer::Si, true, TAvisoAnswer::Si, true, "both Sí: the testimony record goes with it"},
        {TAvisoAnswer::Si, true, TAvisoAnswer::No, std::nullopt, "No to the declaration ends the launch"},
    };
    for (const Row& row : rows) {
        test::ScriptedOperator op;
        op.answerAviso(row.first, row.box);
        // A second answer is queued only for rows where the declaration is expected to be shown.
        if (row.declaration) op.answerAviso(*row.declaration);
        EXPECT_EQ(confirmLaunch(op, QStringLiteral("¿Seguro?")), row.expected) << row.why;
        if (row.declaration) {
            EXPECT_TRUE(op.texts().last().startsWith(QStringLiteral("Testimonio de identificación")));
        }
    }
}

}  // namespace
}  // namespace tessaly
