#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessaly {

// The cipher of the enciphered settings files (configuracion.xml,
// URLManager.xml, the subsidy XML):
//
//   offset 0, 8 bytes   salt (random)
//   offset 8, 16 bytes  IV (random)
//   offset 24           AES-128-OFB of the plain bytes, key = MD5(salt + pass phrase)
//
// The pass phrase enters as Windows-1252 bytes. A wrong pass phrase yields
// garbage, not an error; callers judge the plain text (usually as XML).
namespace filecipher {

inline constexpr int kSaltLength = 8;
inline constexpr int kIvLength = 16;
inline constexpr int kHeaderLength = kSaltLength + kIvLength;

QByteArray encipher(const QByteArray& plain, const QString& passPhrase);
// Empty optional when the data is too short to hold the header.
std::optional<QByteArray> decipher(const QByteArray& enciphered, const QString& passPhrase);

// The key the layout derives from a salt, exposed for interoperability tests
// and tools that drive `openssl enc` directly.
QByteArray deriveKey(const QByteArray& salt, const QString& passPhrase);

}  // namespace filecipher

// The file forms. Both replace the target atomically, owner-only.
bool encriptFile2(const QByteArray& plain, const QString& targetPath, const QString& passPhrase);
bool decriptFile2(const QString& sourcePath, const QString& targetPath, const QString& passPhrase);

// Reads and deciphers a whole file in memory.
std::optional<QByteArray> decipherFile(const QString& path, const QString& passPhrase);

}  // namespace tessaly
