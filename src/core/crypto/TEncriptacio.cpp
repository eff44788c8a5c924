#include "core/crypto/TEncriptacio.h"

#include "core/crypto/RandomBytes.h"
#include "core/crypto/TSecuence.h"

#include <algorithm>

namespace tessaly {
namespace {

constexpr int INI_INTERVAL_1 = 32;
constexpr int FI_INTERVAL_1 = 126;
constexpr int INI_INTERVAL_2 = 160;
constexpr int FI_INTERVAL_2 = 255;

// The scrambler's own constants. Scrambled values stored in settings files
// can only be read back with these same values: never change them.
//   CAR_ESP_1      the special character of type 1: the euro sign (0x80 in Windows-1252)
//   CAR_ESP_2      the four special characters of type 2: tab, euro sign, carriage return, line feed
//   MODUL          columns of the transposition
//   FIRST_XOR_CHAR the "previous character" before the first one
//   INT_XOR        mixed into the previous character's code
const QByteArray CAR_ESP_1 = QByteArray("\x80", 1);
const QByteArray CAR_ESP_2 = QByteArray("\t\x80\r\n", 4);
constexpr int MODUL = 7;
constexpr unsigned char FIRST_XOR_CHAR = 'T';
constexpr int INT_XOR = 0x2B;

QByteArray reversed(QByteArray text) {
    std::reverse(text.begin(), text.end());
    return text;
}

QByteArray transpose(const QByteArray& text) {
    const qsizetype full = (text.size() / MODUL) * MODUL;
    QByteArray out;
    out.reserve(text.size());
    for (int column = 0; column < MODUL; ++column)
        for (qsizetype p = column; p < full; p += MODUL) out.append(text[p]);
    out.append(text.mid(full));
    return out;
}

QByteArray transposeBack(const QByteArray& text) {
    const qsizetype rows = text.size() / MODUL;
    const qsizetype full = rows * MODUL;
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype row = 0; row < rows; ++row)
        for (qsizetype p = row; p < full; p += rows) out.append(text[p]);
    out.append(text.mid(full));
    return out;
}

QByteArray rotateLeft(const QByteArray& text, qsizetype n) {
    return text.mid(n) + text.left(n);
}
QByteArray rotateRight(const QByteArray& text, qsizetype n) {
    return text.right(n) + text.left(text.size() - n);
}

}  // namespace

TEncriptacio::TEncriptacio(int type) : tipo(type) {
    const int printable = (FI_INTERVAL_1 - INI_INTERVAL_1) + (FI_INTERVAL_2 - INI_INTERVAL_2);
    if (tipo == TIPO_EURO) {
        LONG_CAR_ESP = 1;
        NUM_CHAR = printable + 3;
    } else if (tipo == TIPO_EURO_TAB_NL_CR) {
        LONG_CAR_ESP = 4;
        NUM_CHAR = printable + 6;
    }
}

QByteArray TEncriptacio::specials() const {
    if (tipo == TIPO_EURO) return CAR_ESP_1;
    if (tipo == TIPO_EURO_TAB_NL_CR) return CAR_ESP_2;
    return {};
}

int TEncriptacio::indexOf(unsigned char c) const {
    const qsizetype special = specials().indexOf(char(c));
    if (special >= 0) return NUM_CHAR - LONG_CAR_ESP + int(special);
    if (c >= INI_INTERVAL_1 && c <= FI_INTERVAL_1) return c - INI_INTERVAL_1;
    if (c >= INI_INTERVAL_2) return c - 65;
    return '?' - INI_INTERVAL_1;
}

unsigned char TEncriptacio::charOf(int index) const {
    if (index >= 0 && index <= FI_INTERVAL_1 - INI_INTERVAL_1) return (unsigned char)(index + INI_INTERVAL_1);
    if (index >= 95 && index <= 190) return (unsigned char)(index + 65);
    const int special = index - (NUM_CHAR - LONG_CAR_ESP);
    if (special >= 0 && special < LONG_CAR_ESP) return (unsigned char)specials()[special];
    return '?';
}

QByteArray TEncriptacio::encrypt(const QByteArray& text) const {
    if (NUM_CHAR == 0) return {};
    // Settings readers trim blanks and control characters around a value, so
    // an output that starts or ends with one would not come back: another
    // increment is drawn. The increment travels in the output, so the
    // unscrambler needs no change.
    const auto isTrimmed = [](char c) { return (unsigned char)c <= 0x20; };
    QByteArray out;
    do out = scramble(text, randomInt(1, NUM_CHAR - 2));
    while (isTrimmed(out.front()) || isTrimmed(out.back()));
    return out;
}

QByteArray TEncriptacio::scramble(const QByteArray& text, int inc) const {
    TSecuence sequence(NUM_CHAR, TSecuence::FIB_NAT);
    unsigned char prev = FIRST_XOR_CHAR;
    QByteArray out;
    out.reserve(text.size() + 1);
    for (char ch : text) {
        const int x = (prev ^ INT_XOR) % NUM_CHAR;
        const int e = (indexOf((unsigned char)ch) + inc + sequence.next() + x) % NUM_CHAR;
        prev = charOf(e);
        out.append(char(prev));
    }
    out.append(char(charOf(inc)));
    return rotateLeft(transpose(reversed(out)), out.size() / 3);
}

QByteArray TEncriptacio::decrypt(const QByteArray& text) const {
    if (NUM_CHAR == 0 || text.isEmpty()) return {};
    const QByteArray plainOrder = reversed(transposeBack(rotateRight(text, text.size() / 3)));
    TSecuence sequence(NUM_CHAR, TSecuence::FIB_NAT);
    const int dec = indexOf((unsigned char)plainOrder.back());
    QByteArray out;
    out.reserve(plainOrder.size() - 1);
    for (qsizetype i = 0; i + 1 < plainOrder.size(); ++i) {
        const unsigned char prev = i == 0 ? FIRST_XOR_CHAR : (unsigned char)plainOrder[i - 1];
        const int x = (prev ^ INT_XOR) % NUM_CHAR;
        const int d = (indexOf((unsigned char)plainOrder[i]) - sequence.next() - dec - x + 3 * NUM_CHAR) % NUM_CHAR;
        out.append(char(charOf(d)));
    }
    return out;
}

}  // namespace tessaly
