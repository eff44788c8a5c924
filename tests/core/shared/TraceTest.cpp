/*
 * Checks that Trace sends lines to a log file or to an alert sink according to the switches passed
 * to configure(). Trace is a single shared instance, so what one test configures would reach the
 * next without the reset in TearDown().
 */
#include "core/shared/Trace.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class TraceTest : public ::testing::Test {
protected:
    void TearDown() override { Trace::instance().reset(); }
    QTemporaryDir dir;
};

TEST_F(TraceTest, LogRewritesTheWholeFileAfterEveryLine) {
    // The file is read while tracing is still configured, so both lines must already be on disk,
    // each ended by CR LF.
    const QString log = dir.filePath(QStringLiteral("tessaly_logger.txt"));
    Trace::instance().configure({QStringLiteral("tessaly"), QStringLiteral("/log")}, log);
    trace(QStringLiteral("uno"));
    trace(QStringLiteral("dos"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("uno\r\ndos\r\n"));
    EXPECT_FALSE(file.permissions() & QFileDevice::ReadOther);
}

TEST_F(TraceTest, SwitchesAreComparedExactly) {
    QStringList alerts;
    Trace::instance().setAlertSink([&alerts](const QString& line) { alerts.append(line); });
    // Neither switch may match: one differs in case, the other by a trailing blank.
    Trace::instance().configure({QStringLiteral("/LOG"), QStringLiteral("/alert ")}, dir.filePath(QStringLiteral("x")));
    trace(QStringLiteral("nada"));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));

    // The sink set above survives this second configure().
    Trace::instance().configure({QStringLiteral("/alert")}, QString());
    trace(QStringLiteral("aviso"));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("aviso")});
}

}  // namespace
}  // namespace tessaly
