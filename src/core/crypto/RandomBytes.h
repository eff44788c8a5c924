#pragma once

#include <QByteArray>

namespace tessaly {

// Bytes from the system's cryptographic generator: every salt, IV, key and
// random choice of the program comes from here.
QByteArray randomBytes(int count);
// A uniform integer in [low, high].
int randomInt(int low, int high);

}  // namespace tessaly
