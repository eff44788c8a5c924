#include "core/http/KCFTransceiverManager.h"

#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/settings/TURL.h"
#include "core/shared/Secret.h"
#include "core/shared/XmlText.h"

namespace tessaly {

KCFTransceiverManager::KCFTransceiverManager(ICryptoImplementor* cipher, ICFSessionManager* settings)
    : FICryptoImplementor(cipher), FISessionmanager(settings) {}

THttpResponse KCFTransceiverManager::exchange(const TURL& url, THttpRequest request) {
    FHasError = false;
    FResultCode = 0;
    // Read anew each time, so a changed setting counts from the next exchange. Without a settings
    // manager the options stay empty and the route is direct.
    if (FISessionmanager) {
        FproxyOptions = FISessionmanager->GetProxyoptions();
        request.caFile = readSetting(FISessionmanager, SettingKey::CaFile);
    }
    request.url = url.absoluteURLPath();
    request.proxy = TProxyRoute::fromOptions(FproxyOptions, FICryptoImplementor);
    const THttpResponse response = performHttp(request, FOnProgres);
    wipeSecret(request.proxy.password);
    FContentTypeResponse = response.contentType;
    // An exchange that produced no status at all still ends, as a failure.
    FResultCode = response.resultCode == 0 ? 10054 : response.resultCode;
    // Anything but 200 is a failure, 204 and 302 included. FOnError runs before the caller gets
    // its answer.
    if (FResultCode != 200) {
        FHasError = true;
        if (FOnError) FOnError(FResultCode, response.message);
    }
    return response;
}

QByteArray KCFTransceiverManager::PostStream(const TURL& url, const QByteArray& source) {
    THttpRequest request;
    request.method = THttpRequest::Method::Post;
    request.body = source;
    // The stream goes as it is: no form content type added on the way.
    request.headers.append(QByteArrayLiteral("Content-Type:"));
    const THttpResponse response = exchange(url, request);
    return FResultCode == 200 ? response.body : "<ERROR>" + QByteArray::number(FResultCode) + "</ERROR>";
}

void KCFTransceiverManager::PostStreamXML(const TURL& url, QDomDocument& result, const QByteArray& source) {
    THttpRequest request;
    request.method = THttpRequest::Method::Post;
    request.body = source;
    // The stream goes as it is: no form content type added on the way.
    request.headers.append(QByteArrayLiteral("Content-Type:"));
    const THttpResponse response = exchange(url, request);
    result.clear();
    if (FResultCode == 200) {
        // FResultCode stays 200 here and FOnError is not called, so callers must check FHasError
        // too.
        if (!parseXml(response.body, result)) FHasError = true;
        return;
    }
    result.appendChild(result.createElement(QStringLiteral("ERROR")))
        .appendChild(result.createTextNode(QString::number(FResultCode)));
}

void KCFTransceiverManager::GetStream(const TURL& url, QByteArray& result, qint64 maxBytes) {
    THttpRequest request;
    request.maxResponseBytes = maxBytes;
    const THttpResponse response = exchange(url, request);
    result = FResultCode == 200 ? response.body : "<ERROR>" + QByteArray::number(FResultCode) + "</ERROR>";
}

}  // namespace tessaly
