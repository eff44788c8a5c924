#include "core/issuing/ZipArchive.h"

#include "core/shared/PrivateFile.h"

#include <QDir>
#include <QFile>

#include <zip.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace tessaly {

// The two dot names are compared whole, the other signs one by one: "a..b" passes, while "../a" is
// refused for its slash.
bool isPlainEntryName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar ch : name)
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch == QLatin1Char(':') || ch.unicode() < 0x20)
            return false;
    return true;
}

bool writeZip(const QString& path, const QList<ZipEntry>& entries, QString* error) {
    // All names are checked before anything is touched, so a refused name leaves an existing file
    // at PATH as it was.
    for (const auto& [name, bytes] : entries)
        if (!isPlainEntryName(name)) {
            if (error) *error = QStringLiteral("not a plain entry name: %1").arg(name);
            return false;
        }
    // ZIP_EXCL makes zip_open fail when the file exists, so the old one has to go first.
    QFile::remove(path);
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive) {
        if (error) *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    for (const auto& [name, bytes] : entries) {
        // libzip reads the data when the archive is closed, so each entry keeps its own buffer until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // Once zip_file_add succeeds the archive owns the source; it is freed here only when the
        // add failed.
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source) zip_source_free(source);
            if (error) *error = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            QFile::remove(path);
            return false;
        }
    }
    // The data is compressed and written in zip_close, so disk errors show up here. A failed close
    // leaves the archive open, hence the discard.
    if (zip_close(archive) < 0) {
        if (error) *error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        QFile::remove(path);
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

Archive openZip(const QString& path, QString* error) {
    int code = 0;
    Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code), &zip_discard);
    if (!archive && error) *error = QStringLiteral("not a ZIP archive: %1").arg(path);
    return archive;
}

std::optional<TZipEntryInfo> entryInfo(zip_t* archive, zip_uint64_t index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_NAME))
        return std::nullopt;
    TZipEntryInfo info;
    info.name = QString::fromUtf8(stat.name);
    info.size = qint64(stat.size);
    info.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(stat.comp_size) : info.size;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX)
        info.unixMode = attributes >> 16;
    return info;
}

}  // namespace

std::optional<QList<TZipEntryInfo>> listZip(const QString& path, QString* error) {
    const Archive archive = openZip(path, error);
    if (!archive) return std::nullopt;
    QList<TZipEntryInfo> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::optional<TZipEntryInfo> info = entryInfo(archive.get(), zip_uint64_t(i));
        if (!info) {
            if (error) *error = QStringLiteral("unreadable entry %1").arg(i);
            return std::nullopt;
        }
        entries.append(*info);
    }
    return entries;
}

bool forEachZipEntry(const QString& path, const TArchiveLimits& limits, const ZipEntryVisit& visit, QString* error) {
    const Archive archive = openZip(path, error);
    if (!archive) return false;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > limits.maxEntries) {
        if (error) *error = QStringLiteral("the package has too many entries");
        return false;
    }
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::optional<TZipEntryInfo> info = entryInfo(archive.get(), zip_uint64_t(i));
        if (!info) {
            if (error) *error = QStringLiteral("unreadable entry %1").arg(i);
            return false;
        }
        // The sizes are the archive's word; reading stops at them, so a
        // lying entry cannot deliver more than the limits allow.
        total += info->size;
        if (info->size > limits.maxEntryBytes || total > limits.maxTotalBytes) {
            if (error) *error = QStringLiteral("the package is too large");
            return false;
        }
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive.get(), zip_uint64_t(i), 0),
                                                                &zip_fclose);
        QByteArray bytes(qsizetype(info->size), Qt::Uninitialized);
        // libzip checks the entry's CRC when its last byte is read: a damaged entry fails here.
        char past = 0;
        if (!file || zip_fread(file.get(), bytes.data(), zip_uint64_t(info->size)) != zip_int64_t(info->size) ||
            zip_fread(file.get(), &past, 1) != 0) {
            if (error) *error = QStringLiteral("unreadable entry %1").arg(info->name);
            return false;
        }
        if (!visit(*info, bytes, error)) return false;
    }
    return true;
}

namespace {

using EntryVisit = std::function<bool(const QString& name, const QByteArray& bytes, QString* error)>;

bool walkZip(const QString& path, const TArchiveLimits& limits, const EntryVisit& visit, QString* error) {
    return forEachZipEntry(
        path, limits,
        [&visit](const TZipEntryInfo& entry, const QByteArray& bytes, QString* why) {
            return visit(entry.name, bytes, why);
        },
        error);
}

}  // namespace

// Letters and digits go by Unicode, so "ñ" as one character passes, but "n" followed by a
// combining tilde does not. "acta_1.pdf" passes; "acta(1).pdf" falls on the parenthesis.
bool isPackageEntryName(const QString& name) {
    if (!isPlainEntryName(name) || name.startsWith(QLatin1Char('.'))) return false;
    for (const QChar ch : name)
        if (!ch.isLetterOrNumber() && !QStringView(u" _-.~").contains(ch)) return false;
    return true;
}

namespace {
bool refuseUnlessPackageEntry(const QString& name, QString* why) {
    if (isPackageEntryName(name)) return true;
    if (why) *why = QStringLiteral("refused entry name: %1").arg(name);
    return false;
}
}  // namespace

std::optional<QList<ZipEntry>> readZip(const QString& path, QString* error, qint64 maxBytes) {
    TArchiveLimits limits;
    // One entry may use up the whole allowance; the entry count keeps its default limit. Names are
    // not checked here and repeated names stay separate entries.
    limits.maxEntryBytes = limits.maxTotalBytes = maxBytes;
    QList<ZipEntry> entries;
    const bool read = walkZip(
        path, limits,
        [&entries](const QString& name, const QByteArray& bytes, QString*) {
            entries.append({name, bytes});
            return true;
        },
        error);
    return read ? std::optional(entries) : std::nullopt;
}

std::optional<QList<ZipEntry>> readPackage(const QString& path, QString* error, const TArchiveLimits& limits) {
    QList<ZipEntry> entries;
    const bool read = walkZip(
        path, limits,
        [&entries](const QString& name, const QByteArray& bytes, QString* why) {
            if (!refuseUnlessPackageEntry(name, why)) return false;
            // A repeated name keeps its first position: A, B, A gives the second A's bytes, then
            // B.
            const auto same = std::find_if(entries.begin(), entries.end(),
                                           [&name](const ZipEntry& entry) { return entry.first == name; });
            if (same != entries.end())
                same->second = bytes;
            else
                entries.append({name, bytes});
            return true;
        },
        error);
    return read ? std::optional(entries) : std::nullopt;
}

std::optional<QStringList> extractZip(const QString& path, const QString& folder, QString* error,
                                      const TArchiveLimits& limits) {
    const QDir target(folder);
    QStringList written;
    const bool extracted = walkZip(
        path, limits,
        [&](const QString& name, const QByteArray& bytes, QString* why) {
            // The name is checked before the path is built, because QDir::filePath returns an
            // absolute name unchanged and would leave FOLDER.
            if (!refuseUnlessPackageEntry(name, why)) return false;
            const QString file = target.filePath(name);
            if (!writePrivateFile(file, bytes)) {
                if (why) *why = QStringLiteral("cannot write %1").arg(file);
                return false;
            }
            // A repeated name is listed once, at the place of its first appearance.
            if (!written.contains(file)) written.append(file);
            return true;
        },
        error);
    if (extracted) return written;
    // WRITTEN holds the files finished before the failure, so the rollback goes by that list.
    for (const QString& file : written) QFile::remove(file);
    return std::nullopt;
}

}  // namespace tessaly
