/*
 * Runs a helper program to its end and copies what it prints to the trace. Only a missing file or
 * a failed start gives false; the exit code is not looked at.
 */
#include "core/app/AuxiliaryExecutable.h"

#include "core/shared/IOperator.h"
#include "core/shared/Trace.h"

#include <QFileInfo>
#include <QProcess>

namespace tessaly {

bool runAuxiliaryExecutable(const QString& executablePath, const QString& workingFolder, IOperator& op) {
    if (!QFileInfo::exists(executablePath)) return false;
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A program that reads its input gets end of file instead of waiting for an operator.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(executablePath, {});
    if (!process.waitForStarted()) {
        op.ShowMessageSevere(QStringLiteral("Tessaly"),
                             QStringLiteral("CreateProcess error, could not execute file\r\n") + process.errorString() +
                                 QLatin1Char(')'));
        return false;
    }
    // Wakes every 100 ms to empty the output. False can mean a timeout or a process already gone,
    // hence the state test.
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning) break;
        const QByteArray output = process.readAll();
        if (!output.isEmpty()) trace(QString::fromLocal8Bit(output).trimmed());
    }
    const QByteArray rest = process.readAll();
    if (!rest.isEmpty()) trace(QString::fromLocal8Bit(rest).trimmed());
    return true;
}

}  // namespace tessaly
