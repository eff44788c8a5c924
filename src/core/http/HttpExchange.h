#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

class ICryptoImplementor;

// How a request leaves the workstation.
struct TProxyRoute {
    // System: the proxy of the environment (https_proxy, http_proxy, no_proxy).
    enum class Kind { Direct, System, Http, Socks4, Socks4a, Socks5 };
    Kind kind = Kind::Direct;
    QString host;
    int port = 0;
    // Basic credentials of an HTTP proxy, or the SOCKS user and password.
    QString user;
    QString password;

    // The route the seven proxy settings describe (host, port, authentication,
    // user, password, SOCKS use, SOCKS version); the password is deciphered
    // with CIPHER when one is given, in memory only.
    static TProxyRoute fromOptions(const QStringList& options, ICryptoImplementor* cipher);
};

struct THttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    QString url;
    QByteArray body;
    QList<QByteArray> headers;
    QString userAgent = QStringLiteral("Tessaly");
    // Ask for gzip/deflate answers and inflate them.
    bool acceptCompressed = false;
    // Whole exchange, so an answer trickled byte by byte still ends.
    int timeoutSeconds = 300;
    int connectTimeoutSeconds = 20;
    // A transfer slower than one byte a second for this long is given up.
    int lowSpeedSeconds = 60;
    TProxyRoute proxy;
    // PEM file of the authority's CAs, trusted besides the system's.
    QString caFile;
    // The largest answer taken, counted after inflating a compressed one.
    qint64 maxResponseBytes = 64 * 1024 * 1024;
};

struct THttpResponse {
    // The HTTP status; on a transport failure the Windows socket error number
    // the installations know (10061 refused, 10060 time-out, 11001 unknown
    // host, 10054 reset...) or 21009 for TLS.
    int resultCode = 0;
    QString message;
    QByteArray body;
    QString contentType;
    bool transportFailed() const { return resultCode >= 10000; }
};

// Progress: direction (1 sending, 0 receiving), bytes so far, expected total.
using THttpProgress = std::function<void(int direction, qint64 position, qint64 total)>;

// One exchange, over https only (any other address is refused before a byte
// leaves). With a running Qt event loop the transfer runs on a worker
// thread while the caller's thread keeps processing events (progress is
// delivered on the caller's thread); without one it runs on the caller's thread.
THttpResponse performHttp(const THttpRequest& request, const THttpProgress& progress = {});

}  // namespace tessaly
