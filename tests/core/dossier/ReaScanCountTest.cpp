/*
 * Checks that scan counts are read from and stored in an ini file named after the program, and
 * that a store leaves the file's earlier text as it was.
 */
#include "core/dossier/ReaScanCount.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(ReaScanCount, CountsLiveBesideTheProgramAndKeepTheRestOfTheFile) {
    QTemporaryDir dir;
    // Of the program path just the base name counts; the folder comes from the first argument.
    const QString path = ReaScanCount::pathFor(dir.path(), QStringLiteral("/opt/tessaly/bin/tessaly"));
    EXPECT_EQ(path, dir.filePath(QStringLiteral("tessaly_rea.ini")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; contador de digitalizaciones\r\n[REA]\r\nNDIGITALIZACIONES_100=2\r\n");
    file.close();

    const ReaScanCount counts(path);
    EXPECT_EQ(counts.of(QStringLiteral("100")), 2);
    EXPECT_EQ(counts.of(QStringLiteral("200")), 0) << "absent reads as 0";
    // The blanks around the key are dropped: the count is read back under "200".
    ASSERT_TRUE(counts.store(QStringLiteral(" 200 "), 5));
    EXPECT_EQ(counts.of(QStringLiteral("200")), 5);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Comparing raw bytes catches a rewrite that loses the comment line or the CRLF line ends.
    EXPECT_TRUE(bytes.startsWith("; contador de digitalizaciones\r\n[REA]\r\nNDIGITALIZACIONES_100=2\r\n"));
    EXPECT_TRUE(bytes.contains("NDIGITALIZACIONES_200=5\r\n"));
}

}  // namespace
}  // namespace tessaly
