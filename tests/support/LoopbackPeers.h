#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tessaly::test {

// The test CA and server certificates of tests/peers/make_test_ca.sh, made
// once per test program.
class TestCertificates {
public:
    static const TestCertificates& instance();
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString caFile() const { return path(QStringLiteral("ca.pem")); }

private:
    TestCertificates();
    QTemporaryDir m_dir;
};

// The loopback authority of tests/peers/authority.py: HTTPS on 127.0.0.1,
// answering from SCRIPT and recording every request.
class LoopbackAuthority {
public:
    // CERTIFICATE: "server", "untrusted" or "wronghost".
    explicit LoopbackAuthority(const QJsonObject& script, const QString& certificate = QStringLiteral("server"));
    ~LoopbackAuthority();

    int port() const { return m_port; }
    QString url(const QString& path) const;
    QList<QJsonObject> requests() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

// tinyproxy with Basic credentials, or microsocks with user and password, on a loopback port.
class LoopbackProxy {
public:
    enum class Kind { HttpBasic, Socks5 };
    LoopbackProxy(Kind kind, const QString& user, const QString& password);
    ~LoopbackProxy();
    int port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

// A loopback port nothing listens on.
int unusedPort();

}  // namespace tessaly::test
