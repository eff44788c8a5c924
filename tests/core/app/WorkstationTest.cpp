#include "core/app/Workstation.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tessaly {
namespace {

TEST(Workstation, ApplicationFolderDropsEveryBinSegment) {
    // Only a whole segment named bin counts, in any case: "/BIN/a/bin/b/" loses two segments and
    // becomes "/a/b/", while "binario" and "cabin" stay.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/opt/Tessaly/Bin/"), QStringLiteral("/opt/Tessaly/")},
        {QStringLiteral("/opt/Prog/bin/"), QStringLiteral("/opt/Prog/")},
        {QStringLiteral("/BIN/a/bin/b/"), QStringLiteral("/a/b/")},
        {QStringLiteral("/opt/binario/cabin/"), QStringLiteral("/opt/binario/cabin/")},
        {QStringLiteral("/opt/Tessaly/"), QStringLiteral("/opt/Tessaly/")},
    };
    for (const auto& [folder, expected] : cases) EXPECT_EQ(Workstation::applicationFolderOf(folder), expected);
    EXPECT_EQ(Workstation(QStringLiteral("/opt/T/bin")).storeFile(), QStringLiteral("/opt/T/DB/flashP.tdb"));
}

TEST(Workstation, HomeOptionThenEnvironmentThenPortableFolderThenTheOperatorsOwn) {
    QTemporaryDir scratch;
    const QDir root(scratch.path());
    ::unsetenv("TESSALY_HOME");
    ::setenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("xdg"))).constData(), 1);
    // A program folder that carries its own workstation keeps it.
    ASSERT_TRUE(root.mkpath(QStringLiteral("portable/bin")));
    QFile own(root.filePath(QStringLiteral("portable/bin/extended.properties")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    EXPECT_EQ(Workstation::fromArguments({}, root.filePath(QStringLiteral("portable/bin/tessaly"))).folder(),
              root.filePath(QStringLiteral("portable/bin/")));
    // An installed one gives the operator a workstation of their own, with its own pass phrase.
    const QString installed = QStringLiteral("/opt/t/bin/tessaly");
    const Workstation made = Workstation::fromArguments({}, installed);
    EXPECT_EQ(made.folder(), root.filePath(QStringLiteral("xdg/tessaly/")));
    QFile properties(made.extendedProperties());
    ASSERT_TRUE(properties.open(QIODevice::ReadOnly));
    EXPECT_TRUE(properties.readAll().contains("\nextended="));
    EXPECT_EQ(QFileInfo(made.folder()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    ::setenv("TESSALY_HOME", "/srv/env", 1);
    EXPECT_EQ(Workstation::fromArguments({QStringLiteral("x")}, installed).folder(), QStringLiteral("/srv/env/"));
    EXPECT_EQ(Workstation::fromArguments({QStringLiteral("x"), QStringLiteral("--home"), QStringLiteral("/srv/arg")},
                                         installed)
                  .folder(),
              QStringLiteral("/srv/arg/"));
    ::unsetenv("TESSALY_HOME");
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace tessaly
