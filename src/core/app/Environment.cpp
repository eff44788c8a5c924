/*
 * Maps stored country codes to TCountry and tells which codes are valid; the comparison is case
 * sensitive.
 */
#include "core/app/Environment.h"

namespace tessaly {

TCountry countryOf(const QString& isoCode) {
    if (isoCode == QLatin1String("ec")) return tcEcuador;
    if (isoCode == QLatin1String("mx")) return tcMexico;
    if (isoCode == QLatin1String("pe")) return tcPeru;
    if (isoCode == QLatin1String("do")) return tcRDominicana;
    return tcEspana;
}

// Needed beside countryOf, which gives tcEspana both for "es" and for a code it does not know.
bool isValidCountryCode(const QString& isoCode) {
    static const QStringList valid = {QStringLiteral("es"), QStringLiteral("ec"), QStringLiteral("mx"),
                                      QStringLiteral("pe"), QStringLiteral("do")};
    return valid.contains(isoCode);
}

}  // namespace tessaly
