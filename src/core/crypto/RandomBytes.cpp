/*
 * Draws byte arrays and ranged integers from Qt's system generator, which needs no seeding.
 */
#include "core/crypto/RandomBytes.h"

#include <QRandomGenerator>

namespace tessaly {

QByteArray randomBytes(int count) {
    QByteArray out(count, Qt::Uninitialized);
    auto* generator = QRandomGenerator::system();
    for (int i = 0; i < count; ++i) out[i] = char(generator->bounded(256));
    return out;
}

int randomInt(int low, int high) {
    // The upper bound of bounded is exclusive, hence the +1; high must stay below the largest int.
    return QRandomGenerator::system()->bounded(low, high + 1);
}

}  // namespace tessaly
