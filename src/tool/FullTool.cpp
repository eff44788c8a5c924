// tessaly-tool-full: every command of tessaly-tool, the core's operations from the command line, for
// administrators and for checks from outside.

#include "core/shared/Trace.h"
#include "tool/ToolContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>

#include <cstdio>
#include <memory>

namespace {

using tessaly::ToolCommand;

std::vector<ToolCommand> allCommands() {
    using namespace tessaly;
    std::vector<ToolCommand> all;
    for (const auto* group :
         {&configCommands(),  &textCommands(),    &storeCommands(),    &tokenCommands(),  &checkCommands(),
          &requestCommands(), &packageCommands(), &documentCommands(), &httpCommands(),   &issueCommands(),
          &historyCommands(), &optionsCommands(), &noticeCommands(),   &reportCommands(), &pdfCommands(),
          &subsidyCommands(), &captureCommands(), &importCommands(),   &driveCommands(),  &forOneCommands()})
        all.insert(all.end(), group->begin(), group->end());
    return all;
}

QtMessageHandler qtMessageHandler = nullptr;

void quietRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        qtMessageHandler(type, context, message);
}

void printUsage(const ToolCommand& command) {
    std::fprintf(stderr, "usage: tessaly-tool %s\n", command.usage);
}

void printUsage(const std::vector<ToolCommand>& commands) {
    std::fputs("usage: tessaly-tool [--home DIR] COMMAND ...\n", stderr);
    for (const ToolCommand& command : commands) std::fprintf(stderr, "  %s\n", command.usage);
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace tessaly;
    const std::vector<ToolCommand> commands = allCommands();
    // Only commands that lay out pages pay for Qt's GUI side; they never need a display.
    const auto needsGui = [&] {
        for (int i = 1; i < argc; ++i)
            for (const ToolCommand& command : commands)
                if (command.needsGui && qstrcmp(argv[i], command.name) == 0) return true;
        return false;
    };
    std::unique_ptr<QCoreApplication> application;
    if (needsGui()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Off screen there is no desktop session; Qt's note about its missing runtime folder is noise here.
        qtMessageHandler = qInstallMessageHandler(quietRuntimeFolderNote);
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = QCoreApplication::arguments().mid(1);
    const Workstation workstation = Workstation::fromArguments(args, QCoreApplication::applicationFilePath());
    const qsizetype home = args.indexOf(QStringLiteral("--home"));
    if (home >= 0) args.remove(home, qMin<qsizetype>(2, args.size() - home));
    Trace::instance().configure(args, workstation.logFile(QStringLiteral("tessaly-tool")));
    // The trace switches may stand anywhere; the command reads the rest.
    for (const char* traceSwitch : {"/console", "/alert", "/log"}) args.removeAll(QLatin1String(traceSwitch));

    const auto command = std::find_if(commands.begin(), commands.end(), [&args](const ToolCommand& candidate) {
        return args.value(0) == QLatin1String(candidate.name);
    });
    if (command == commands.end()) {
        printUsage(commands);
        return 1;
    }
    ToolContext context(workstation);
    try {
        return command->run(context, args.mid(1));
    } catch (const UsageError&) {
        printUsage(*command);
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessaly-tool: %s\n", error.what());
        return 1;
    }
}
