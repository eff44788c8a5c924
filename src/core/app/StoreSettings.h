#pragma once

#include "core/app/Workstation.h"
#include "core/store/TDM.h"

namespace tessaly {

class ICFSessionManager;

// The dossier store of a workstation as its settings describe it.
TDMSettings storeSettingsFor(const Workstation& workstation, ICFSessionManager& settings, const QString& isoCountry);

}  // namespace tessaly
