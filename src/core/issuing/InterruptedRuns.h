#pragma once

#include <QString>

namespace tessaly {

// What a run killed half-way leaves behind, put right at the next start: its
// private work folders removed and the queued packages it had set aside settled.
void recoverInterruptedRuns(const QString& workstationFolder, const QString& pendingFolder);

}  // namespace tessaly
