/*
 * Reads the PKCS#11 module and the two "name=value" lists from the settings, dropping malformed
 * entries without a message; without settings only the module is filled.
 */
#include "core/token/TokenBridgeSettings.h"

#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"

namespace tessaly {

TokenBridgeSettings TokenBridgeSettings::read(ICFSessionManager* settings) {
    TokenBridgeSettings out;
    out.module = readSetting(settings, SettingKey::TokenModule);
    if (!settings) return out;
    const QString section = settingDefinition(SettingKey::TokenModule).section;
    for (const QString& entry : settings->GetvaluesFromSection(section, QStringLiteral("kind"))) {
        // The last equals sign splits here, so "A=B=3" gives model "A=B" and kind 3.
        const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
        bool ok = false;
        const int kind = entry.mid(equals + 1).trimmed().toInt(&ok);
        if (equals > 0 && ok) out.kinds.insert(entry.left(equals).trimmed(), kind);
    }
    for (const QString& entry : settings->GetvaluesFromSection(section, QStringLiteral("mount"))) {
        // The first equals sign splits here, so "12=/m/a=b" keeps the path "/m/a=b" whole.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0) out.mounts.insert(entry.left(equals).trimmed(), entry.mid(equals + 1).trimmed());
    }
    return out;
}

}  // namespace tessaly
