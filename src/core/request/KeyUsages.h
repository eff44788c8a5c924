#pragma once

#include "core/store/CertificatePolicies.h"

#include <QString>
#include <QStringList>

namespace tessaly {

class RequestRow;
class XmlNode;

// InsertarKeyUsages: a keyusages item tagged TYPECERT with the key usages the
// type's row (TIPOCERT) lists for USAGE (and, for EP, LEVEL), even when none.
void InsertarKeyUsages(const RequestRow& tipocert, const QString& code, TTipoUsoCertificado usage,
                       const QString& typecert, TTipoEp level, const QString& isoCountry, XmlNode& applicant);
// InsertarExtendedKeyUsages: the same for the extended key usages.
void InsertarExtendedKeyUsages(const RequestRow& tipocert, TTipoUsoCertificado usage, const QString& typecert,
                               const QString& isoCountry, XmlNode& applicant);

}  // namespace tessaly
