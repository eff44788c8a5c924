/*
 * Carries out one HTTPS request with libcurl and turns its outcome, good or bad, into a
 * THttpResponse. performHttp chooses the thread and runCurl does the transfer there, with onData
 * collecting the answer and onProgress reporting on it through one Transfer object. Failures never
 * surface as libcurl codes: they become numbers of 10000 and above, which transportFailed() tells
 * apart from HTTP statuses. Handles of all threads draw on one locked pool of connections, TLS
 * sessions and name lookups.
 */
#include "core/http/HttpExchange.h"

#include "core/crypto/ICryptoImplementor.h"
#include "core/shared/Secret.h"
#include "core/shared/Trace.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include <curl/curl.h>

#include <mutex>
#include <thread>

namespace tessaly {
namespace {

// Runs before the first curl_easy_init, which would otherwise do the global set-up itself;
// call_once keeps two threads from doing it at the same time.
void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Connections, TLS sessions and name lookups shared by every exchange of the
// process: a run's exchanges with the same server reuse one HTTPS connection
// (libcurl keeps it alive and checks that the TLS settings match). Exchanges
// may run on worker threads, hence the locks.
class SharedConnections {
public:
    // The local static is built by the first caller, and C++ makes other threads wait for it. Null
    // when libcurl could not create the share; runCurl then works with a connection of its own.
    static CURLSH* handle() {
        static SharedConnections shared;
        return shared.m_share;
    }

private:
    SharedConnections() : m_share(curl_share_init()) {
        if (!m_share) return;
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, unlock);
        // Comes back as the last argument of lock and unlock, which are static and find the
        // mutexes through it.
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
        for (const curl_lock_data data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS})
            curl_share_setopt(m_share, CURLSHOPT_SHARE, data);
    }
    // Left to the end of the process: exchanges on other threads may still hold it.
    ~SharedConnections() = default;
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<SharedConnections*>(self)->mutexOf(data).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<SharedConnections*>(self)->mutexOf(data).unlock();
    }
    // One mutex per kind of shared data, so a name lookup does not wait for the connection pool.
    // The modulo keeps any value libcurl passes inside the array.
    std::mutex& mutexOf(curl_lock_data data) { return m_locks[size_t(data) % std::size(m_locks)]; }

    CURLSH* m_share;
    std::mutex m_locks[CURL_LOCK_DATA_LAST];
};

// Every number returned is above 10000, as transportFailed() requires. Time-outs of the
// connection, of the whole exchange and of a stalled transfer all arrive as
// CURLE_OPERATION_TIMEDOUT and give 10060. An answer cut off by onData arrives as a write error
// and falls to the default, 10050.
int socketErrorOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return 10061;
        case CURLE_OPERATION_TIMEDOUT:
            return 10060;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return 11001;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
            return 10054;
        case CURLE_SEND_ERROR:
            return 10053;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_USE_SSL_FAILED:
            return 21009;
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_ENGINE_NOTFOUND:
            return 21010;
        default:
            return 10050;  // WSAENETDOWN: the network cannot be used
    }
}

// State of one transfer, handed to both callbacks as their user pointer. The last counts start at
// -1 so that a first count of 0 still differs from them.
struct Transfer {
    THttpProgress progress;
    qint64 maxBytes = 0;
    bool tooLarge = false;
    QByteArray received;
    QString contentType;
    curl_off_t lastDown = -1;
    curl_off_t lastUp = -1;
    bool startedUp = false;
    bool startedDown = false;
};

// Called once per block, after libcurl has inflated it. A block that would pass the limit is
// refused whole: with a limit of 100 and 90 bytes held, 10 more are taken but 11 end the transfer.
// An answer of exactly the limit is accepted.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const qsizetype bytes = qsizetype(size * count);
    // Returning less than was handed in makes libcurl give the transfer up.
    if (transfer->received.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->received.append(data, bytes);
    return size * count;
}

// libcurl calls this repeatedly, even when nothing has moved, so only changed counts are passed
// on. Each direction opens with a report of position 0: a first call with 200 of 500 bytes sent
// yields (1, 0, 500) and then (1, 200, 500). While receiving, the total is 0 if the server gave no
// length.
int onProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
    auto* transfer = static_cast<Transfer*>(user);
    if (!transfer->progress) return 0;
    if (upTotal > 0 && upNow != transfer->lastUp) {
        if (!transfer->startedUp) {
            transfer->startedUp = true;
            transfer->progress(1, 0, upTotal);
        }
        transfer->lastUp = upNow;
        transfer->progress(1, upNow, upTotal);
    }
    if (downNow > 0 && downNow != transfer->lastDown) {
        if (!transfer->startedDown) {
            transfer->startedDown = true;
            transfer->progress(0, 0, downTotal);
        }
        transfer->lastDown = downNow;
        transfer->progress(0, downNow, downTotal);
    }
    // Any other value would make libcurl abort the transfer.
    return 0;
}

// The scheme also decides who resolves the server's name: the proxy for socks4a and socks5h, this
// machine for socks4. Direct and System both give an empty result, and runCurl tells them apart by
// the kind.
QByteArray proxyUrl(const TProxyRoute& route) {
    QByteArray scheme;
    switch (route.kind) {
        case TProxyRoute::Kind::Http:
            scheme = "http://";
            break;
        case TProxyRoute::Kind::Socks4:
            scheme = "socks4://";
            break;
        case TProxyRoute::Kind::Socks4a:
            scheme = "socks4a://";
            break;
        case TProxyRoute::Kind::Socks5:
            scheme = "socks5h://";
            break;
        case TProxyRoute::Kind::Direct:
        case TProxyRoute::Kind::System:
            return {};
    }
    return scheme + route.host.toUtf8() + ':' + QByteArray::number(route.port);
}

THttpResponse runCurl(const THttpRequest& request, const THttpProgress& progress) {
    initialiseCurl();
    THttpResponse response;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        response.resultCode = 21010;
        response.message = QStringLiteral("the HTTP library cannot start");
        return response;
    }
    // Checked before any option is set, so a refused address causes no traffic; it is reported
    // with the number used for TLS failures.
    if (!request.url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        response.resultCode = 21009;
        response.message = QStringLiteral("only https addresses are used: %1").arg(request.url);
        trace(response.message);
        return response;
    }
    CURL* c = curl.get();
    if (CURLSH* shared = SharedConnections::handle()) curl_easy_setopt(c, CURLOPT_SHARE, shared);
    Transfer transfer;
    transfer.progress = progress;
    transfer.maxBytes = request.maxResponseBytes;
    // Zeroed so that an empty first character later shows that libcurl left no text of its own.
    char error[CURL_ERROR_SIZE] = {0};
    const QByteArray url = request.url.toUtf8();
    const QByteArray agent = request.userAgent.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl from using signals for its time-outs, which would be unsafe with transfers on
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(request.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(request.lowSpeedSeconds));
    // With 0 or less no overall limit is set, and only the connection and low-speed limits remain.
    if (request.timeoutSeconds > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, long(request.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are not followed, as CURLOPT_FOLLOWLOCATION is not set: a 302 comes back to the
    // caller as result code 302.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // TLS 1.2 or later, the peer and its name always checked; no second try with an older protocol.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = request.caFile.toLocal8Bit();
    // CAINFO takes the place of libcurl's default bundle, so the system's directory is named
    // beside it to keep those CAs trusted. When the file does not exist, libcurl's defaults stay
    // in force.
    if (!request.caFile.isEmpty() && QFileInfo::exists(request.caFile)) {
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(c, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    if (request.acceptCompressed) curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    if (request.method == THttpRequest::Method::Post) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // libcurl does not copy this body, so the request must stay alive and unchanged until
        // curl_easy_perform returns. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    // The list is used during the transfer and so is freed only after it. It stays null without
    // headers, which curl_slist_free_all accepts.
    curl_slist* headers = nullptr;
    for (const QByteArray& header : request.headers) headers = curl_slist_append(headers, header.constData());
    if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    const QByteArray proxy = proxyUrl(request.proxy);
    const QByteArray user = request.proxy.user.toUtf8();
    QByteArray password = request.proxy.password.toUtf8();
    // An empty string tells libcurl to use no proxy, even if the environment names one; leaving
    // the option unset, as for System, lets it read the environment.
    if (request.proxy.kind != TProxyRoute::Kind::System)
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.isEmpty() ? "" : proxy.constData());
    if (!proxy.isEmpty() && !(user.isEmpty() && password.isEmpty())) {
        curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, password.constData());
        if (request.proxy.kind == TProxyRoute::Kind::Http) curl_easy_setopt(c, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
    }

    const CURLcode code = curl_easy_perform(c);
    wipeSecret(password);
    curl_slist_free_all(headers);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    char* contentType = nullptr;
    curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType);
    // The text belongs to the curl handle, so it is copied before the handle is released.
    response.contentType = QString::fromLatin1(contentType ? contentType : "");
    // A transfer broken off midway leaves the bytes received so far in the body, so callers must
    // look at resultCode first. An answer over the limit leaves it empty.
    if (!transfer.tooLarge) response.body = transfer.received;
    if (code == CURLE_OK) {
        response.resultCode = int(status);
    } else {
        response.resultCode = socketErrorOf(code);
        // The size limit is named first, because libcurl itself would only report a failed write.
        response.message = transfer.tooLarge
                               ? QStringLiteral("the answer is larger than %1 bytes").arg(request.maxResponseBytes)
                               : QString::fromLatin1(error[0] ? error : curl_easy_strerror(code));
        trace(QStringLiteral("HTTP exchange with %1 failed: %2").arg(request.url, response.message));
    }
    return response;
}

}  // namespace

// Falls back to a direct route unless there are exactly seven options, a host that is not blank
// and a usable port. A port that is no number, such as an empty text, becomes 80, while 0 or a
// negative one gives the direct route.
TProxyRoute TProxyRoute::fromOptions(const QStringList& options, ICryptoImplementor* cipher) {
    TProxyRoute route;
    if (options.size() != 7 || options[0].trimmed().isEmpty()) return route;
    bool ok = false;
    int port = options[1].trimmed().toInt(&ok);
    if (!ok) port = 80;
    if (port <= 0) return route;
    route.kind = Kind::Http;
    route.host = options[0].trimmed();
    route.port = port;
    if (options[2].isEmpty()) return route;
    const QString authentication = options[2].toUpper();
    // "1" as the options write it; "S" and "*" as older versions did.
    if (authentication == QLatin1String("S") || authentication == QLatin1String("1") ||
        authentication == QLatin1String("*")) {
        route.user = options[3];
        route.password = cipher ? cipher->DeCryptString(options[4]) : options[4];
    }
    // Compared exactly, without trimming; any other text leaves the route an HTTP proxy.
    if (options[6] == QLatin1String("4")) route.kind = Kind::Socks4;
    if (options[6] == QLatin1String("4a")) route.kind = Kind::Socks4a;
    if (options[6] == QLatin1String("5")) route.kind = Kind::Socks5;
    return route;
}

THttpResponse performHttp(const THttpRequest& request, const THttpProgress& progress) {
    QCoreApplication* application = QCoreApplication::instance();
    // Only the application's own thread needs the event loop; others can block without freezing
    // the interface.
    if (!application || QThread::currentThread() != application->thread()) return runCurl(request, progress);

    // The interface thread waits in a local event loop; progress crosses back to it.
    QEventLoop loop;
    THttpResponse response;
    // Blocks the worker until the caller's thread has run the progress function, so reports arrive
    // in order and none is left when the loop is told to quit. Returning early without a progress
    // function saves that round trip.
    const THttpProgress relay = [&loop, progress](int direction, qint64 position, qint64 total) {
        if (!progress) return;
        QMetaObject::invokeMethod(
            &loop, [progress, direction, position, total] { progress(direction, position, total); },
            Qt::BlockingQueuedConnection);
    };
    std::thread worker([&] {
        response = runCurl(request, relay);
        // Posted, so it waits in the queue even if the loop has not started yet.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // Repaints and timers go on, but clicks and keys wait in the queue until the loop ends, so the
    // operator cannot start another action in the middle of an exchange.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Makes the worker's write to response complete and visible before it is read; destroying a
    // thread still joinable would end the program.
    worker.join();
    return response;
}

}  // namespace tessaly
