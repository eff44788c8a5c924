/*
 * Builds the settings of the dossier store from three sources: the workstation's folders, the
 * stored settings and the country code the caller passes.
 */
#include "core/app/StoreSettings.h"

#include "core/config/WorkstationSettings.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"

namespace tessaly {

TDMSettings storeSettingsFor(const Workstation& workstation, ICFSessionManager& settings, const QString& isoCountry) {
    const WorkstationSettings values(&settings);
    TDMSettings store;
    store.appDir = workstation.appDir();
    store.workstationFolder = workstation.folder();
    store.storePassword = values.storePassword();
    store.isoCountry = isoCountry;
    // The suffix brings its own slash, so a main address that ended with one would give a double
    // slash.
    store.documentsAddress = values.sites().main + QStringLiteral("/documentos");
    store.chkusb = readSetting(settings, SettingKey::UsbCharging);
    store.gestcobros2_0 = readSetting(settings, SettingKey::ChargingVersion2);
    return store;
}

}  // namespace tessaly
