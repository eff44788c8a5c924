#pragma once

#include <QString>

namespace tessaly {

// The data an installed program ships (URLManager.xml, the workstation's
// files): PREFIX/share/tessaly beside PREFIX/bin of EXECUTABLEPATH.
QString shippedDataFolder(const QString& executablePath);

// The operator's own workstation of an installed program:
// $XDG_DATA_HOME/tessaly (~/.local/share/tessaly), made owner-only on first
// use with its own random pass phrase in extended.properties, the shipped
// workstation files and the shipped service settings enciphered with that
// phrase. An existing workstation is left as it is. Empty when it cannot be made.
QString preparedUserWorkstation(const QString& executablePath);

}  // namespace tessaly
