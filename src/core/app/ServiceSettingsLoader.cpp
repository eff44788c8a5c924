/*
 * Joins the workstation's files to URLManager: it first settles which sites apply, then loads the
 * service settings of a country with them.
 */
#include "core/app/ServiceSettingsLoader.h"

#include "core/config/URLManager.h"
#include "core/settings/KCFSessionManager.h"

#include <QFileInfo>

namespace tessaly {

TServiceSites workstationSites(const Workstation& workstation, const QString& passPhrase) {
    if (!QFileInfo::exists(workstation.configuracionXml())) return TServiceSites::defaults();
    const auto settings = workstation.openSettings(passPhrase);
    // The settings object stays owned here until sites() has returned, since WorkstationSettings
    // works on the bare pointer.
    return WorkstationSettings(settings.get()).sites();
}

bool loadServiceSettings(const Workstation& workstation, const QString& passPhrase, const QString& isoCountry,
                         IOperator& op, TServiceSettings& settings) {
    const URLManager manager(workstation.urlManagerXml(), passPhrase, workstationSites(workstation, passPhrase), op);
    return manager.LoadURLManager(isoCountry, settings);
}

}  // namespace tessaly
