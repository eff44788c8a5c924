#pragma once

#include <QStringList>

namespace tessaly {

class ToolContext;

// The secured copies' folder of the workstation, and the request locator of dossier CODE.
QString secureFolder(ToolContext& context);
QString dossierLocator(ToolContext& context, const QString& code);

int runRequestSecured(ToolContext& context, const QStringList& args);
int runRequestCopy(ToolContext& context, QStringList args);

}  // namespace tessaly
