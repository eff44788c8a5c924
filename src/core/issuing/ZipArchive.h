#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessaly {

// A request package entry name must be one plain file name: no folder, no
// "..", no drive or absolute path, nothing a careless unpacker could write
// outside its folder with.
bool isPlainEntryName(const QString& name);

// A package entry the program unpacks to disk: a plain name of letters,
// digits, blanks and "_-.~", not starting with a dot.
bool isPackageEntryName(const QString& name);

// What an archive may hold before it is refused.
struct TArchiveLimits {
    qint64 maxEntries = 4096;
    qint64 maxEntryBytes = 64 * 1024 * 1024;
    qint64 maxTotalBytes = 256 * 1024 * 1024;
};

// One entry of a package: its name and bytes.
using ZipEntry = QPair<QString, QByteArray>;

// What the archive's directory says of one entry, before it is read.
struct TZipEntryInfo {
    QString name;
    qint64 size = 0;  // uncompressed
    qint64 compressedSize = 0;
    quint32 unixMode = 0;  // 0 when the archive was not made on a Unix system
    bool isDirectory() const { return name.endsWith(QLatin1Char('/')); }
    bool isSymlink() const { return (unixMode & 0170000) == 0120000; }
};

// The directory of the ZIP file PATH, in the archive's order; none with ERROR
// when it is not a ZIP archive.
std::optional<QList<TZipEntryInfo>> listZip(const QString& path, QString* error);

// Reads the entries of PATH in their order within LIMITS and hands each to
// VISIT with its bytes; false with ERROR at the first entry that breaks a
// limit, fails its check (CRC) or that VISIT refuses. The entries before it
// were already handed over.
using ZipEntryVisit = std::function<bool(const TZipEntryInfo& entry, const QByteArray& bytes, QString* error)>;
bool forEachZipEntry(const QString& path, const TArchiveLimits& limits, const ZipEntryVisit& visit, QString* error);

// Writes ENTRIES (in order, deflated) to the ZIP file PATH, replacing it;
// false with ERROR when an entry name is not plain or the file cannot be written.
bool writeZip(const QString& path, const QList<ZipEntry>& entries, QString* error);

// Reads every entry of the ZIP file PATH (at most MAXBYTES in all); none with
// ERROR when the file is not a ZIP archive or is too large.
std::optional<QList<ZipEntry>> readZip(const QString& path, QString* error, qint64 maxBytes = 256 * 1024 * 1024);

// Reads a request package into memory under the rules extractZip applies
// (package entry names, LIMITS, a later entry of the same name replacing the
// earlier one in its place): for work on its documents that writes no file.
std::optional<QList<ZipEntry>> readPackage(const QString& path, QString* error, const TArchiveLimits& limits = {});
// Unpacks every entry of the ZIP file PATH into FOLDER (owner-only files,
// an entry of the same name overwriting the one before) and answers the
// files written, in the archive's order. An entry whose name is not a
// package entry name, or a breach of LIMITS, refuses the whole archive:
// none, ERROR set, and what was already written removed. Nothing is ever
// written outside FOLDER.
std::optional<QStringList> extractZip(const QString& path, const QString& folder, QString* error,
                                      const TArchiveLimits& limits = {});

}  // namespace tessaly
