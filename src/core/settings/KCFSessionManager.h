#pragma once

#include "core/settings/ICFSessionManager.h"
#include "core/settings/KCFSession.h"
#include "core/settings/SettingKeys.h"

#include <memory>

namespace tessaly {

// Routes every settings operation to its one back end, chosen once. The XML
// back end enciphers its file with the pass phrase given here.
class KCFSessionManager : public ICFSessionManager {
public:
    explicit KCFSessionManager(QString xmlPassPhrase = QString());
    ~KCFSessionManager() override;

    // Only while no back end exists: creates the back end of that kind. The
    // registry back end does not exist on this platform; asking for it leaves
    // the manager without a back end.
    void SetKind(TKindSessionManager kind);
    TKindSessionManager kind() const { return FKind; }

    void SetRegistry(bool useRegistry) override;
    void SetBase(const QString& base) override;
    void SetBaseProduct(const QString& product) override;
    QString GetSessionValue(const QString& section, const QString& key, const QString& defaultValue) override;
    void SetSessionValue(const QString& section, const QString& key, const QString& value) override;
    QString GetSessionValuebyId(const QString& key) override;
    void SetSessionValuebyId(const QString& key, const QString& value) override;
    QString GetUser() override { return GetSessionValuebyId(QStringLiteral("userid")); }
    void SetUser(const QString& value) override { SetSessionValuebyId(QStringLiteral("userid"), value); }
    QString GetCobrander() override { return GetSessionValuebyId(QStringLiteral("cobrid")); }
    void SetCobrander(const QString& value) override { SetSessionValuebyId(QStringLiteral("cobrid"), value); }
    QString GetProduct() override { return GetSessionValuebyId(QStringLiteral("productid")); }
    void SetProduct(const QString& value) override { SetSessionValuebyId(QStringLiteral("productid"), value); }
    QString GetService() override { return GetSessionValuebyId(QStringLiteral("serviceid")); }
    void SetService(const QString& value) override { SetSessionValuebyId(QStringLiteral("serviceid"), value); }
    QString GetCurrentURL() override { return GetSessionValuebyId(QStringLiteral("currenturl")); }
    void SetCurrentUrl(const QString& value) override { SetSessionValuebyId(QStringLiteral("currenturl"), value); }
    QString GetPort() override { return GetSessionValuebyId(QStringLiteral("port")); }
    void SetPort(const QString& value) override { SetSessionValuebyId(QStringLiteral("port"), value); }
    QStringList GetUrlList() override { return GetvaluesFromSection(QString(), QStringLiteral("url")); }
    void SetURlList(const QStringList& list) override { SetvaluesToSection(QString(), QStringLiteral("url"), list); }
    QStringList GetProxyoptions() override;
    void SetProxyoptions(const QStringList& options) override;
    QStringList GetvaluesFromSection(const QString& section, const QString& pattern) override;
    void SetvaluesToSection(const QString& section, const QString& pattern, const QStringList& values) override;
    QString GetDefaultProductSubsection() override;
    QString GetBaseproduct() override;
    QString GetBase() override;
    void EraseProductSection(const QString& section) override;
    bool ProductSectionExists(const QString& section) override;
    QString GetApplicationPath() override { return FApplicationPath; }
    void SetApplicationPath(const QString& path) override { FApplicationPath = path; }
    void SetPassword(const QString& value) override { SetSessionValuebyId(QStringLiteral("passwd"), value); }
    QString GetPassword() override { return GetSessionValuebyId(QStringLiteral("passwd")); }

    // SetSessionValue that tells why a value was not stored (XML back end).
    bool storeSessionValue(const QString& section, const QString& key, const QString& value, QString* error = nullptr);
    // Every value of WRITES, or none: with one rewrite of the settings file.
    bool storeSessionValues(const QList<TSettingWrite>& writes, QString* error = nullptr);
    // Whether the back end's file can be read (only the XML back end can fail).
    bool isReadable();

    // The seven proxy keys, in the order of GetProxyoptions.
    static const QStringList& proxyKeys();

private:
    QString m_xmlPassPhrase;
    QString FApplicationPath;
    bool FUseRegistry = false;
    std::unique_ptr<KCFSession> CFSession;
    TKindSessionManager FKind = ksmIni;
};

}  // namespace tessaly
