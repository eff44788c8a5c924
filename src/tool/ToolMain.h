#pragma once

#include "tool/ToolContext.h"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <vector>

namespace tessaly {

// Makes the Qt application of a run; NEEDSGUI when the command lays out pages.
using ToolApplicationFactory = std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv, bool needsGui)>;

// What each command executable does around its commands: the workstation and
// the trace switches read from the command line, the command found by name,
// its usage for a command line it does not take, and a failure reported as one
// line on standard error. Answers the exit status.
int runToolCommand(int& argc, char** argv, const std::vector<ToolCommand>& commands,
                   const ToolApplicationFactory& makeApplication);

}  // namespace tessaly
