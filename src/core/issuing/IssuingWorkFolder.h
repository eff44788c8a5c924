#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tessaly {

// The private folder of one issuing run (Generate ID, the queue's
// publication): signed personal data is unpacked and packed there, so it
// lives inside the workstation ("trabajo/"), owner-only, and goes when the
// run ends. A run that was killed leaves its folder behind; the next start
// removes it (removeLeftovers).
class IssuingWorkFolder {
public:
    // WORKSTATIONFOLDER empty: a folder in the system's temporary folder (for tests of the core alone).
    explicit IssuingWorkFolder(const QString& workstationFolder);

    bool isValid() const { return m_dir && m_dir->isValid(); }
    QString path() const { return isValid() ? m_dir->path() : QString(); }

    static QString rootOf(const QString& workstationFolder);
    // Removes the folders of runs whose process has ended; a running one's stays.
    static void removeLeftovers(const QString& workstationFolder);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace tessaly
