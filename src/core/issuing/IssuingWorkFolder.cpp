/*
 * Gives each issuing run its own folder and clears those of processes that have ended. The two
 * halves meet in the folder's name: the constructor writes the process number before the dash and
 * removeLeftovers reads it back. A failure is only traced, so callers must ask isValid() before
 * using the path.
 */
#include "core/issuing/IssuingWorkFolder.h"

#include "core/shared/Trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaly {
namespace {

// A run's folder is named after its process: "<pid>-XXXXXX".
bool processRuns(const QString& folderName) {
    // "4321-aBcDeF" gives 4321 and looks for /proc/4321. A name that does not start with a
    // positive number counts as ended, so its folder is removed.
    bool isNumber = false;
    const qint64 pid = folderName.section(QLatin1Char('-'), 0, 0).toLongLong(&isNumber);
    return isNumber && pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

}  // namespace

IssuingWorkFolder::IssuingWorkFolder(const QString& workstationFolder) {
    if (workstationFolder.isEmpty()) {
        // No workstation (a unit of the core on its own): the system's temporary folder.
        m_dir = std::make_unique<QTemporaryDir>();
        return;
    }
    const QString root = rootOf(workstationFolder);
    if (!QDir().mkpath(root)) {
        trace(QStringLiteral("cannot create the work folder %1").arg(root));
        return;
    }
    // Narrows the root to its owner on each run, so one that already existed with wider rights is
    // corrected too.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_dir = std::make_unique<QTemporaryDir>(
        QDir(root).filePath(QStringLiteral("%1-XXXXXX").arg(QCoreApplication::applicationPid())));
    if (!m_dir->isValid()) trace(QStringLiteral("cannot create a work folder in %1").arg(root));
}

QString IssuingWorkFolder::rootOf(const QString& workstationFolder) {
    return QDir(workstationFolder).filePath(QStringLiteral("trabajo"));
}

void IssuingWorkFolder::removeLeftovers(const QString& workstationFolder) {
    const QDir root(rootOf(workstationFolder));
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (processRuns(name)) continue;
        if (!QDir(root.filePath(name)).removeRecursively())
            trace(QStringLiteral("cannot remove the leftover work folder %1").arg(root.filePath(name)));
    }
}

}  // namespace tessaly
