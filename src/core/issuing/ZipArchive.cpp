#include "core/issuing/ZipArchive.h"

#include "core/shared/PrivateFile.h"

#include <QFile>

#include <zip.h>

#include <memory>

namespace tessaly {

bool isPlainEntryName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar ch : name)
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch == QLatin1Char(':') || ch.unicode() < 0x20)
            return false;
    return true;
}

bool writeZip(const QString& path, const QList<ZipEntry>& entries, QString* error) {
    for (const auto& [name, bytes] : entries)
        if (!isPlainEntryName(name)) {
            if (error) *error = QStringLiteral("not a plain entry name: %1").arg(name);
            return false;
        }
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
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source) zip_source_free(source);
            if (error) *error = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            QFile::remove(path);
            return false;
        }
    }
    if (zip_close(archive) < 0) {
        if (error) *error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        QFile::remove(path);
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

std::optional<QList<ZipEntry>> readZip(const QString& path, QString* error, qint64 maxBytes) {
    int code = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code), &zip_discard);
    if (!archive) {
        if (error) *error = QStringLiteral("not a ZIP archive: %1").arg(path);
        return std::nullopt;
    }
    QList<ZipEntry> entries;
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE)) {
            if (error) *error = QStringLiteral("unreadable entry %1").arg(i);
            return std::nullopt;
        }
        total += qint64(stat.size);
        if (total > maxBytes) {
            if (error) *error = QStringLiteral("the package is too large");
            return std::nullopt;
        }
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive.get(), zip_uint64_t(i), 0),
                                                                &zip_fclose);
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        if (!file || zip_fread(file.get(), bytes.data(), stat.size) != zip_int64_t(stat.size)) {
            if (error) *error = QStringLiteral("unreadable entry %1").arg(QString::fromUtf8(stat.name));
            return std::nullopt;
        }
        entries.append({QString::fromUtf8(stat.name), bytes});
    }
    return entries;
}

}  // namespace tessaly
