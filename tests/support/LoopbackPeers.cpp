#include "support/LoopbackPeers.h"

#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tessaly::test {
namespace {

const QString kPeers = QStringLiteral(TESSALY_PEERS_DIR);

// Tries up to 100 times with a 50 ms pause, about five seconds in all. Each attempt opens a new
// socket, since one whose connect failed cannot portably be used again.
bool waitForPort(int port) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(port));
        const bool open = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(s);
        if (open) return true;
        QThread::msleep(50);
    }
    return false;
}

}  // namespace

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back in network byte
// order. The socket is closed before returning so that another process can bind the port.
int unusedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

// The local static runs the certificate script once, on the first call, and its directory lasts
// until the program ends.
const TestCertificates& TestCertificates::instance() {
    static const TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates() {
    QProcess script;
    script.start(QStringLiteral("bash"), {kPeers + QStringLiteral("/make_test_ca.sh"), m_dir.path()});
    script.waitForFinished(60000);
    if (script.exitCode() != 0) ADD_FAILURE() << script.readAllStandardError().toStdString();
}

LoopbackAuthority::LoopbackAuthority(const QJsonObject& script, const QString& certificate) {
    const TestCertificates& certificates = TestCertificates::instance();
    QFile file(m_dir.filePath(QStringLiteral("script.json")));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(script).toJson());
    file.close();
    m_process.start(QStringLiteral("python3"),
                    {kPeers + QStringLiteral("/authority.py"), QStringLiteral("--cert"),
                     certificates.path(certificate + QStringLiteral(".pem")), QStringLiteral("--key"),
                     certificates.path(certificate + QStringLiteral(".key")), QStringLiteral("--script"),
                     file.fileName(), QStringLiteral("--record"), m_dir.filePath(QStringLiteral("record.jsonl"))});
    // The first output doubles as the sign that the server is up; without it m_port stays 0.
    if (!m_process.waitForReadyRead(20000)) {
        ADD_FAILURE() << "the loopback authority did not start: " << m_process.readAllStandardError().toStdString();
        return;
    }
    // Takes what follows the first space, so a line "x 40123" gives 40123.
    m_port = QString::fromLatin1(m_process.readLine()).trimmed().section(QLatin1Char(' '), 1).toInt();
}

LoopbackAuthority::~LoopbackAuthority() {
    // Closes the child's standard input and allows it five seconds to exit before killing it.
    // m_dir is declared before m_process, so the files outlive the process object.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) m_process.kill();
}

QString LoopbackAuthority::url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

// Reads the record afresh on each call, one JSON object to a line. A file that cannot be opened
// gives an empty list.
QList<QJsonObject> LoopbackAuthority::requests() const {
    QList<QJsonObject> out;
    QFile file(m_dir.filePath(QStringLiteral("record.jsonl")));
    if (!file.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) out.append(QJsonDocument::fromJson(line).object());
    return out;
}

LoopbackProxy::LoopbackProxy(Kind kind, const QString& user, const QString& password) : m_port(unusedPort()) {
    if (kind == Kind::HttpBasic) {
        QFile config(m_dir.filePath(QStringLiteral("tinyproxy.conf")));
        config.open(QIODevice::WriteOnly);
        config.write(
            QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nBasicAuth %2 %3\nLogLevel Error\nMaxClients 20\n")
                .arg(m_port)
                .arg(user, password)
                .toUtf8());
        config.close();
        // With -d tinyproxy stays in the foreground, so terminate in the destructor reaches the
        // proxy itself.
        m_process.start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), config.fileName()});
    } else {
        m_process.start(QStringLiteral("microsocks"),
                        {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                         QString::number(m_port), QStringLiteral("-u"), user, QStringLiteral("-P"), password});
    }
    // Accepting a connection is the sign of readiness for both kinds.
    if (!waitForPort(m_port)) ADD_FAILURE() << "the proxy did not start";
}

LoopbackProxy::~LoopbackProxy() {
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) m_process.kill();
}

}  // namespace tessaly::test
