#pragma once

#include <QString>

namespace tessaly {

class ICFSessionManager;

// The authority's sites (scheme and host, no trailing slash) whose paths the
// program fixes; the host names belong to each installation.
struct TServiceSites {
    QString update;
    QString support;
    QString database;
    QString billing;
    QString main;
    QString webservices;
    QString authority;

    static TServiceSites defaults();
};

// Values of configuracion.xml that the program leaves to the installation, each
// with the built-in default used when the setting is absent (or when there is
// no settings store yet).
class WorkstationSettings {
public:
    explicit WorkstationSettings(ICFSessionManager* settings) : m_settings(settings) {}

    TServiceSites sites() const;
    // Network time server of GetFechaROA.
    QString timeServer() const;
    // Password of the dossier store.
    QString storePassword() const;
    // PasswordsSistema.si_PassEncripSecure.
    QString passEncripSecure() const;
    // Key identifier (hexadecimal) of the authority's retired intermediate certificate.
    QString retiredIntermediateKeyId() const;
    // Where the signing side keeps its Service.properties; empty: not written.
    QString servicePropertiesPath() const;

private:
    ICFSessionManager* m_settings;
};

}  // namespace tessaly
