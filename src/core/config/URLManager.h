#pragma once

#include "core/config/ServiceSettings.h"
#include "core/config/WorkstationSettings.h"

#include <QDomElement>
#include <QString>
#include <QStringList>

namespace tessaly {

class IOperator;

// True exactly when the upper-cased text is "ON".
bool OnOffToBoolean(const QString& text);
// Whether the chain of child elements named by NAMES exists below ELEMENT.
bool ExisteNodo(const QDomElement& element, const QStringList& names);

// Loads the service settings of one country from the enciphered URLManager.xml.
class URLManager {
public:
    URLManager(QString filePath, QString passPhrase, TServiceSites sites, IOperator& op);

    // The built-in addresses.
    TURLAddresses URLManagerIni() const;
    // Position of the first country block whose "pais" equals the country
    // (without regard to case); -1 when none.
    static int LocateCountry(const QDomElement& root, const QString& isoCountry);
    // Fills SETTINGS for the country: defaults first, then what the file gives.
    // True when the country block was read at least up to its documents list.
    bool LoadURLManager(const QString& isoCountry, TServiceSettings& settings) const;

private:
    bool readCountryBlock(const QDomElement& block, TServiceSettings& settings) const;

    QString m_filePath;
    QString m_passPhrase;
    TServiceSites m_sites;
    IOperator& m_operator;
};

// Rewrites the four service properties in the signing side's
// Service.properties; nothing happens when the file is missing or the pkcs10
// value is blank, and the file is saved only when a line changed.
bool ActualizarServicePropJava(const QString& servicePropertiesPath, const TConfigExtendedAndService& properties);

}  // namespace tessaly
