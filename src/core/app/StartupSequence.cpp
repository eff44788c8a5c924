/*
 * Drives the program's start: pass phrase, configuration file, country, service settings, then the
 * auxiliary program. The steps share m_environment, each relying on what earlier ones put there.
 * When no country is stored, the country dialog works through CountryChoice, which calls back into
 * storeCountry and readStoredCountry. The first three steps can stop the start; the later ones
 * cannot.
 */
#include "core/app/StartupSequence.h"

#include "core/app/AuxiliaryExecutable.h"
#include "core/app/CountryChoice.h"
#include "core/app/ServiceSettingsLoader.h"
#include "core/app/StoredCountry.h"
#include "core/config/URLManager.h"
#include "core/config/WorkstationSettings.h"
#include "core/crypto/ExtendedProperties.h"
#include "core/crypto/FileCipher.h"
#include "core/crypto/XmlFileCipher.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/utilsxml.h"
#include "core/shared/IOperator.h"
#include "core/shared/Trace.h"
#include "core/shared/XmlText.h"

#include <QFileInfo>

namespace tessaly {
const QString StartupSequence::kSupportAddress = QStringLiteral("soporte@velorac.example");

StartupSequence::StartupSequence(Workstation workstation, IOperator& op, ICountryDialog& countryDialog,
                                 std::function<QString()> timeZone)
    : m_workstation(std::move(workstation)),
      m_operator(op),
      m_countryDialog(countryDialog),
      m_timeZone(std::move(timeZone)) {}

bool StartupSequence::run() {
    // The order matters: the pass phrase opens the configuration file, and the country is read
    // from that file. The first failure skips the rest.
    if (!loadPassPhrase() || !checkConfiguration() || !establishCountry()) return false;
    // The result is not used, so the start goes on even when the service settings could not be
    // loaded.
    loadServiceSettings();
    runAuxiliaryExecutable(m_workstation.auxiliaryExecutable(), m_workstation.folder(), m_operator);
    return true;
}

void StartupSequence::stopNotice(const QString& text) {
    m_operator.TFAviso({QStringLiteral("Error al iniciar Tessaly."), text, TAvisoButtons::Aceptar});
}

bool StartupSequence::loadPassPhrase() {
    const auto passPhrase = loadConfigPassPhrase(m_workstation.extendedProperties());
    if (!passPhrase) {
        stopNotice(QStringLiteral("\n\rError (7). Error en ficheros de configuración.\n\r\n\r"
                                  "Por favor, pongase en contacto con ") +
                   kSupportAddress);
        return false;
    }
    m_environment.PasswordsSistema.si_PassEncrip = *passPhrase;
    return true;
}

bool StartupSequence::checkConfiguration() {
    const QString path = m_workstation.configuracionXml();
    const QString& passPhrase = m_environment.PasswordsSistema.si_PassEncrip;
    // The file is enciphered only when the check fails; the start stops if that fails too.
    if (ComprobarEncrip(path, passPhrase) || EncriptarFichero(path, passPhrase)) return true;
    stopNotice(QStringLiteral("\n\rError (6). Error en  ficheros de configuración.\n\r\n\r"
                              "Por favor, pongase en contacto con ") +
               kSupportAddress);
    return false;
}

bool StartupSequence::establishCountry() {
    // Spain is set before anything is read, so a dialog that has to open starts on its row.
    m_environment.si_ISOCountry = QStringLiteral("es");
    m_environment.si_Country = tcEspana;
    if (readStoredCountry()) return true;
    // Lives only for this call, so the dialog must not keep a reference to it.
    CountryChoice choice(*this, m_operator, m_timeZone);
    return m_countryDialog.chooseCountry(choice);
}

bool StartupSequence::readStoredCountry() {
    const auto code = ReadStoredCountry(m_workstation.configuracionXml(), m_environment.PasswordsSistema.si_PassEncrip);
    // Returns before touching the environment, which keeps its previous country when no code can
    // be read.
    if (!code) return false;
    m_environment.si_ISOCountry = *code;
    m_environment.si_Country = countryOf(*code);
    return true;
}

bool StartupSequence::loadServiceSettings() {
    // The qualifier is needed: inside the class the plain name means this method, which hides the
    // free function. The country must already be in m_environment, as it selects the settings
    // loaded.
    const bool loaded = tessaly::loadServiceSettings(m_workstation, m_environment.PasswordsSistema.si_PassEncrip,
                                                     m_environment.si_ISOCountry, m_operator, m_environment.services);
    m_environment.PasswordsSistema.si_PassEncripEnvioDatos = m_environment.services.passEncripEnvioDatos;
    return loaded;
}

// Puts the country and its host into the configuration file and brings the environment into line.
// Failures are only traced, so the caller has to read the country back to learn the outcome.
void StartupSequence::storeCountry(const QString& code) {
    const QString path = m_workstation.configuracionXml();
    const QString& passPhrase = m_environment.PasswordsSistema.si_PassEncrip;
    // A new workstation has no settings file yet: start one, or the choice could never be kept.
    if (!QFileInfo::exists(path) && !encriptFile2(QByteArrayLiteral("<ROOT/>\r\n"), path, passPhrase)) {
        trace(QStringLiteral("storeCountry: cannot create %1").arg(path));
        return;
    }
    QDomDocument document;
    if (!DesencriptarXML(document, path, passPhrase)) {
        trace(QStringLiteral("storeCountry: %1 is not readable, the country is not stored").arg(path));
        return;
    }
    const QDomElement root = document.documentElement();
    // Both elements are obtained before either is changed, so a document without ROOT is left as
    // it was and the environment keeps its country.
    QDomElement country = utilsxml::searchOrCreate(root, kStoredCountryPath);
    QDomElement host = utilsxml::searchOrCreate(root, QStringLiteral("ROOT.sendid.host"));
    if (country.isNull() || host.isNull()) {
        trace(QStringLiteral("storeCountry: %1 has no ROOT element").arg(path));
        return;
    }
    const auto setText = [&document](QDomElement& element, const QString& text) {
        while (element.hasChildNodes()) element.removeChild(element.firstChild());
        element.appendChild(document.createTextNode(text));
    };
    setText(country, code);
    // Must precede loadServiceSettings, which reads the code from the environment; the host
    // written below comes from the settings it loads.
    m_environment.si_ISOCountry = code;
    m_environment.si_Country = countryOf(code);
    loadServiceSettings();
    const auto settings = m_workstation.openSettings(passPhrase);
    ActualizarServicePropJava(WorkstationSettings(settings.get()).servicePropertiesPath(),
                              m_environment.services.ConfigExtendedAndService);
    setText(host, m_environment.services.si_URL.Host);
    // The file is written once, after both texts are set, so country and host reach it together.
    // If this fails, the environment already holds the new country although the file does not.
    if (!encriptFile2(serializeXml(document), path, passPhrase))
        trace(QStringLiteral("storeCountry: cannot write %1").arg(path));
}

}  // namespace tessaly
