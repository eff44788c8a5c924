/*
 * Gets the time from a network server with a single SNTP exchange over UDP, falling back to the
 * local clock. The query gives no value on any failure, from name lookup to an unusable reply;
 * GetFechaROA turns that into a date that is always present and a flag saying which clock it came
 * from.
 */
#include "core/config/NetworkTime.h"

#include "core/shared/Trace.h"

#include <QtEndian>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>

namespace tessaly {
namespace {

constexpr int kReceiveTimeoutMs = 2000;
constexpr quint64 kSecondsFrom1900To1970 = 2208988800ULL;

// Closes the descriptor on every return path. Copying is forbidden because two owners would close
// the same descriptor twice.
class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

std::optional<QDateTime> querySntp(const QString& server, int timeoutMs) {
    QString host = server.trimmed();
    QString port = QStringLiteral("123");
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    // Only a single colon separates a port: "host:1123" is split, while a bare IPv6 address such
    // as "::1" has more colons and keeps port 123.
    if (colon > 0 && !host.contains(QLatin1Char(']')) && host.count(QLatin1Char(':')) == 1) {
        port = host.mid(colon + 1);
        host = host.left(colon);
    }
    if (host.isEmpty()) return std::nullopt;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), port.toUtf8().constData(), &hints, &found) != 0 || !found)
        return std::nullopt;
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);

    // Connecting a datagram socket sends nothing; it fixes the peer, so only datagrams from that
    // address are received.
    Socket socket(::socket(found->ai_family, found->ai_socktype, found->ai_protocol));
    if (socket.fd() < 0 || ::connect(socket.fd(), found->ai_addr, found->ai_addrlen) != 0) return std::nullopt;

    std::array<unsigned char, 48> packet{};
    packet[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)
    if (::send(socket.fd(), packet.data(), packet.size(), 0) != ssize_t(packet.size())) return std::nullopt;

    pollfd waiting{socket.fd(), POLLIN, 0};
    if (::poll(&waiting, 1, timeoutMs) != 1) return std::nullopt;
    std::array<unsigned char, 48> reply{};
    // A shorter reply is refused; a longer one is cut to the 48 bytes of the basic header.
    if (::recv(socket.fd(), reply.data(), reply.size(), 0) != ssize_t(reply.size())) return std::nullopt;

    const int mode = reply[0] & 0x07;
    const int stratum = reply[1];
    // Bytes 40 to 47 hold the server's transmit time: seconds since 1900, then a fraction in units
    // of 1/2^32 second.
    const quint32 seconds = qFromBigEndian<quint32>(reply.data() + 40);
    const quint32 fraction = qFromBigEndian<quint32>(reply.data() + 44);
    // Mode 4 is a server's reply and stratum 0 marks one that carries no usable time. Seconds
    // before 1970 would wrap around in the unsigned subtraction below.
    if (mode != 4 || stratum == 0 || seconds < kSecondsFrom1900To1970) return std::nullopt;
    // The fraction is widened to 64 bits before multiplying: 0x80000000 * 1000 >> 32 is 500 ms, so
    // 2208988801 seconds with that fraction give 1500 ms after 1970.
    const qint64 msecs = qint64(seconds - kSecondsFrom1900To1970) * 1000 + qint64((quint64(fraction) * 1000) >> 32);
    return QDateTime::fromMSecsSinceEpoch(msecs).toLocalTime();
}

QDateTime GetFechaROA(bool& failed, const QString& timeServer) {
    if (const auto time = querySntp(timeServer, kReceiveTimeoutMs)) {
        failed = false;
        return *time;
    }
    trace(QStringLiteral("GetFechaROA: no answer from %1, the local clock is used").arg(timeServer));
    failed = true;
    return QDateTime::currentDateTime();
}

}  // namespace tessaly
