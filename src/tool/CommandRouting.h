#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

// The commands tessaly-tool-store runs: those that need only the settings and
// the dossier store.
const QStringList& storeToolCommandNames();

// The executable beside tessaly-tool that runs COMMAND: tessaly-tool-store for
// the commands above, tessaly-tool-full (which runs every command) otherwise.
QString executableFor(const QString& command);

}  // namespace tessaly
