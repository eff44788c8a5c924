#pragma once

#include <QStringList>

namespace tessaly {

class ToolContext;

// document limits FILE [--signed]: "ok", or the limit's message on stderr and exit 1.
int runDocumentLimits(const QStringList& args);
// document attach CODE --serial S [--kind K] [--representation] FILE...
int runDocumentAttach(ToolContext& context, QStringList args);
// capture devices | scan | webcam | finger ...
int runCaptureCommand(ToolContext& context, const QStringList& arguments);

}  // namespace tessaly
