#include "core/token/PasswordPair.h"

namespace tessaly {

QString passwordPairProblem(const QString& first, const QString& second, int minimumLength) {
    if (first != second) return QStringLiteral("La contraseña introducida no coincide.");
    if (minimumLength > 0 && first.size() < minimumLength)
        return QStringLiteral("La contraseña debe ser de un mínimo de %1 caractéres").arg(minimumLength);
    return {};
}

}  // namespace tessaly
