/*
 * Turns stored settings into what the main window needs: switches filled in at start, the off-line
 * flag and the proxy for the token library. The flags are texts, and a value other than "1" counts
 * as off.
 */
#include "core/app/WindowSwitches.h"

#include "core/crypto/ICryptoImplementor.h"
#include "core/issuing/DocumentUpload.h"
#include "core/settings/SettingKeys.h"

namespace tessaly {
void writeFeatureSwitchDefaults(ICFSessionManager& settings) {
    // Writing back what was read leaves a stored value as it is and fixes a missing one at its
    // default.
    for (const TSettingDefinition& definition : settingDefinitions())
        if (definition.writtenAtStart) writeSetting(settings, definition.id, readSetting(settings, definition.id));
}

bool storedOffline(ICFSessionManager& settings) {
    return readSetting(settings, SettingKey::WithoutConexion) == QLatin1String("1");
}

void storeOffline(ICFSessionManager& settings, bool offline) {
    writeSetting(settings, SettingKey::WithoutConexion, offline ? QStringLiteral("1") : QStringLiteral("0"));
}

TBridgeProxy cryptoPlatformProxy(ICFSessionManager& settings, ICryptoImplementor& cipher) {
    const auto value = [&settings](SettingKey id) { return readSetting(settings, id); };
    if (value(SettingKey::ProxyFromSystem) == QLatin1String("1")) return systemHttpProxy();
    TBridgeProxy proxy;
    // The port has a default, so the host alone decides whether a proxy is set.
    if (value(SettingKey::ProxyHost).isEmpty()) return proxy;
    proxy.httpHost = value(SettingKey::ProxyHost);
    proxy.httpPort = value(SettingKey::ProxyPort);
    // Without authentication the stored user and password are left out and nothing is deciphered.
    if (value(SettingKey::ProxyAuthentication) == QLatin1String("1")) {
        proxy.user = value(SettingKey::ProxyUser);
        proxy.password = cipher.DeCryptString(value(SettingKey::ProxyPassword));
    }
    return proxy;
}

}  // namespace tessaly
