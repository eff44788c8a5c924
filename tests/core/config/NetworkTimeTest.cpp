/*
 * Checks that the network time is taken from an SNTP answer, and that the local clock is used with
 * the error flag set when no usable answer comes. A small UDP server on a thread of its own plays
 * the time source, so the tests need no outside network. Each server answers at most one request.
 */
#include "core/config/NetworkTime.h"

#include <QtEndian>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace tessaly {
namespace {

// A one-shot SNTP server on loopback that answers with a fixed time.
class FakeSntpServer {
public:
    explicit FakeSntpServer(quint32 secondsSince1900) {
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The port was left at 0 for bind, so the kernel picked a free one; getsockname reads it
        // back for address().
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started after the bind, so a request sent as soon as the constructor returns waits in
        // the socket's queue.
        m_thread = std::thread([this, secondsSince1900] {
            std::array<unsigned char, 48> packet{};
            sockaddr_in client{};
            socklen_t clientLength = sizeof client;
            if (::recvfrom(m_socket, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&client),
                           &clientLength) != 48)
                return;
            packet.fill(0);
            packet[0] = 0x1C;  // version 3, mode 4 (server)
            packet[1] = 1;     // stratum 1
            // Offset 40 holds the seconds of the transmit timestamp, in network byte order. The
            // fraction after it stays zero, giving a whole second.
            qToBigEndian<quint32>(secondsSince1900, packet.data() + 40);
            ::sendto(m_socket, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&client), clientLength);
        });
    }
    // The thread may still be blocked in recvfrom if no request came. Shutting the socket down
    // wakes it, so the join must come last.
    ~FakeSntpServer() {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    int m_socket = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

TEST(GetFechaROA, TakesTheServersTime) {
    // 2026-12-13 12:00:00 UTC in NTP seconds.
    const QDateTime expected = QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    // The constant is the number of seconds from 1900 to 1970. Here 1797163200 + 2208988800 =
    // 4006152000, which still fits in 32 bits.
    FakeSntpServer server(quint32(expected.toSecsSinceEpoch() + 2208988800LL));
    // Starts as true, so a success has to clear it.
    bool error = true;
    const QDateTime time = GetFechaROA(error, server.address());
    EXPECT_FALSE(error);
    EXPECT_EQ(time.toUTC(), expected);
}

TEST(GetFechaROA, FallsBackToTheLocalClock) {
    // A server that answers a time before 1970, then a port where nobody listens.
    FakeSntpServer nonsense(0);
    bool error = false;
    // Taken before the calls, so a time from the local clock cannot be earlier.
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_GE(GetFechaROA(error, nonsense.address()), before);
    EXPECT_TRUE(error);
    // Reset so that the second failure must set the flag itself.
    error = false;
    EXPECT_GE(GetFechaROA(error, QStringLiteral("127.0.0.1:9")), before);
    EXPECT_TRUE(error);
    EXPECT_TRUE(GetFechaROA(error, QString()).isValid());
    EXPECT_TRUE(error);
}

}  // namespace
}  // namespace tessaly
