#pragma once

#include <QByteArray>

namespace tessaly {

// The program's key-less scrambler for single setting values (proxy and mail
// passwords). It works on Windows-1252 bytes over an alphabet of the printable
// ranges 32..126 and 160..255 plus a few special characters; anything else
// comes back as '?'.
class TEncriptacio {
public:
    static constexpr int TIPO_EURO = 1;
    static constexpr int TIPO_EURO_TAB_NL_CR = 2;

    explicit TEncriptacio(int tipo);

    QByteArray encrypt(const QByteArray& text) const;
    QByteArray decrypt(const QByteArray& text) const;

    int numChar() const { return NUM_CHAR; }
    int indexOf(unsigned char c) const;
    unsigned char charOf(int index) const;

private:
    QByteArray scramble(const QByteArray& text, int inc) const;
    QByteArray specials() const;

    int NUM_CHAR = 0;
    int LONG_CAR_ESP = 0;
    int tipo = 0;
};

}  // namespace tessaly
