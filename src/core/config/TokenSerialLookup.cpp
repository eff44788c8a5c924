/*
 * Asks the given token bridge for the serial number of the token at a mount path.
 */
#include "core/config/TokenSerialLookup.h"

#include "core/shared/Trace.h"

namespace tessaly {

QString GetUIDCorvex(const QString& drive, ITokenSerialLookup* tokens) {
    // A missing bridge is traced and gives an empty string, so callers may pass null.
    if (!tokens) {
        trace(QStringLiteral("GetUIDCorvex: no token bridge for %1").arg(drive));
        return {};
    }
    return tokens->serialOfTokenAt(drive);
}

}  // namespace tessaly
