/*
 * Checks where the issuing folders lie and whether secured copies are kept, using a temporary
 * workstation folder and its settings. The setup object is built once, before any value is stored,
 * and still reports the values stored afterwards, so its getters depend on the current settings.
 */
#include "core/issuing/IssuingSetup.h"
#include "core/settings/KCFSessionManager.h"
#include "support/TempWorkstation.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(IssuingSetup, FoldersAndTheSecuredCopySwitchAreReadOnce) {
    test::TempWorkstation ws;
    KCFSessionManager settings(test::TempWorkstation::kPassPhrase);
    settings.SetKind(ksmXML);
    settings.SetBase(ws.path());
    settings.SetBaseProduct(QStringLiteral("configuracion.xml"));
    const IssuingSetup setup(ws.path(), settings);
    EXPECT_EQ(setup.pendingFolder(), QDir(ws.path()).filePath(QStringLiteral("pendientes")));
    EXPECT_EQ(setup.folders(QStringLiteral("w")).secure, QDir(ws.path()).filePath(QStringLiteral("SeguridadPeticion")));

    // "Mantener una copia del envío" is a box: ticked by "1" only, unticked when never set.
    const struct {
        // The unset row has to come first: the settings persist from row to row, and once a value
        // is stored the unset state cannot be reached again.
        const char* stored;  // nullptr: never set
        bool kept;
    } cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"", false}};
    for (const auto& c : cases) {
        if (c.stored)
            settings.SetSessionValue(QStringLiteral("GENERAL"), QStringLiteral("chkSegZIP"), QLatin1String(c.stored));
        EXPECT_EQ(setup.keepsSecuredCopies(), c.kept) << (c.stored ? c.stored : "unset");
        EXPECT_EQ(setup.folders(QStringLiteral("w")).keepSecureCopy, c.kept);
    }
    // A configured path replaces the default whole; it is not joined to the workstation folder.
    settings.SetSessionValue(QStringLiteral("CONST"), QStringLiteral("FOLDERPENDENT"), QStringLiteral("/otra/cola"));
    EXPECT_EQ(setup.pendingFolder(), QStringLiteral("/otra/cola"));
}

}  // namespace
}  // namespace tessaly
