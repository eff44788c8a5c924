/*
 * Checks how a workstation's folder is chosen and how paths are derived from it. The choice goes
 * from the --home option to the TESSALY_HOME variable to the folder of the executable, and the
 * application folder is then found by removing bin segments.
 */
#include "core/app/Workstation.h"
#include "support/QtPrinters.h"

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

TEST(Workstation, HomeOptionThenEnvironmentThenExecutableFolder) {
    ::unsetenv("TESSALY_HOME");
    EXPECT_EQ(Workstation::fromArguments({QStringLiteral("x")}, QStringLiteral("/opt/t/bin/tessaly")).folder(),
              QStringLiteral("/opt/t/bin/"));
    ::setenv("TESSALY_HOME", "/srv/env", 1);
    EXPECT_EQ(Workstation::fromArguments({QStringLiteral("x")}, QStringLiteral("/opt/t/bin/tessaly")).folder(),
              QStringLiteral("/srv/env/"));
    // TESSALY_HOME is still set to /srv/env, which proves that the option wins over it.
    EXPECT_EQ(Workstation::fromArguments({QStringLiteral("x"), QStringLiteral("--home"), QStringLiteral("/srv/arg")},
                                         QStringLiteral("/opt/t/bin/tessaly"))
                  .folder(),
              QStringLiteral("/srv/arg/"));
    ::unsetenv("TESSALY_HOME");
}

}  // namespace
}  // namespace tessaly
