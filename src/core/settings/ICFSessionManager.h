/*
 * Sets the contract for reading and writing settings, apart from how a back end stores them.
 * SetRegistry comes first, as it picks the back end; SetBase and SetBaseProduct then tell it where
 * its store is, and values can be used after that. KCFSessionManager implements it.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

// SetRegistry chooses between the first two; ksmXML is reached through KCFSessionManager::SetKind.
enum TKindSessionManager { ksmRegistry = 0, ksmIni = 1, ksmXML = 2 };

// The workstation's settings: named text values grouped in sections. An empty
// section means the back end's default section. Without a back end every
// operation does nothing and answers an empty value.
class ICFSessionManager {
public:
    virtual ~ICFSessionManager() = default;

    virtual void SetRegistry(bool useRegistry) = 0;
    virtual void SetBase(const QString& base) = 0;
    virtual void SetBaseProduct(const QString& product) = 0;
    // The default is for the back end to apply; in KCFSessionManager, having no back end gives an
    // empty text instead.
    virtual QString GetSessionValue(const QString& section, const QString& key, const QString& defaultValue) = 0;
    virtual void SetSessionValue(const QString& section, const QString& key, const QString& value) = 0;
    // Reads from the default section with an empty default, so a missing key and an empty value
    // look the same.
    virtual QString GetSessionValuebyId(const QString& key) = 0;
    virtual void SetSessionValuebyId(const QString& key, const QString& value) = 0;
    virtual QString GetUser() = 0;
    virtual void SetUser(const QString& value) = 0;
    virtual QString GetCobrander() = 0;
    virtual void SetCobrander(const QString& value) = 0;
    virtual QString GetProduct() = 0;
    virtual void SetProduct(const QString& value) = 0;
    virtual QString GetService() = 0;
    virtual void SetService(const QString& value) = 0;
    virtual QString GetCurrentURL() = 0;
    virtual void SetCurrentUrl(const QString& value) = 0;
    virtual QString GetPort() = 0;
    virtual void SetPort(const QString& value) = 0;
    virtual QStringList GetUrlList() = 0;
    virtual void SetURlList(const QStringList& list) = 0;
    // Values are matched to keys by position, in the order of KCFSessionManager::proxyKeys.
    virtual QStringList GetProxyoptions() = 0;
    virtual void SetProxyoptions(const QStringList& options) = 0;
    virtual QStringList GetvaluesFromSection(const QString& section, const QString& pattern) = 0;
    virtual void SetvaluesToSection(const QString& section, const QString& pattern, const QStringList& values) = 0;
    virtual QString GetDefaultProductSubsection() = 0;
    virtual QString GetBaseproduct() = 0;
    virtual QString GetBase() = 0;
    virtual void EraseProductSection(const QString& section) = 0;
    virtual bool ProductSectionExists(const QString& section) = 0;
    virtual QString GetApplicationPath() = 0;
    virtual void SetApplicationPath(const QString& path) = 0;
    virtual void SetPassword(const QString& value) = 0;
    virtual QString GetPassword() = 0;
};

}  // namespace tessaly
