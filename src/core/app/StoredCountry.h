#pragma once

#include <QString>

#include <optional>

namespace tessaly {

// Where configuracion.xml keeps the country of operation.
inline const QString kStoredCountryPath = QStringLiteral("ROOT.others.country");

// The stored country when it is one of the five valid codes; empty when the
// file is missing or unreadable, the element is absent or holds anything else.
std::optional<QString> ReadStoredCountry(const QString& configuracionXml, const QString& passPhrase);

}  // namespace tessaly
