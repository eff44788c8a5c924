#include "core/update/TInstalator.h"

#include "core/issuing/ZipArchive.h"
#include "core/shared/IOperator.h"
#include "core/shared/Trace.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace tessaly {
namespace {

constexpr qint64 kRatioFloorBytes = 1024 * 1024;

// The nearest folder of PATH that exists, for the free-space question.
QString existingAncestor(QString path) {
    while (!path.isEmpty() && !QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path) break;
        path = parent;
    }
    return path;
}

// Whether a part of RELATIVE below ROOT (ROOT itself excluded) is a symbolic link.
bool passesThroughSymlink(const QString& root, const QString& relative) {
    QString path = root;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path = QDir(path).filePath(part);
        const QFileInfo info(path);
        if (info.isSymLink()) return true;
        if (!info.exists()) return false;
    }
    return false;
}

QFileDevice::Permissions modeOf(quint32 unixMode, bool folder) {
    QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (folder || (unixMode & 0111)) mode |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    return mode;
}

}  // namespace

QString installableEntryName(const QString& name) {
    QString normal = name;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (normal.isEmpty() || normal.startsWith(QLatin1Char('/'))) return {};
    if (normal.size() >= 2 && normal[1] == QLatin1Char(':')) return {};
    const bool folder = normal.endsWith(QLatin1Char('/'));
    const QStringList parts = (folder ? normal.chopped(1) : normal).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return {};
        for (const QChar ch : part)
            if (ch.unicode() < 0x20 || ch == QLatin1Char(':')) return {};
    }
    return normal;
}

TInstalator::TInstalator(IOperator* op, TInstallLimits limits) : m_operator(op), m_limits(limits) {}

void TInstalator::setZIPName(const QString& path) {
    if (QFileInfo(path).isFile()) FZIPName = path;
}

void TInstalator::sobreescribir(const QString& file, int index, bool& overwrite, bool older) {
    if (FOnOverwrite) FOnOverwrite(file, index, overwrite, older);
}

bool TInstalator::fail(TInstallError code, const QString& entry, const QString& why) {
    m_refused = entry;
    trace(QStringLiteral("install %1: %2").arg(FZIPName, why));
    const QString message = QStringLiteral("Error code:") + QString::number(int(code));
    if (FOnErrorInstall)
        FOnErrorInstall(int(code), message);
    else if (m_operator)
        m_operator->ShowMessageOK(QStringLiteral("Atención"), message);
    return false;
}

bool TInstalator::install() {
    m_written.clear();
    m_refused.clear();
    if (FZIPName.isEmpty()) return false;
    FAcumulateUnZIP = 0;
    FSizeZip = 0;
    try {
        QString error;
        const std::optional<QList<TZipEntryInfo>> entries = listZip(FZIPName, &error);
        if (!entries) return fail(TInstallError::NotAnArchive, QString(), error);
        if (entries->size() > m_limits.maxEntries)
            return fail(TInstallError::TooLarge, QString(), QStringLiteral("too many entries"));
        // Every entry is judged before the first byte is written.
        for (const TZipEntryInfo& entry : *entries) {
            const QString name = installableEntryName(entry.name);
            if (name.isEmpty()) return fail(TInstallError::RefusedName, entry.name, QStringLiteral("refused name"));
            if (entry.isSymlink())
                return fail(TInstallError::Symlink, entry.name, QStringLiteral("a symbolic link entry"));
            if (passesThroughSymlink(FDestination, name))
                return fail(TInstallError::Symlink, entry.name, QStringLiteral("a symbolic link in the way"));
            if (entry.size > kRatioFloorBytes && entry.size > m_limits.maxRatio * qMax<qint64>(entry.compressedSize, 1))
                return fail(TInstallError::TooLarge, entry.name, QStringLiteral("compressed too far"));
            FSizeZip += entry.size;
            if (FSizeZip > m_limits.maxTotalBytes)
                return fail(TInstallError::TooLarge, entry.name, QStringLiteral("too large"));
        }
        const QStorageInfo storage(existingAncestor(QDir(FDestination).absolutePath()));
        if (storage.isValid() && storage.bytesAvailable() < FSizeZip)
            return fail(TInstallError::NoSpace, QString(), QStringLiteral("not enough free space"));

        const QDir destination(FDestination);
        if (!destination.mkpath(QStringLiteral(".")))
            return fail(TInstallError::CannotWrite, QString(), QStringLiteral("cannot make the destination"));
        TArchiveLimits reading;
        reading.maxEntries = m_limits.maxEntries;
        reading.maxEntryBytes = reading.maxTotalBytes = m_limits.maxTotalBytes;
        int index = 0;
        TInstallError failure = TInstallError::None;
        const bool unpacked = forEachZipEntry(
            FZIPName, reading,
            [&](const TZipEntryInfo& entry, const QByteArray& bytes, QString* why) {
                const QString name = installableEntryName(entry.name);
                const QString path = destination.filePath(name);
                failure = TInstallError::CannotWrite;
                if (entry.isDirectory()) {
                    if (!destination.mkpath(name)) return false;
                    QFile::setPermissions(path, modeOf(entry.unixMode, true));
                } else {
                    bool overwrite = true;
                    if (QFileInfo::exists(path)) sobreescribir(path, index, overwrite, false);
                    if (overwrite) {
                        if (!destination.mkpath(QFileInfo(name).path())) return false;
                        QSaveFile file(path);
                        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
                            if (why) *why = QStringLiteral("cannot write %1").arg(path);
                            return false;
                        }
                        QFile::setPermissions(path, modeOf(entry.unixMode, false));
                        m_written.append(path);
                    }
                }
                ++index;
                FAcumulateUnZIP += entry.size;
                if (FOnProgress) FOnProgress(name, FSizeZip, FAcumulateUnZIP);
                failure = TInstallError::None;
                return true;
            },
            &error);
        if (!unpacked)
            return fail(failure == TInstallError::None ? TInstallError::DamagedEntry : failure, QString(), error);
        return true;
    } catch (const std::exception& exception) {
        trace(QStringLiteral("install %1: %2").arg(FZIPName, QString::fromLocal8Bit(exception.what())));
        if (m_operator) m_operator->ShowMessageOK(QStringLiteral("Atención"), QStringLiteral("Error de instalación"));
        return false;
    }
}

}  // namespace tessaly
