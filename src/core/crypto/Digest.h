#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

struct evp_md_ctx_st;

namespace tessaly {

// Incremental message digest over OpenSSL's EVP interface.
class Digest {
public:
    enum class Algorithm { MD5, SHA1, SHA512 };

    explicit Digest(Algorithm algorithm);
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void add(QByteArrayView data);
    // The raw digest; the object cannot be used afterwards.
    QByteArray result();

    static QByteArray of(Algorithm algorithm, QByteArrayView data);

private:
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> m_context;
};

}  // namespace tessaly
