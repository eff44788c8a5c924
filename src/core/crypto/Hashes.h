#pragma once

#include <QIODevice>
#include <QString>

namespace tessaly {

// SHA-512 over the publisher's 8-byte salt followed by the content, as 128
// upper-case hexadecimal digits: the form of the published hash lists.
// Empty when the file cannot be read.
QString generateHash(const QString& filePath);
QString generateHash(QIODevice& stream);

// MD5 (algorithm 0) or SHA-1 (any other value) as lower-case hexadecimal.
QString CalcHash(QIODevice& stream, int algorithm);
// The same over a text's Windows-1252 bytes.
QString CalcHash2(const QString& text, int algorithm);

// Form encoding of a text's Windows-1252 bytes: * - . @ _ and ASCII letters
// stay, a space becomes '+', every other byte (digits too) becomes %xx.
QString HTTP_Encode(const QString& text);

}  // namespace tessaly
