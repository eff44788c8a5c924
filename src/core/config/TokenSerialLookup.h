#pragma once

#include <QString>

namespace tessaly {

// Answers the serial number of the token mounted at a path. The token bridge
// implements it; until one is connected nothing is found.
class ITokenSerialLookup {
public:
    virtual ~ITokenSerialLookup() = default;
    virtual QString serialOfTokenAt(const QString& mountPath) = 0;
};

// The serial number of the companion-application token mounted at PSTRUNIDAD
// (a mount path stands for the drive letter), or empty.
QString GetUIDCorvex(const QString& drive, ITokenSerialLookup* tokens);

}  // namespace tessaly
