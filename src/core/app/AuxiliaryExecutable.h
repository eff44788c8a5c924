#pragma once

#include <QString>

namespace tessaly {

class IOperator;

// Runs the auxiliary executable of the workstation, when there is one, in the
// workstation folder, without a shell, and waits for it to end. Its output goes
// to the trace. A program that cannot start is reported and start-up goes on.
// Answers whether it ran.
bool runAuxiliaryExecutable(const QString& executablePath, const QString& workingFolder, IOperator& op);

}  // namespace tessaly
