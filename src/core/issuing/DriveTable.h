#pragma once

#include <QList>
#include <QString>

namespace tessaly {

// A "drive": a mounted volume the program may write the subscriber's files to.
struct TDrive {
    QString path;   // the mount point
    QString label;  // the volume's label, empty when it has none
    qint64 freeBytes = 0;
    qint64 totalBytes = 0;
    bool removable = false;
    bool volumeRead = false;  // statvfs answered for the mount point
    qint64 freeMegabytes() const { return freeBytes / (1024 * 1024); }
    // "ROOT [LABEL]", or the root alone when the volume could not be read.
    QString listText() const;
};

// One line of the kernel's mount table (proc(5) mountinfo).
struct TMountEntry {
    QString device;      // major:minor
    QString mountPoint;  // escapes decoded
    QString fileSystem;
    QString source;
    bool readOnly = false;  // the mount's or the super block's "ro"
};

// Where the mount table and the kernel's device tree are read; the live
// system by default, fixture files in tests.
struct TDriveSources {
    QString mountInfo = QStringLiteral("/proc/self/mountinfo");
    QString sysfs = QStringLiteral("/sys");
    QString labels = QStringLiteral("/dev/disk/by-label");  // empty: no labels
};

// The drive lists the dialogs offer: from the mount table, the kernel's
// removable flag and statvfs. Never CD-ROMs, RAM disks or pseudo file
// systems; remote file systems count as writable, not removable.
class DriveTable {
public:
    explicit DriveTable(TDriveSources sources = {});

    static QList<TMountEntry> parseMountInfo(const QByteArray& text);

    // getListRemovableLogicalDrive / getListWriteableLogicalDrive, by mount point.
    QList<TDrive> removableDrives() const;
    QList<TDrive> writableDrives() const;
    // The drive holding PATH (its free space read now); none gives an empty path.
    TDrive driveAt(const QString& path) const;

private:
    enum class Kind { Ignored, Fixed, Removable, Remote };
    QList<TMountEntry> mountTable() const;
    Kind kindOf(const TMountEntry& entry) const;
    TDrive driveOf(const TMountEntry& entry, Kind kind) const;
    QList<TDrive> drives(bool removableOnly) const;
    QString labelOf(const TMountEntry& entry) const;

    TDriveSources m_sources;
};

// The live system's lists, as the dialogs use them.
QList<TDrive> writableDrives(bool removableOnly);
TDrive driveAt(const QString& path);

}  // namespace tessaly
