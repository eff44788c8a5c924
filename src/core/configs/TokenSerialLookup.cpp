/*
 * Looks up the serial of the token at a given unit through the supplied bridge, tracing and
 * returning an empty string when there is none.
 */
#include "core/configs/TokenSerialLookup.h"

#include "core/shared/Trace.h"

namespace tessaly {

QString GetUIDCorvex(const QString& pStrUnidad, ITokenSerialLookup* tokens) {
    if (!tokens) {
        trace(QStringLiteral("GetUIDCorvex: no token bridge for %1").arg(pStrUnidad));
        return {};
    }
    return tokens->serialOfTokenAt(pStrUnidad);
}

}  // namespace tessaly
