#pragma once

#include "core/config/ServiceSettings.h"
#include "core/token/RequestDevice.h"

#include <QString>

namespace tessaly {

enum TCountry { tcEcuador = 0, tcEspana, tcMexico, tcPeru, tcRDominicana, tcOtro };

struct TPasswordsSistema {
    // The configuration pass phrase of the enciphered settings files.
    QString si_PassEncrip;
    QString si_PassEncripSecure;
    QString si_PassEncripEnvioDatos;
};

// What the program knows once it has started: the country of operation, its
// pass phrases and the service settings of that country. Built by the start-up
// sequence and handed to whoever needs it.
struct TEnvironment {
    QString si_ISOCountry = QStringLiteral("es");
    TCountry si_Country = tcEspana;
    TPasswordsSistema PasswordsSistema;
    TServiceSettings services;
    TRequestDevice requestDevice;
};

// "ec", "mx", "pe" and "do" have their own index; "es" and anything else are Spain.
TCountry countryOf(const QString& isoCode);
// The five codes a stored country may hold.
bool isValidCountryCode(const QString& isoCode);

}  // namespace tessaly
