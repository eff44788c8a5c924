/*
 * Clears leftover work folders first, then settles the packages set aside in the queue through a
 * temporary PendingQueue.
 */
#include "core/issuing/InterruptedRuns.h"

#include "core/issuing/IssuingWorkFolder.h"
#include "core/issuing/PendingQueue.h"

namespace tessaly {

void recoverInterruptedRuns(const QString& workstationFolder, const QString& pendingFolder) {
    IssuingWorkFolder::removeLeftovers(workstationFolder);
    PendingQueue(pendingFolder).settleSetAside();
}

}  // namespace tessaly
