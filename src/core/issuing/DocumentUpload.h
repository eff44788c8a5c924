#pragma once

#include "core/token/Pkcs11TokenBridge.h"

namespace tessaly {

class ICFSessionManager;

// The network side of the bridge's uploadPdf: the file's bytes POSTed as
// application/pdf to the authority's upload address (https only: the
// document is personal data) with the key and the locator in the query.
// Answers the authority's text, or "Error: " and why.
Pkcs11TokenBridge::DocumentUpload httpsDocumentUpload(ICFSessionManager& settings);

// The system's HTTPS proxy (https_proxy, then http_proxy), host and port only;
// none when the environment names no proxy.
TBridgeProxy systemHttpProxy();

}  // namespace tessaly
