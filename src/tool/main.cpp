// tessaly-tool: answers the input checks itself, since they need nothing but
// their text, and hands every other command to the executable beside it that
// runs it (tessaly-tool-store or tessaly-tool-full), which takes its place in
// the same process with the same arguments. Each command then loads only the
// libraries of its side: a check none, the store's commands no token, network
// or page libraries.

#include "tool/CommandRouting.h"
#include "tool/InputChecks.h"
#include "tool/ToolConsole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <unistd.h>

namespace {

// ARGS without "--home DIR": the front needs the command, not the workstation.
QStringList withoutHome(QStringList args) {
    const qsizetype home = args.indexOf(QStringLiteral("--home"));
    if (home >= 0) args.remove(home, qMin<qsizetype>(2, args.size() - home));
    return args;
}

// The arguments of an input check ("nif 12345678Z"), when the command line is
// one the front answers alone: no trace switch.
std::optional<QStringList> inputCheckArguments(const QStringList& args) {
    for (const char* traced : {"/console", "/alert", "/log"})
        if (args.contains(QLatin1String(traced))) return std::nullopt;
    const QStringList command = withoutHome(args);
    if (command.value(0) != QLatin1String("check")) return std::nullopt;
    return command.mid(1);
}

// The command of a command line: its first word, the trace switches set aside.
QString commandName(const QStringList& args) {
    QStringList command = withoutHome(args);
    for (const char* traced : {"/console", "/alert", "/log"}) command.removeAll(QLatin1String(traced));
    return command.value(0);
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace tessaly;
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<QStringList> check = inputCheckArguments(args)) {
        try {
            return runInputCheck(*check);
        } catch (const UsageError&) {
            // The full tool prints the usage.
        }
    }
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QByteArray runner = QFile::encodeName(QFileInfo(self).dir().filePath(executableFor(commandName(args))));
    execv(runner.constData(), argv);
    std::fprintf(stderr, "tessaly-tool: cannot start %s: %s\n", runner.constData(), std::strerror(errno));
    return 1;
}
