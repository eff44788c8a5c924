#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>

namespace tessaly {

// RC4 keystream cipher. OpenSSL 3 keeps RC4 in its legacy provider only; the
// algorithm is a dozen lines, so the text cipher carries its own copy, checked
// against the published test vectors.
class Rc4 {
public:
    explicit Rc4(QByteArrayView key);
    // Enciphers or deciphers (the same operation), advancing the keystream.
    QByteArray apply(QByteArrayView data);

private:
    std::array<std::uint8_t, 256> m_state{};
    std::uint8_t m_i = 0;
    std::uint8_t m_j = 0;
};

}  // namespace tessaly
