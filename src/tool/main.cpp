// tessaly-tool: answers the input checks itself, since they need nothing but
// their text, and hands every other command to tessaly-tool-full beside it,
// which takes its place in the same process with the same arguments. A check
// then starts without loading the store, token, network and page libraries.

#include "tool/InputChecks.h"
#include "tool/ToolConsole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// The command line as the full tool reads it, when it is an input check it can answer alone.
bool isInputCheck(const QStringList& args) {
    for (const char* traced : {"/console", "/alert", "/log"})
        if (args.contains(QLatin1String(traced))) return false;
    QStringList command = args;
    const qsizetype home = command.indexOf(QStringLiteral("--home"));
    if (home >= 0) command.remove(home, qMin<qsizetype>(2, command.size() - home));
    return command.value(0) == QLatin1String("check");
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace tessaly;
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    if (isInputCheck(args)) {
        try {
            const qsizetype at = args.indexOf(QStringLiteral("check"));
            return runInputCheck(args.mid(at + 1));
        } catch (const UsageError&) {
            // The full tool prints the usage.
        }
    }
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QByteArray full = QFile::encodeName(QFileInfo(self).dir().filePath(QStringLiteral("tessaly-tool-full")));
    execv(full.constData(), argv);
    std::fprintf(stderr, "tessaly-tool: cannot start %s: %s\n", full.constData(), std::strerror(errno));
    return 1;
}
