#pragma once

#include <QStringList>

namespace tessaly {

class ToolContext;

int runRequestSecured(ToolContext& context, const QStringList& args);
int runRequestCopy(ToolContext& context, QStringList args);

}  // namespace tessaly
