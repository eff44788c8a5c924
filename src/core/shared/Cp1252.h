#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly::cp1252 {

// The program's single-byte repertoire is Windows-1252: the store, the
// settings, the mails and the authority all speak it. Every algorithm that is
// defined on single-byte text converts through these two functions.

// Characters outside Windows-1252 become '?'.
QByteArray fromUnicode(QStringView text);
// The five bytes Windows-1252 leaves undefined map to the C1 control of the
// same value, so decoding never loses a byte.
QString toUnicode(QByteArrayView bytes);
bool canEncode(QStringView text);

}  // namespace tessaly::cp1252
