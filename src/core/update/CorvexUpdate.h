#pragma once

#include "core/update/UpdateGet.h"

#include <QString>

namespace tessaly {

class ICFSessionManager;
class IOperator;

// The companion program's archive in the program folder (getFileCorvexZIP).
QString corvexArchivePath(const QString& programFolder);
// Where the authority publishes the archive, below its web server.
inline constexpr const char* kCorvexArchivePath = "/security/recursos/programs/real/corvex.zip";

// What the companion update check found.
struct TCorvexCheck {
    enum class Result { Current, Update, Unavailable };
    Result result = Result::Unavailable;
    // The text for the operator: the two messages of a check with nothing to do, empty for an update.
    QString message;
};

// CheckUpdateCorvex without its windows: the authority's list loaded and the
// local archive checked against it. No archive, or the list's digest: current;
// a list without the archive's line or with another digest: update; a list
// that did not load: unavailable.
TCorvexCheck checkCorvexUpdate(const TUpdateGet& get, const QString& webServer, const QString& programFolder);

// The archive download of the "Corvex" dialog, as the tool and the dialog run
// it: the list loaded again, then a validated download of the archive (content
// type "APPLICATION/ZIP", the list's digest) over the archive in the program folder.
struct TCorvexDownload {
    bool saved = false;
    QString text;
};
TCorvexDownload downloadCorvex(const TUpdateGet& get, const QString& webServer, const QString& target,
                               const QString& appIniPath, qint64 maxBytes, IOperator* op,
                               const TGetProgress& progress = {});

// The most an update download may bring, from the settings.
qint64 updateMaxBytes(ICFSessionManager* settings);

}  // namespace tessaly
