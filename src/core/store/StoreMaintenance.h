#pragma once

#include <QString>

#include <functional>

namespace tessaly {

// Percent done, 0 to 100.
using MaintenanceProgress = std::function<void(int)>;

// Rewrites the store file without its free pages.
void compactStore(const QString& path, const QString& password, const MaintenanceProgress& progress);

// Checks the store and copies every table into a new file, which takes the
// store's place; the old file is kept beside it. Answers the old file's new
// name. StoreError when the store cannot be read at all.
QString repairStore(const QString& path, const QString& password, const MaintenanceProgress& progress);

}  // namespace tessaly
