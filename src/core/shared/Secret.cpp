/*
 * Wipes with OPENSSL_cleanse, since a plain memset on memory about to be released may be optimised
 * away.
 */
#include "core/shared/Secret.h"

#include <openssl/crypto.h>

namespace tessaly {

void wipeSecret(QString& secret) {
    // On a shared buffer data() would detach first, and the wipe would hit a fresh copy.
    if (secret.isDetached() && !secret.isEmpty()) OPENSSL_cleanse(secret.data(), size_t(secret.size()) * sizeof(QChar));
    secret.clear();
}

void wipeSecret(QByteArray& secret) {
    if (secret.isDetached() && !secret.isEmpty()) OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    secret.clear();
}

}  // namespace tessaly
