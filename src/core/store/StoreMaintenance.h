#pragma once

#include <QDateTime>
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

class SqlCipherDatabase;

// The name a backup of the store is proposed under: "back_" + yyyyMMddhhmmss + ".seg".
QString backupFileName(const QDateTime& now);

// Copies the store file of DATABASE byte for byte to TARGET, while no one can
// write to it (the copy opens with the store's password). The copy is written
// beside TARGET, flushed to disk and renamed over it, readable by its owner
// only. StoreError when TARGET is the store itself or the copy cannot be made;
// TARGET is then untouched.
void backupStore(SqlCipherDatabase& database, const QString& target);

}  // namespace tessaly
