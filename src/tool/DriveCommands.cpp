// drives: the drive lists the device dialogs offer, from the live system or from fixture files.

#include "core/issuing/DriveTable.h"
#include "tool/ToolContext.h"

namespace tessaly {
namespace {

// drives [--writable] [--mountinfo FILE --sysfs DIR] [--labels DIR]
int runDrives(ToolContext&, const QStringList& arguments) {
    QStringList args = arguments;
    const bool writable = args.removeAll(QStringLiteral("--writable")) > 0;
    const QString mountInfo = ToolContext::takeOption(args, QStringLiteral("--mountinfo"));
    const QString sysfs = ToolContext::takeOption(args, QStringLiteral("--sysfs"));
    const QString labels = ToolContext::takeOption(args, QStringLiteral("--labels"));
    ToolContext::expectArguments(args, 0, 0);
    if (!mountInfo.isEmpty() && sysfs.isEmpty()) throw UsageError();
    TDriveSources sources;
    if (!mountInfo.isEmpty()) sources.mountInfo = mountInfo;
    if (!sysfs.isEmpty()) sources.sysfs = sysfs;
    // A fixture table reads no labels of the live system.
    if (!mountInfo.isEmpty() || !labels.isEmpty()) sources.labels = labels;
    const DriveTable table(sources);
    for (const TDrive& drive : writable ? table.writableDrives() : table.removableDrives())
        ToolContext::print(drive.listText() + QStringLiteral("\tfree=") + QString::number(drive.freeMegabytes()));
    return 0;
}

}  // namespace

const std::vector<ToolCommand>& driveCommands() {
    static const std::vector<ToolCommand> commands = {
        {"drives", "drives [--writable] [--mountinfo FILE --sysfs DIR] [--labels DIR]", runDrives},
    };
    return commands;
}

}  // namespace tessaly
