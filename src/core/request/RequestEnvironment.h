#pragma once

#include "core/request/RequestDocuments.h"

namespace tessaly {

class ICFSessionManager;
class TCertificateAR;

// The environment of a request build on this workstation: the settings'
// country switches and sites, the operator's RA certificate, the program's
// version. The suppression lists are read from the workstation folder (the
// program's own folder unless pointed elsewhere).
TRequestEnvironment requestEnvironment(const QString& workstationFolder, ICFSessionManager& settings,
                                       const TCertificateAR& certificate, const QString& isoCountry,
                                       const QString& programFile);

}  // namespace tessaly
