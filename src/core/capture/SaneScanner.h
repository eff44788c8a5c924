#pragma once

#include "core/capture/CapturedImage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

// What the operator asks of a scan.
struct TScanRequest {
    QString device;    // a SANE device name; empty: the first one found
    QString source;    // the device's "source" (a flatbed, a document feeder); empty: as the device is
    int maxPages = 0;  // with a feeder, stop after this many pages (0: until the feeder is empty)
};

struct TScanResult {
    QList<TCapturedImage> pages;
    // The condition of a failed scan, in the codes the window's messages know
    // (1 unsupported, 2 bad operation, 4 low memory, 5 invalid state; 0 none).
    int condition = 0;
    QString message;
};

// The office's scanner through SANE: the lowest resolution the device offers
// (150 dpi when it tells none), images read into memory, and with a document
// feeder one page after another until the feeder is empty. SANE is started
// for each call and ended before it returns, so the device is free again.
namespace sanescanner {

// "NAME<TAB>VENDOR MODEL" of each device SANE finds.
QStringList devices();
TScanResult scan(const TScanRequest& request);
// The message of a condition code.
QString conditionMessage(int condition);

}  // namespace sanescanner
}  // namespace tessaly
