/*
 * Reads the installation's settings one by one through readSetting, passing on the store pointer
 * and the key of the wanted value. Nothing is cached, so each call reads again.
 */
#include "core/config/WorkstationSettings.h"

#include "core/settings/SettingKeys.h"

namespace tessaly {

// Uses a null store, which stands for "no settings yet", so each site comes out as its built-in
// default.
TServiceSites TServiceSites::defaults() {
    return WorkstationSettings(nullptr).sites();
}

// The values are matched to the members by position; their order must follow the declaration of
// TServiceSites.
TServiceSites WorkstationSettings::sites() const {
    return {readSetting(m_settings, SettingKey::SiteUpdate),   readSetting(m_settings, SettingKey::SiteSupport),
            readSetting(m_settings, SettingKey::SiteDatabase), readSetting(m_settings, SettingKey::SiteBilling),
            readSetting(m_settings, SettingKey::SiteMain),     readSetting(m_settings, SettingKey::SiteWebservices),
            readSetting(m_settings, SettingKey::SiteAuthority)};
}

QString WorkstationSettings::timeServer() const {
    return readSetting(m_settings, SettingKey::TimeServer);
}

QString WorkstationSettings::storePassword() const {
    return readSetting(m_settings, SettingKey::StorePassword);
}

QString WorkstationSettings::passEncripSecure() const {
    return readSetting(m_settings, SettingKey::PassEncripSecure);
}

QString WorkstationSettings::retiredIntermediateKeyId() const {
    return readSetting(m_settings, SettingKey::RetiredIntermediateKeyId);
}

QString WorkstationSettings::servicePropertiesPath() const {
    return readSetting(m_settings, SettingKey::ServiceProperties);
}

}  // namespace tessaly
