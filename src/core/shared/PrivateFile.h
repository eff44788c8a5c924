#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

// Replaces a file atomically (a new file is written, then renamed over the old
// one) and leaves it readable by its owner only: settings and logs may hold
// personal data. Returns false, and keeps the old file, when anything fails.
bool writePrivateFile(const QString& path, const QByteArray& content);
// Copies SOURCE to DESTINATION the same way: the copy appears whole or not at all.
bool copyPrivateFile(const QString& source, const QString& destination);

}  // namespace tessaly
