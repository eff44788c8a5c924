#include "tool/ToolMain.h"

#include "core/shared/Trace.h"

#include <algorithm>
#include <cstdio>

namespace tessaly {
namespace {

void printUsage(const ToolCommand& command) {
    std::fprintf(stderr, "usage: tessaly-tool %s\n", command.usage);
}

void printUsage(const std::vector<ToolCommand>& commands, FILE* out = stderr) {
    std::fputs("usage: tessaly-tool [--home DIR] COMMAND ...\n", out);
    for (const ToolCommand& command : commands) std::fprintf(out, "  %s\n", command.usage);
}

}  // namespace

int runToolCommand(int& argc, char** argv, const std::vector<ToolCommand>& commands,
                   const ToolApplicationFactory& makeApplication) {
    const bool needsGui = std::any_of(argv + 1, argv + argc, [&commands](const char* argument) {
        return std::any_of(commands.begin(), commands.end(), [argument](const ToolCommand& command) {
            return command.needsGui && qstrcmp(argument, command.name) == 0;
        });
    });
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv, needsGui);
    QStringList args = QCoreApplication::arguments().mid(1);
    const Workstation workstation = Workstation::fromArguments(args, QCoreApplication::applicationFilePath());
    const qsizetype home = args.indexOf(QStringLiteral("--home"));
    if (home >= 0) args.remove(home, qMin<qsizetype>(2, args.size() - home));
    Trace::instance().configure(args, workstation.logFile(QStringLiteral("tessaly-tool")));
    // The trace switches may stand anywhere; the command reads the rest.
    for (const char* traceSwitch : {"/console", "/alert", "/log"}) args.removeAll(QLatin1String(traceSwitch));

    if (args.value(0) == QLatin1String("--help")) {
        printUsage(commands, stdout);
        return 0;
    }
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

}  // namespace tessaly
