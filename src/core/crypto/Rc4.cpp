/*
 * Builds a byte permutation from the key and XORs the keystream it yields over the data. The
 * position persists between calls, so data may be fed in pieces, but deciphering must start from a
 * fresh object with the same key.
 */
#include "core/crypto/Rc4.h"

#include <utility>

namespace tessaly {

Rc4::Rc4(QByteArrayView key) {
    for (int i = 0; i < 256; ++i) m_state[i] = std::uint8_t(i);
    // Leaving here keeps the identity permutation and avoids a modulo by zero in the key loop.
    if (key.isEmpty()) return;
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = std::uint8_t(j + m_state[i] + std::uint8_t(key[i % key.size()]));
        std::swap(m_state[i], m_state[j]);
    }
}

QByteArray Rc4::apply(QByteArrayView data) {
    QByteArray out(data.size(), Qt::Uninitialized);
    for (qsizetype n = 0; n < data.size(); ++n) {
        m_i = std::uint8_t(m_i + 1);
        m_j = std::uint8_t(m_j + m_state[m_i]);
        std::swap(m_state[m_i], m_state[m_j]);
        const std::uint8_t k = m_state[std::uint8_t(m_state[m_i] + m_state[m_j])];
        out[n] = char(std::uint8_t(data[n]) ^ k);
    }
    return out;
}

}  // namespace tessaly
