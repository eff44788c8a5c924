#include "core/app/WindowSwitches.h"

#include "core/crypto/ICryptoImplementor.h"
#include "core/issuing/DocumentUpload.h"
#include "core/settings/ICFSessionManager.h"

namespace tessaly {
namespace {

const QString kState = QStringLiteral("Estado");

}  // namespace

const QList<TFeatureSwitch>& featureSwitches() {
    static const QList<TFeatureSwitch> switches = {
        {QStringLiteral("Inmediato"), kState, QStringLiteral("Off")},
        {QStringLiteral("ASPEI"), kState, QStringLiteral("Off")},
        {QStringLiteral("DescargarDocumentos"), kState, QStringLiteral("On")},
        {QStringLiteral("TipoOrgano"), kState, QStringLiteral("Off")},
        {QStringLiteral("FiltrarAR"), kState, QStringLiteral("Off")},
        {QStringLiteral("CertificadosPrueba"), kState, QStringLiteral("Off")},
        {QStringLiteral("CertificadosVersion2"), kState, QStringLiteral("On")},
        {QStringLiteral("IdiomaComunicacion"), QStringLiteral("Idioma"), QStringLiteral("ESP")},
    };
    return switches;
}

void writeFeatureSwitchDefaults(ICFSessionManager& settings) {
    for (const TFeatureSwitch& entry : featureSwitches())
        settings.SetSessionValue(entry.section, entry.key,
                                 settings.GetSessionValue(entry.section, entry.key, entry.defaultValue));
}

bool switchOn(ICFSessionManager& settings, const QString& section) {
    QString fallback = QStringLiteral("Off");
    for (const TFeatureSwitch& entry : featureSwitches())
        if (entry.section == section) fallback = entry.defaultValue;
    return settings.GetSessionValue(section, kState, fallback) == QLatin1String("On");
}

bool storedOffline(ICFSessionManager& settings) {
    return settings.GetSessionValue(QString(), QStringLiteral("WithoutConexion"), QStringLiteral("0")) ==
           QLatin1String("1");
}

void storeOffline(ICFSessionManager& settings, bool offline) {
    settings.SetSessionValue(QString(), QStringLiteral("WithoutConexion"),
                             offline ? QStringLiteral("1") : QStringLiteral("0"));
}

TBridgeProxy cryptoPlatformProxy(ICFSessionManager& settings, ICryptoImplementor& cipher) {
    const auto root = [&settings](const char* key, const char* fallback = "") {
        return settings.GetSessionValue(QString(), QLatin1String(key), QLatin1String(fallback));
    };
    if (root("chkConfigIE", "0") == QLatin1String("1")) return systemHttpProxy();
    TBridgeProxy proxy;
    if (root("proxy_host").isEmpty()) return proxy;
    proxy.httpHost = root("proxy_host");
    proxy.httpPort = root("proxy_port", "8080");
    if (root("proxy_auten") == QLatin1String("1")) {
        proxy.user = root("proxy_user");
        proxy.password = cipher.DeCryptString(root("proxy_password"));
    }
    return proxy;
}

}  // namespace tessaly
