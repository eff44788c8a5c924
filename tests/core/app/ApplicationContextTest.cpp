/*
 * Starts ApplicationContext on temporary workstation folders and checks what it leaves in the
 * settings, the environment and the store. In each test open() comes before settings or store are
 * used. A second context on the same folder then shows how existing contents are treated: a stored
 * value is taken over, and a damaged database is refused.
 */
#include "core/app/ApplicationContext.h"
#include "core/settings/ICFSessionManager.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempWorkstation.h"

#include <QFile>

#include <QDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(ApplicationContext, OpenWritesTheValuesOfEveryStart) {
    test::TempWorkstation ws;
    TEnvironment environment;
    environment.PasswordsSistema.si_PassEncrip = test::TempWorkstation::kPassPhrase;
    environment.services.si_URL.Contrato = QStringLiteral("https://img.test/logos/AR/");

    ApplicationContext context(ws.workstation(), environment);
    context.open();
    ICFSessionManager& settings = context.settings();
    // The empty default makes a missing key fail the comparison. One address is expected under two
    // keys, and the section is asked for in both upper and lower case.
    EXPECT_EQ(settings.GetSessionValue(QStringLiteral("CONTRATO"), QStringLiteral("urlimgVELOR"), QString()),
              QStringLiteral("https://img.test/logos/AR/"));
    EXPECT_EQ(settings.GetSessionValue(QStringLiteral("contrato"), QStringLiteral("URLIMGAR"), QString()),
              QStringLiteral("https://img.test/logos/AR/"));
    EXPECT_EQ(settings.GetSessionValue(QStringLiteral("CONST"), QStringLiteral("FOLDERPENDENT"), QString()),
              ws.workstation().pendingFolder());
    EXPECT_EQ(settings.GetSessionValue(QStringLiteral("CONST"), QStringLiteral("FOLDERSECUREPETITION"), QString()),
              ws.workstation().securePetitionFolder());
    EXPECT_TRUE(QDir(ws.workstation().pendingFolder()).exists());
    // Only the length is checked, as the test does not supply this value.
    EXPECT_EQ(context.environment().PasswordsSistema.si_PassEncripSecure.size(), 10);

    // The first context is still alive when the second opens, so the change must be visible
    // without closing it. Getting "otra" back shows that opening keeps a stored value instead of
    // replacing it with a new one of ten characters.
    settings.SetSessionValue(QStringLiteral("SECURITY"), QStringLiteral("PassEncripSecure"), QStringLiteral("otra"));
    ApplicationContext reopened(ws.workstation(), environment);
    reopened.open();
    EXPECT_EQ(reopened.environment().PasswordsSistema.si_PassEncripSecure, QStringLiteral("otra"));
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

TEST(ApplicationContext, OpensTheStoreMakingItOnANewWorkstation) {
    test::TempWorkstation ws;
    TEnvironment environment;
    environment.PasswordsSistema.si_PassEncrip = test::TempWorkstation::kPassPhrase;
    test::ScriptedOperator op;
    {
        // The inner scope ends this context before its database file is overwritten below.
        ApplicationContext context(ws.workstation(), environment);
        context.open();
        ASSERT_TRUE(context.openStore(op));
        EXPECT_TRUE(QFile::exists(ws.path(QStringLiteral("DB/flashP.tdb"))));
        EXPECT_EQ(context.dataModule().FLastIdBD, 0) << "an empty store";
    }
    // The text begins like an SQLite file but is no database, so openStore must fail rather than
    // treat the workstation as new.
    ws.writePlain(QStringLiteral("DB/flashP.tdb"), "SQLite format 3\0 not ours");
    ApplicationContext context(ws.workstation(), environment);
    context.open();
    EXPECT_FALSE(context.openStore(op));
    ASSERT_EQ(op.texts().size(), 2);
    EXPECT_EQ(op.texts()[1], QStringLiteral("No se ha podido conectar con la base de datos"));
}

}  // namespace
}  // namespace tessaly
