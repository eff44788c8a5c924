/*
 * Computes hexadecimal digests of streams, files and texts, and form-encodes texts. Streams are
 * consumed in blocks from their current position, so memory use does not grow with their size and
 * the caller must position them beforehand. Texts are turned into Windows-1252 bytes first, so an
 * accented letter counts as one byte, not as its UTF-8 pair.
 */
#include "core/crypto/Hashes.h"

#include "core/crypto/Digest.h"
#include "core/shared/Cp1252.h"
#include "core/shared/Trace.h"

#include <QFile>

namespace tessaly {
namespace {

// Shared with the publisher of the hash lists; part of their format.
constexpr char kHashSalt[8] = {'\x54', '\x9e', '\x31', '\x07', '\xc4', '\x5a', '\xe2', '\x19'};
constexpr qint64 kBlockSize = 10240;

void addStream(Digest& digest, QIODevice& stream) {
    QByteArray block;
    while (!(block = stream.read(kBlockSize)).isEmpty()) digest.add(block);
}

Digest::Algorithm calcHashAlgorithm(int algorithm) {
    return algorithm == 0 ? Digest::Algorithm::MD5 : Digest::Algorithm::SHA1;
}

}  // namespace

QString generateHash(QIODevice& stream) {
    Digest digest(Digest::Algorithm::SHA512);
    // The salt must enter before the content, since the digest depends on order. The array has no
    // terminating zero, so sizeof gives exactly its 8 bytes.
    digest.add(QByteArrayView(kHashSalt, sizeof kHashSalt));
    addStream(digest, stream);
    return QString::fromLatin1(digest.result().toHex().toUpper());
}

QString generateHash(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        trace(QStringLiteral("generateHash: cannot read %1").arg(filePath));
        // Empty cannot be confused with a hash: even an empty file yields 128 digits, from the
        // salt alone.
        return {};
    }
    return generateHash(file);
}

QString CalcHash(QIODevice& stream, int algorithm) {
    Digest digest(calcHashAlgorithm(algorithm));
    addStream(digest, stream);
    return QString::fromLatin1(digest.result().toHex());
}

QString CalcHash2(const QString& text, int algorithm) {
    return QString::fromLatin1(Digest::of(calcHashAlgorithm(algorithm), cp1252::fromUnicode(text)).toHex());
}

// For example, "a 1é" becomes "a+%31%e9": the letter stays, the space turns into a plus, and the
// digit and the accented letter are escaped.
QString HTTP_Encode(const QString& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    QString out;
    for (char ch : cp1252::fromUnicode(text)) {
        // Without the unsigned conversion, bytes from 0x80 up could be negative and the shift
        // below would index before the digit table.
        const auto b = static_cast<unsigned char>(ch);
        const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '*' || b == '-' || b == '.' ||
                          b == '@' || b == '_';
        if (keep)
            out.append(QChar(b));
        else if (b == ' ')
            out.append(QLatin1Char('+'));
        else
            out.append(QLatin1Char('%')).append(QLatin1Char(kHex[b >> 4])).append(QLatin1Char(kHex[b & 15]));
    }
    return out;
}

}  // namespace tessaly
