/*
 * Checks that version details are read from the running test program itself, and how an unknown
 * item or a file without version data is answered.
 */
#include "core/config/AppInfo.h"
#include "core/config/TessalyVersion.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tessaly {
namespace {

TEST(GetAppInfo, ReadsTheProgramsOwnVersion) {
    // QCoreApplication keeps references to argc and argv, so both must outlive it. It has to exist
    // before applicationFilePath is asked.
    int argc = 1;
    char name[] = "test_configs";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();

    EXPECT_EQ(GetAppInfo(QStringLiteral("FileVersion"), self), QStringLiteral(TESSALY_FILE_VERSION));
    EXPECT_EQ(GetAppInfo(QStringLiteral("oficialversion"), self),
              QStringLiteral(TESSALY_FILE_VERSION).section(QLatin1Char('.'), 0, 1));
    EXPECT_EQ(GetAppInfo(QStringLiteral("ProductName"), self), QStringLiteral("Tessaly"));
    EXPECT_THROW(GetAppInfo(QStringLiteral("NoSuchItem"), self), std::runtime_error);

    QTemporaryFile other;
    ASSERT_TRUE(other.open());
    // An empty file yields a fixed text, whereas an unknown item name throws.
    EXPECT_EQ(GetAppInfo(QStringLiteral("FileVersion"), other.fileName()), QStringLiteral("Sin Versión"));
}

}  // namespace
}  // namespace tessaly
