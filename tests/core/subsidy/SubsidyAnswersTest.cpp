#include "core/subsidy/SubsidyAnswers.h"
#include "core/subsidy/SubsidyResources.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(SubsidyAnswers, StoredRowsReadBack) {
    // Aid 1 a subsidy, aid 3 a loan with a kind the program never writes, aid 2 only half given.
    const QMap<int, QString> rows = {
        {ksNEMPLEADOS, QStringLiteral("12")},  {17, QStringLiteral("Junta")}, {20, QStringLiteral("S")},
        {22, QStringLiteral("sin organismo")}, {25, QStringLiteral("Ayto")},  {28, QStringLiteral("x")}};
    const TSubsidyAnswers answers = TSubsidyAnswers::fromRows(rows);
    EXPECT_TRUE(answers.declaresOtherAid);
    EXPECT_FALSE(answers.aid[0].loan) << "S is a subsidy";
    EXPECT_TRUE(answers.aid[2].loan) << "anything but S is a loan";
    EXPECT_TRUE(answers.aid[1].grantingBody.isEmpty()) << "an aid is read only with its granting body";
    // Written back: every questionnaire key, then the aids that have a granting body, four keys each.
    QList<int> keys;
    for (const auto& row : answers.rows()) keys.append(row.first);
    EXPECT_EQ(keys, (QList<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 25, 26, 27, 28}));
    EXPECT_EQ(answers.rows().last().second, QStringLiteral("P"));

    TSubsidyAnswers none = answers;
    none.declaresOtherAid = false;
    EXPECT_EQ(none.rows().size(), 12) << "without other aid declared no aid is stored";
    EXPECT_FALSE(TSubsidyAnswers::fromRows({{ksNEMPLEADOS, QStringLiteral("3")}}).declaresOtherAid);
}

TEST(SubsidyAnswers, KeysTheSubsidyKeeps) {
    for (int key : {4, 15, 17, 32}) EXPECT_TRUE(isSubsidyKey(key)) << key;
    for (int key : {0, 3, 16, 33}) EXPECT_FALSE(isSubsidyKey(key)) << key;
}

TEST(SubsidyAnswers, SectorSelectsItsClass) {
    const QStringList& classes = cnaeClasses();
    ASSERT_EQ(classes.size(), 512);
    EXPECT_EQ(classes.value(cnaeClassFor(QStringLiteral("7486"))),
              QStringLiteral("7486-Actividades de centro de llamadas"));
    EXPECT_EQ(classes.value(cnaeClassFor(QStringLiteral("74"))), QStringLiteral("7411-Actividades jurídicas"))
        << "the first class the value begins";
    EXPECT_EQ(cnaeClassFor(QString()), -1);
    EXPECT_EQ(cnaeClassFor(QStringLiteral("0000")), -1);
    for (const QString& entry : classes) EXPECT_EQ(entry.indexOf(QLatin1Char('-')), 4) << qPrintable(entry);
}

}  // namespace
}  // namespace tessaly
