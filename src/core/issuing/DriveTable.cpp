#include "core/issuing/DriveTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

#include <sys/statvfs.h>

namespace tessaly {
namespace {

// Kernel and session file systems that hold no files of the operator's.
const QStringList kPseudoFileSystems = {
    "proc",        "sysfs",    "devtmpfs",   "devpts",          "tmpfs",       "ramfs",     "cgroup",
    "cgroup2",     "squashfs", "overlay",    "mqueue",          "debugfs",     "tracefs",   "securityfs",
    "pstore",      "bpf",      "autofs",     "fusectl",         "configfs",    "nsfs",      "hugetlbfs",
    "binfmt_misc", "efivarfs", "rpc_pipefs", "fuse.gvfsd-fuse", "fuse.portal", "selinuxfs", "zonefs"};
// The kernel's table is a few KB; a fixture is no bigger.
constexpr qint64 kMostMountTableBytes = 16 * 1024 * 1024;
// Optical media.
const QStringList kDiscFileSystems = {"iso9660", "udf"};
const QStringList kRemoteFileSystems = {"nfs",        "nfs4", "cifs", "smb3",      "smbfs",       "9p",
                                        "fuse.sshfs", "ceph", "afs",  "glusterfs", "fuse.rclone", "davfs"};

// mountinfo writes a blank, tab, newline and backslash as octal escapes ("\040").
QString decodeMountField(const QByteArray& field) {
    QByteArray decoded;
    decoded.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const bool octal = field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '7' &&
                           field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7';
        if (octal) {
            decoded.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            decoded.append(field[i]);
        }
    }
    return QString::fromUtf8(decoded);
}

// udev writes a label's unsafe characters as "\xHH".
QString decodeLabel(const QString& name) {
    QByteArray bytes = QFile::encodeName(name);
    QByteArray decoded;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bool hex = false;
        if (bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x') {
            const char value = char(bytes.mid(i + 2, 2).toInt(&hex, 16));
            if (hex) {
                decoded.append(value);
                i += 3;
            }
        }
        if (!hex) decoded.append(bytes[i]);
    }
    return QString::fromUtf8(decoded).trimmed();
}

bool hasReadOnlyOption(const QByteArray& options) {
    return options.split(',').contains("ro");
}

QByteArray readFlag(const QString& file) {
    QFile flag(file);
    return flag.open(QIODevice::ReadOnly) ? flag.read(16).trimmed() : QByteArray();
}

bool isUnder(const QString& path, const QString& folder) {
    return folder == QLatin1String("/") || path == folder || path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

QString TDrive::listText() const {
    return volumeRead ? path + QStringLiteral(" [") + label + QLatin1Char(']') : path;
}

DriveTable::DriveTable(TDriveSources sources) : m_sources(std::move(sources)) {}

QList<TMountEntry> DriveTable::parseMountInfo(const QByteArray& text) {
    QList<TMountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        // ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - FSTYPE SOURCE SUPEROPTIONS
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-", 6);
        if (separator < 0 || separator + 2 >= fields.size()) continue;
        TMountEntry entry;
        entry.device = QString::fromLatin1(fields[2]);
        entry.mountPoint = decodeMountField(fields[4]);
        entry.fileSystem = QString::fromLatin1(fields.value(separator + 1));
        entry.source = decodeMountField(fields.value(separator + 2));
        entry.readOnly = hasReadOnlyOption(fields[5]) || hasReadOnlyOption(fields.value(separator + 3));
        if (!entry.mountPoint.startsWith(QLatin1Char('/')) || entry.fileSystem.isEmpty()) continue;
        entries.append(entry);
    }
    return entries;
}

QList<TMountEntry> DriveTable::mountTable() const {
    QFile table(m_sources.mountInfo);
    return table.open(QIODevice::ReadOnly) ? parseMountInfo(table.read(kMostMountTableBytes)) : QList<TMountEntry>();
}

DriveTable::Kind DriveTable::kindOf(const TMountEntry& entry) const {
    if (kPseudoFileSystems.contains(entry.fileSystem) || kDiscFileSystems.contains(entry.fileSystem))
        return Kind::Ignored;
    if (kRemoteFileSystems.contains(entry.fileSystem)) return Kind::Remote;

    // The block device in the kernel's tree: by number, else (file systems
    // with anonymous numbers, such as btrfs) by the source's node name.
    QString block;
    if (!entry.device.startsWith(QLatin1String("0:")))
        block = QFileInfo(m_sources.sysfs + QStringLiteral("/dev/block/") + entry.device).canonicalFilePath();
    if (block.isEmpty() && entry.source.startsWith(QLatin1String("/dev/")))
        block = QFileInfo(m_sources.sysfs + QStringLiteral("/class/block/") + QFileInfo(entry.source).fileName())
                    .canonicalFilePath();
    if (block.isEmpty()) return entry.source.startsWith(QLatin1String("/dev/")) ? Kind::Fixed : Kind::Ignored;

    const QString name = QFileInfo(block).fileName();
    if (name.startsWith(QLatin1String("sr")) || name.startsWith(QLatin1String("ram")) ||
        name.startsWith(QLatin1String("zram")))
        return Kind::Ignored;
    const bool removable =
        readFlag(block + QStringLiteral("/removable")) == "1" ||
        readFlag(block + QStringLiteral("/../removable")) == "1" || block.contains(QLatin1String("/usb")) ||
        isUnder(entry.mountPoint, QStringLiteral("/media")) || isUnder(entry.mountPoint, QStringLiteral("/run/media"));
    return removable ? Kind::Removable : Kind::Fixed;
}

QString DriveTable::labelOf(const TMountEntry& entry) const {
    if (m_sources.labels.isEmpty() || !entry.source.startsWith(QLatin1Char('/'))) return {};
    const QString node = QFileInfo(entry.source).canonicalFilePath();
    if (node.isEmpty()) return {};
    const QDir labels(m_sources.labels);
    for (const QFileInfo& link : labels.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (link.isSymLink() && link.canonicalFilePath() == node) return decodeLabel(link.fileName());
    return {};
}

TDrive DriveTable::driveOf(const TMountEntry& entry, Kind kind) const {
    TDrive drive;
    drive.path = entry.mountPoint;
    drive.label = labelOf(entry);
    drive.removable = kind == Kind::Removable;
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(entry.mountPoint).constData(), &volume) == 0) {
        drive.volumeRead = true;
        drive.freeBytes = qint64(volume.f_bavail) * qint64(volume.f_frsize);
        drive.totalBytes = qint64(volume.f_blocks) * qint64(volume.f_frsize);
    }
    return drive;
}

QList<TDrive> DriveTable::drives(bool removableOnly) const {
    // A later mount on the same point hides the earlier ones.
    QHash<QString, TMountEntry> visible;
    for (const TMountEntry& entry : mountTable()) visible.insert(entry.mountPoint, entry);

    QList<TDrive> drives;
    for (const TMountEntry& entry : std::as_const(visible)) {
        const Kind kind = kindOf(entry);
        if (kind == Kind::Ignored || entry.readOnly || (removableOnly && kind != Kind::Removable)) continue;
        // Only a root folder that can be opened: an unplugged device's stale mount is left out.
        if (!QFileInfo(entry.mountPoint).isDir() || !QFileInfo(entry.mountPoint).isReadable()) continue;
        drives.append(driveOf(entry, kind));
    }
    std::sort(drives.begin(), drives.end(), [](const TDrive& a, const TDrive& b) { return a.path < b.path; });
    return drives;
}

QList<TDrive> DriveTable::removableDrives() const {
    return drives(true);
}

QList<TDrive> DriveTable::writableDrives() const {
    return drives(false);
}

TDrive DriveTable::driveAt(const QString& path) const {
    QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const TMountEntry* holder = nullptr;
    const QList<TMountEntry> entries = mountTable();
    for (const TMountEntry& entry : entries)
        if (isUnder(target, entry.mountPoint) && (!holder || entry.mountPoint.size() >= holder->mountPoint.size()))
            holder = &entry;
    return holder ? driveOf(*holder, kindOf(*holder)) : TDrive();
}

QList<TDrive> writableDrives(bool removableOnly) {
    const DriveTable table;
    return removableOnly ? table.removableDrives() : table.writableDrives();
}

TDrive driveAt(const QString& path) {
    return DriveTable().driveAt(path);
}

}  // namespace tessaly
