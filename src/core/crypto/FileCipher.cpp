/*
 * Enciphers and deciphers byte arrays and files with a key derived from a pass phrase and a salt.
 * Salt and IV travel in front of the body, so deciphering needs only the pass phrase: it splits
 * off the header, derives the same key again and runs the same stream operation. The file
 * functions add reading, writing and traces around the in-memory ones.
 */
#include "core/crypto/FileCipher.h"

#include "core/crypto/Digest.h"
#include "core/crypto/RandomBytes.h"
#include "core/shared/Cp1252.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace tessaly {
namespace filecipher {
namespace {

// OFB is a stream mode: the same keystream XOR enciphers and deciphers.
std::optional<QByteArray> aes128Ofb(const QByteArray& key, const QByteArray& iv, QByteArrayView data) {
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    // EVP takes bare pointers and reads 16 bytes from each, so key and IV must both be 16 bytes
    // long. The MD5 key and the IV length of the layout satisfy this.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ofb(), nullptr, k, v) != 1) return std::nullopt;
    // The spare block covers the room EVP may ask for. In this stream mode the output ends up as
    // long as the input, and the truncation below drops the unused, uninitialised rest.
    QByteArray out(data.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
    int written = 0;
    int tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_EncryptUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(data.data()),
                          int(data.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), o + written, &tail) != 1)
        return std::nullopt;
    out.truncate(written + tail);
    return out;
}

}  // namespace

QByteArray deriveKey(const QByteArray& salt, const QString& passPhrase) {
    // The salt goes before the pass phrase; swapping them would give another key and make existing
    // files unreadable.
    return Digest::of(Digest::Algorithm::MD5, salt + cp1252::fromUnicode(passPhrase));
}

QByteArray encipher(const QByteArray& plain, const QString& passPhrase) {
    // Salt and IV are drawn anew for each call, so the same plain text and pass phrase do not
    // repeat a keystream.
    const QByteArray salt = randomBytes(kSaltLength);
    const QByteArray iv = randomBytes(kIvLength);
    const auto body = aes128Ofb(deriveKey(salt, passPhrase), iv, plain);
    // An empty array can stand for failure because a success holds at least the 24 header bytes,
    // even for empty plain text.
    if (!body) return {};
    return salt + iv + *body;
}

std::optional<QByteArray> decipher(const QByteArray& enciphered, const QString& passPhrase) {
    // Exactly 24 bytes is accepted and deciphers to an empty array; 23 is refused, which also
    // keeps the slice below within range.
    if (enciphered.size() < kHeaderLength) return std::nullopt;
    const QByteArray salt = enciphered.left(kSaltLength);
    const QByteArray iv = enciphered.mid(kSaltLength, kIvLength);
    return aes128Ofb(deriveKey(salt, passPhrase), iv, QByteArrayView(enciphered).sliced(kHeaderLength));
}

}  // namespace filecipher

bool encriptFile2(const QByteArray& plain, const QString& targetPath, const QString& passPhrase) {
    const QByteArray enciphered = filecipher::encipher(plain, passPhrase);
    if (enciphered.isEmpty()) {
        trace(QStringLiteral("encriptFile2: cipher failed for %1").arg(targetPath));
        return false;
    }
    if (!writePrivateFile(targetPath, enciphered)) {
        trace(QStringLiteral("encriptFile2: cannot write %1").arg(targetPath));
        return false;
    }
    return true;
}

std::optional<QByteArray> decipherFile(const QString& path, const QString& passPhrase) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        trace(QStringLiteral("decipher: cannot read %1").arg(path));
        return std::nullopt;
    }
    return filecipher::decipher(file.readAll(), passPhrase);
}

bool decriptFile2(const QString& sourcePath, const QString& targetPath, const QString& passPhrase) {
    const auto plain = decipherFile(sourcePath, passPhrase);
    // The target is not touched when the source could not be read or was too short for a header.
    return plain && writePrivateFile(targetPath, *plain);
}

}  // namespace tessaly
