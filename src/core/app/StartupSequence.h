#pragma once

#include "core/app/CountryChoice.h"
#include "core/app/Environment.h"
#include "core/app/Workstation.h"

namespace tessaly {

class IOperator;

// The road from the program's start to its main window: the configuration
// pass phrase, the check of the enciphered settings file, the country of
// operation and the service settings. A false result from run() means the
// program must end without a main window.
class StartupSequence {
public:
    // Shown after "Por favor, pongase en contacto con " in messages 6 and 7.
    static const QString kSupportAddress;

    StartupSequence(Workstation workstation, IOperator& op, ICountryDialog& countryDialog,
                    std::function<QString()> timeZone = computerTimeZone);

    bool run();

    // Steps, public for the country dialog and for tests.
    bool loadPassPhrase();
    bool checkConfiguration();
    bool establishCountry();
    bool loadServiceSettings();
    // Reads others/country from configuracion.xml; a valid code becomes the
    // country of operation. Answers whether it was valid.
    bool readStoredCountry();
    // Stores a code as the country, reloads the service settings for it and
    // points sendid/host at the new registration address.
    void storeCountry(const QString& code);

    const Workstation& workstation() const { return m_workstation; }
    TEnvironment& environment() { return m_environment; }

private:
    void stopNotice(const QString& text);

    Workstation m_workstation;
    IOperator& m_operator;
    ICountryDialog& m_countryDialog;
    std::function<QString()> m_timeZone;
    TEnvironment m_environment;
};

}  // namespace tessaly
