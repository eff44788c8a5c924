#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace tessaly {

// A request package entry name must be one plain file name: no folder, no
// "..", no drive or absolute path, nothing a careless unpacker could write
// outside its folder with.
bool isPlainEntryName(const QString& name);

// One entry of a package: its name and bytes.
using ZipEntry = QPair<QString, QByteArray>;

// Writes ENTRIES (in order, deflated) to the ZIP file PATH, replacing it;
// false with ERROR when an entry name is not plain or the file cannot be written.
bool writeZip(const QString& path, const QList<ZipEntry>& entries, QString* error);

// Reads every entry of the ZIP file PATH (at most MAXBYTES in all); none with
// ERROR when the file is not a ZIP archive or is too large.
std::optional<QList<ZipEntry>> readZip(const QString& path, QString* error, qint64 maxBytes = 256 * 1024 * 1024);

}  // namespace tessaly
