#pragma once

#include <QString>

namespace tessaly {

// The authority's limits on a dossier's documents, the one place the
// attachment, the package, the spreadsheet import and the scanner ask.
namespace documentlimits {

inline constexpr int kMaxKilobytes = 1800;
inline constexpr int kMaxNameLength = 80;
inline constexpr int kMaxPathLength = 250;

// checkSizeDocumentAR: the size in kilobytes (bytes / 1024, rounded to the
// nearest) plus 30 for an unsigned file, minus 30 for a signed one, below 1800.
bool withinSize(qint64 bytes, bool alreadySigned);
// checkSizeDocument: the same for a file (a missing file is within nothing).
bool fileWithinSize(const QString& path, bool alreadySigned);
// The file name without folder at most 80 characters, the whole path at most 250.
bool withinNameLimits(const QString& path);

// What the operator is told of a file over either limit.
QString sizeMessage();
QString nameMessage();

}  // namespace documentlimits
}  // namespace tessaly
