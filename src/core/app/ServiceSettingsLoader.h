#pragma once

#include "core/app/Workstation.h"
#include "core/config/ServiceSettings.h"
#include "core/config/WorkstationSettings.h"

namespace tessaly {

class IOperator;

// The authority's sites as this workstation's settings name them (the
// built-in ones while there is no settings file).
TServiceSites workstationSites(const Workstation& workstation, const QString& passPhrase);

// Loads URLManager.xml of the workstation for a country.
bool loadServiceSettings(const Workstation& workstation, const QString& passPhrase, const QString& isoCountry,
                         IOperator& op, TServiceSettings& settings);

}  // namespace tessaly
