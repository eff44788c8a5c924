#pragma once

#include <QString>

namespace tessaly {

// Values the dossier views derive from stored fields.

// "Completado" when the trimmed state begins with "0" and the authority
// charges the request; "Pendiente" otherwise.
QString EstadoCalc(const QString& estadoExpediente, bool chkCbrScert);
// The state STATE names in any case, as EstadoCalc writes it; empty when it names none.
QString EstadoNamed(const QString& state);
// The request locator: trimmed code, "-", trimmed authority number.
QString CarpetaCalc(const QString& codigo, const QString& ar);
// Key length and algorithm as the dossier list shows them ("2048 SHA256  RSAEncr"),
// or "¿¡!?" when the dossier has no key data row.
QString KKeyLength(bool hasKeyRow, const QString& keyLength, const QString& algorithm);
// The same data in the state reports ("2048 SHA256 RSAEncryption").
QString TipoCifrado(const QString& keyLength, const QString& algorithm);

}  // namespace tessaly
