// A request package as the queue unpacks it: any bytes, written as a ZIP file
// and extracted into a private folder. Every file written must be inside it.
#include "core/issuing/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir work;
    const QString package = QDir(work.path()).filePath(QStringLiteral("pkcs_1-7.zip"));
    QFile file(package);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    const QString folder = QDir(work.path()).filePath(QStringLiteral("out"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    tessaly::TArchiveLimits limits;
    limits.maxTotalBytes = limits.maxEntryBytes = 1024 * 1024;
    const auto written = tessaly::extractZip(package, folder, nullptr, limits);
    for (const QString& path : written.value_or(QStringList()))
        if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath()) std::abort();
    return 0;
}
