#pragma once

#include "core/documents/StateReports.h"

#include <QDateTime>

class QPagedPaintDevice;

namespace tessaly {

class TDM;

// Paints REPORT on DEVICE, A4 portrait: on every page the heading with NOW,
// the report's title and the column captions, then the rows (each cut to its
// column), and "Pag. N" at the foot. The rows are read as they are painted,
// so a long report never sits in memory. No page is painted for an empty
// report. Answers the rows painted.
qint64 paintStateReport(TDM& tdm, TStateReport report, QPagedPaintDevice& device,
                        const QDateTime& now = QDateTime::currentDateTime());

}  // namespace tessaly
