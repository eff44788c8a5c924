#include "core/crypto/TextCipher.h"

#include "core/crypto/Digest.h"
#include "core/crypto/RandomBytes.h"
#include "core/crypto/Rc4.h"
#include "core/shared/Cp1252.h"

namespace tessaly {
namespace {

constexpr int kSaltLength = 8;

QByteArray keyFor(const QByteArray& salt, const QString& passPhrase) {
    return Digest::of(Digest::Algorithm::SHA1, salt + cp1252::fromUnicode(passPhrase));
}

}  // namespace

QString encriptBytes(const QByteArray& bytes, const QString& passPhrase) {
    if (bytes.isEmpty()) return {};
    const QByteArray salt = randomBytes(kSaltLength);
    Rc4 rc4(keyFor(salt, passPhrase));
    return QString::fromLatin1((salt + rc4.apply(bytes)).toBase64());
}

QByteArray decriptBytes(const QString& base64, const QString& passPhrase) {
    if (base64.isEmpty()) return {};
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() <= kSaltLength) return {};
    const QByteArray salt = decoded.decoded.left(kSaltLength);
    Rc4 rc4(keyFor(salt, passPhrase));
    return rc4.apply(QByteArrayView(decoded.decoded).sliced(kSaltLength));
}

QString encriptText(const QString& text, const QString& passPhrase) {
    return encriptBytes(cp1252::fromUnicode(text), passPhrase);
}

QString decriptText(const QString& base64, const QString& passPhrase) {
    return cp1252::toUnicode(decriptBytes(base64, passPhrase));
}

}  // namespace tessaly
