/*
 * Wraps an OpenSSL digest context: construction selects the algorithm, bytes are then added in
 * order, and taking the result ends the computation. The static one-shot form runs those steps on
 * a local object.
 */
#include "core/crypto/Digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace tessaly {
namespace {

const EVP_MD* mdOf(Digest::Algorithm algorithm) {
    switch (algorithm) {
        case Digest::Algorithm::MD5:
            return EVP_md5();
        case Digest::Algorithm::SHA1:
            return EVP_sha1();
        case Digest::Algorithm::SHA512:
            return EVP_sha512();
    }
    return nullptr;
}

}  // namespace

Digest::Digest(Algorithm algorithm) : m_context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    // The null test comes first, so a failed allocation never reaches the init call; a constructed
    // object holds an initialised context.
    if (!m_context || EVP_DigestInit_ex(m_context.get(), mdOf(algorithm), nullptr) != 1)
        throw std::runtime_error("digest unavailable");
}

Digest::~Digest() = default;

void Digest::add(QByteArrayView data) {
    EVP_DigestUpdate(m_context.get(), data.data(), size_t(data.size()));
}

QByteArray Digest::result() {
    // Sized for the largest EVP digest, then cut to the real length: 16 bytes for MD5, 20 for
    // SHA-1, 64 for SHA-512.
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context.get(), reinterpret_cast<unsigned char*>(out.data()), &length);
    out.truncate(int(length));
    return out;
}

QByteArray Digest::of(Algorithm algorithm, QByteArrayView data) {
    Digest digest(algorithm);
    digest.add(data);
    return digest.result();
}

}  // namespace tessaly
