#pragma once

#include <QtGlobal>

namespace tessaly {

// POSITION of MAXIMUM in hundredths, so that work of any size fits a bar's
// int range; 0 while the whole is not known.
inline int progressPercent(qint64 position, qint64 maximum) {
    return maximum > 0 ? int(qBound(qint64(0), position * 100 / maximum, qint64(100))) : 0;
}

}  // namespace tessaly
