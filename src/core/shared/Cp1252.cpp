/*
 * Converts between UTF-16 text and Windows-1252 bytes with one table, read by index when decoding
 * and searched when encoding. Both canEncode and fromUnicode ask byteOf, so text that canEncode
 * accepts is written without a substitute.
 */
#include "core/shared/Cp1252.h"

#include <array>

namespace tessaly::cp1252 {
namespace {

// Code points of bytes 0x80 to 0x9F; the other bytes equal their Latin-1 code point.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns the byte for a UTF-16 unit, or -1 when there is none. The euro sign 0x20AC stands at
// index 0 and gives 0x80; U+0080 is not in the table and gives -1.
int byteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c) return int(0x80 + i);
    return -1;
}

}  // namespace

QByteArray fromUnicode(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = byteOf(c.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString toUnicode(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Where char is signed, byte 0x80 would be negative without this cast and miss the table.
        const auto b = static_cast<unsigned char>(ch);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kHighControls[b - 0x80]) : QChar(b));
    }
    return out;
}

bool canEncode(QStringView text) {
    for (QChar c : text)
        if (byteOf(c.unicode()) < 0) return false;
    return true;
}

}  // namespace tessaly::cp1252
