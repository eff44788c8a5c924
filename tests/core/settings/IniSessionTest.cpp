/*
 * Runs the settings store on its INI back end in a temporary folder. The kind is chosen first,
 * then the folder, then the file name, and that last step is expected to create the file. Values
 * then go in and out by section and key, whatever the letter case.
 */
#include "core/settings/KCFSessionManager.h"
#include "support/QtPrinters.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(IniSession, StoresValuesBySectionWithoutRegardToCase) {
    QTemporaryDir dir;
    KCFSessionManager settings;
    settings.SetRegistry(false);
    EXPECT_EQ(settings.kind(), ksmIni);
    settings.SetBase(dir.path());
    settings.SetBaseProduct(QStringLiteral("tessaly.ini"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("tessaly.ini"))));

    settings.SetSessionValue(QStringLiteral("General"), QStringLiteral("Modo"), QStringLiteral("1"));
    // An empty section name means the default section, which the check below finds as "others";
    // GetUser reads this same key.
    settings.SetSessionValue(QString(), QStringLiteral("userid"), QStringLiteral("op"));
    EXPECT_EQ(settings.GetSessionValue(QStringLiteral("GENERAL"), QStringLiteral("modo"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(settings.GetUser(), QStringLiteral("op"));
    EXPECT_EQ(settings.GetSessionValue(QStringLiteral("General"), QStringLiteral("nada"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_TRUE(settings.ProductSectionExists(QStringLiteral("others")));
    settings.EraseProductSection(QStringLiteral("general"));
    EXPECT_FALSE(settings.ProductSectionExists(QStringLiteral("General")));
}

}  // namespace
}  // namespace tessaly
