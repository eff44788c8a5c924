#pragma once

#include "core/http/HttpExchange.h"

#include <QByteArray>
#include <QUrl>

#include <functional>

namespace tessaly {

// Fetches an image the documents show from the authority's image server;
// empty bytes when it cannot (the document then simply lacks the image).
using RemoteImageFetcher = std::function<QByteArray(const QUrl&)>;

// Fetches over https only, with the workstation's verified TLS and proxy
// (taken from EXCHANGE: CA file, proxy route), a short time limit and a size cap.
RemoteImageFetcher authorityImageFetcher(THttpRequest exchange);

}  // namespace tessaly
