#pragma once

#include <QString>

namespace tessaly {

// The text cipher: Base64 of 8 random salt bytes followed by the text's
// Windows-1252 bytes under RC4 with the key SHA-1(salt + pass phrase).
// An empty input or any failure gives an empty text.
QString encriptText(const QString& text, const QString& passPhrase);
QString decriptText(const QString& base64, const QString& passPhrase);
// The same cipher over bytes as they are (binary, NUL bytes kept).
QString encriptBytes(const QByteArray& bytes, const QString& passPhrase);
QByteArray decriptBytes(const QString& base64, const QString& passPhrase);

}  // namespace tessaly
