#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#ifndef TESSALY_PEERS_DIR
#error "TESSALY_PEERS_DIR names tests/peers"
#endif

namespace tessaly::test {

// One set of SoftHSM2 tokens for a whole suite, made by the peers' script
// (RA operator, RA representative and a subscriber token; PIN 1234). A suite
// registers it with ::testing::AddGlobalTestEnvironment.
class TestTokens : public ::testing::Environment {
public:
    static inline const QString kModule = QStringLiteral("/usr/lib/softhsm/libsofthsm2.so");
    static inline const QString kPin = QStringLiteral("1234");
    static inline QTemporaryDir* dir = nullptr;

    void SetUp() override {
        dir = new QTemporaryDir;
        QProcess script;
        script.start(QStringLiteral("bash"), {QStringLiteral(TESSALY_PEERS_DIR "/make_test_tokens.sh"), dir->path()});
        ASSERT_TRUE(script.waitForFinished(120000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        ::setenv("SOFTHSM2_CONF", QFile::encodeName(dir->filePath(QStringLiteral("softhsm2.conf"))).constData(), 1);
    }
    void TearDown() override { delete dir; }
    static QString caFile() { return dir->filePath(QStringLiteral("ca.pem")); }
};

}  // namespace tessaly::test
