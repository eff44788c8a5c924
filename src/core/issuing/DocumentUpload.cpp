/*
 * Uploads a document to the authority by https post, through a proxy when one is given, and finds
 * such a proxy in the environment. httpsDocumentUpload reads the settings once and returns a
 * function that does the upload and reports success and failure alike as text. The proxy is passed
 * at each call and turned into a route for the HTTP layer.
 */
#include "core/issuing/DocumentUpload.h"

#include "core/http/HttpExchange.h"
#include "core/issuing/AuthorityMail.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

namespace tessaly {
namespace {

// An HTTP proxy wins when both kinds are filled in. With neither, the route keeps its default
// kind. A port that is not a number becomes 0, as toInt() answers on failure.
TProxyRoute routeOf(const TBridgeProxy& proxy) {
    TProxyRoute route;
    if (!proxy.httpHost.isEmpty()) {
        route.kind = TProxyRoute::Kind::Http;
        route.host = proxy.httpHost;
        route.port = proxy.httpPort.toInt();
    } else if (!proxy.socksHost.isEmpty()) {
        route.kind = TProxyRoute::Kind::Socks5;
        route.host = proxy.socksHost;
        route.port = proxy.socksPort.toInt();
    }
    route.user = proxy.user;
    route.password = proxy.password;
    return route;
}

}  // namespace

TBridgeProxy systemHttpProxy() {
    TBridgeProxy proxy;
    // The first variable that yields a host is used, the https ones before the http ones. Unset or
    // unusable values are skipped, and a value without a port gets 8080.
    for (const char* variable : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"}) {
        const QUrl url = QUrl::fromUserInput(qEnvironmentVariable(variable));
        if (!url.isValid() || url.host().isEmpty()) continue;
        proxy.httpHost = url.host();
        proxy.httpPort = QString::number(url.port(8080));
        break;
    }
    return proxy;
}

Pkcs11TokenBridge::DocumentUpload httpsDocumentUpload(ICFSessionManager& settings) {
    const QString address = TAuthorityAddresses::fromSettings(settings).documentUpload;
    const QString caFile = readSetting(settings, SettingKey::CaFile);
    return [address, caFile](const QString& file, const QString& key, const QString& locator,
                             const TBridgeProxy& proxy) -> QString {
        // Failures from here on return text beginning with "Error: ", which is how a caller tells
        // them from the service's own answer.
        if (!address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            return QStringLiteral("Error: la dirección de envío de documentos debe ser https");
        QFile document(file);
        if (!document.open(QIODevice::ReadOnly)) return QStringLiteral("Error: no se encuentra ") + file;
        QUrl url(address);
        // The query starts from the one already in the configured address, so parameters set there
        // are kept beside the key and locator.
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("key"), key);
        query.addQueryItem(QStringLiteral("localizator"), locator);
        url.setQuery(query);
        THttpRequest request;
        request.method = THttpRequest::Method::Post;
        request.url = url.toString(QUrl::FullyEncoded);
        // The file's bytes are the whole body, which is why the key and locator travel in the
        // address.
        request.body = document.readAll();
        request.headers = {QByteArrayLiteral("Content-Type: application/pdf")};
        request.proxy = routeOf(proxy);
        request.caFile = caFile;
        const THttpResponse response = performHttp(request);
        if (response.transportFailed() || response.resultCode != 200)
            return QStringLiteral("Error: ") +
                   (response.message.isEmpty() ? QString::number(response.resultCode) : response.message);
        return QString::fromUtf8(response.body).trimmed();
    };
}

}  // namespace tessaly
