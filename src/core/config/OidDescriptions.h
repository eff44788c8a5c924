#pragma once

#include <QString>

namespace tessaly {

// Description of an OID in Spanish, or in Catalan when the language is exactly
// "CAT". Empty for an OID that is not in the table.
QString getDescOID(const QString& oid, const QString& language = QString());
// The Spanish description with the accents of lower-case vowels removed.
QString getDescOIDCertificate(const QString& oid);

}  // namespace tessaly
