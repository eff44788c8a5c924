/*
 * Narrows the given exchange to a GET with limits and returns a fetcher that carries its own copy,
 * which the caller's object need not outlive.
 */
#include "core/documents/AuthorityImages.h"

namespace tessaly {

RemoteImageFetcher authorityImageFetcher(THttpRequest exchange) {
    exchange.method = THttpRequest::Method::Get;
    exchange.body.clear();
    exchange.timeoutSeconds = 15;
    exchange.maxResponseBytes = 4 * 1024 * 1024;
    return [exchange](const QUrl& url) -> QByteArray {
        if (url.scheme() != QLatin1String("https")) return {};
        // The captured exchange is const, so each call sets its address on a copy.
        THttpRequest request = exchange;
        request.url = url.toString();
        const THttpResponse response = performHttp(request);
        return !response.transportFailed() && response.resultCode == 200 ? response.body : QByteArray();
    };
}

}  // namespace tessaly
