#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

// Percent done, 0 to 100.
using MaintenanceProgress = std::function<void(int)>;

// Rewrites the store file without its free pages.
void compactStore(const QString& path, const QString& password, const MaintenanceProgress& progress);

struct TStoreRepair {
    QString keptPath;        // the old file, kept beside the store
    QStringList unreadable;  // "table: damaged, N rows saved" for every table that could not be read whole
};

// Copies every row that can still be read into a new file, which takes the
// store's place in one rename; the old file is kept beside it first, so a
// crash at any moment leaves a store in place. No work file is left behind.
// StoreError when the store cannot be read at all.
TStoreRepair repairStore(const QString& path, const QString& password, const MaintenanceProgress& progress);

}  // namespace tessaly
