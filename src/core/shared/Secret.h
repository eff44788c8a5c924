#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

// Overwrites a PIN, password or key held in memory, then empties it. Only a
// buffer this variable alone holds is overwritten; a shared one is only let go
// (its other holders wipe their own).
void wipeSecret(QString& secret);
void wipeSecret(QByteArray& secret);

}  // namespace tessaly
