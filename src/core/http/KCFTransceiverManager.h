#pragma once

#include "core/http/HttpExchange.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <functional>

namespace tessaly {

class ICFSessionManager;
class ICryptoImplementor;
class TURL;

// One HTTP(S) exchange with one of the authority's servers: a POST whose
// answer is an XML document, or a GET whose answer is kept as bytes. The
// workstation's proxy comes from the settings store at every exchange; a
// failed exchange leaves an <ERROR> answer so the caller always has something
// to read.
class KCFTransceiverManager {
public:
    using ProgressEvent = std::function<void(int direction, qint64 position, qint64 maximum)>;
    using ErrorEvent = std::function<void(int code, const QString& message)>;

    KCFTransceiverManager(ICryptoImplementor* cipher, ICFSessionManager* settings);

    ProgressEvent FOnProgres;
    ErrorEvent FOnError;

    // POSTs SOURCE; on 200 RESULT holds the parsed answer. An answer of 200
    // that is not XML leaves RESULT empty and FResultCode 200 with FHasError set.
    void PostStreamXML(const TURL& url, QDomDocument& result, const QByteArray& source);
    // GETs the URL into RESULT; an answer over MAXBYTES fails as a transport error.
    void GetStream(const TURL& url, QByteArray& result, qint64 maxBytes = THttpRequest{}.maxResponseBytes);
    // POSTs SOURCE as it is (no form content type); the answer's bytes on 200,
    // else "<ERROR>code</ERROR>", as PostStreamXML would have built it.
    QByteArray PostStream(const TURL& url, const QByteArray& source);

    int FResultCode = 0;
    bool FHasError = false;
    QString FContentTypeResponse;

private:
    THttpResponse exchange(const TURL& url, THttpRequest request);

    ICryptoImplementor* FICryptoImplementor;
    ICFSessionManager* FISessionmanager;
    QStringList FproxyOptions;
};

}  // namespace tessaly
