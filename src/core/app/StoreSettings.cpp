#include "core/app/StoreSettings.h"

#include "core/config/WorkstationSettings.h"
#include "core/settings/ICFSessionManager.h"

namespace tessaly {

TDMSettings storeSettingsFor(const Workstation& workstation, ICFSessionManager& settings, const QString& isoCountry) {
    const WorkstationSettings values(&settings);
    TDMSettings store;
    store.appDir = workstation.appDir();
    store.workstationFolder = workstation.folder();
    store.storePassword = values.storePassword();
    store.isoCountry = isoCountry;
    store.documentsAddress = values.sites().main + QStringLiteral("/documentos");
    store.chkusb =
        settings.GetSessionValue(QStringLiteral("facturacion"), QStringLiteral("chkusb"), QStringLiteral("1"));
    store.gestcobros2_0 =
        settings.GetSessionValue(QStringLiteral("facturacion"), QStringLiteral("gestcobros2_0"), QStringLiteral("1"));
    return store;
}

}  // namespace tessaly
