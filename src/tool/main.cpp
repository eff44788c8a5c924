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
#include <optional>

#include <unistd.h>

namespace {

// The arguments of an input check ("nif 12345678Z"), when the command line is
// one the front answers alone: no trace switch, "--home DIR" ignored.
std::optional<QStringList> inputCheckArguments(QStringList args) {
    for (const char* traced : {"/console", "/alert", "/log"})
        if (args.contains(QLatin1String(traced))) return std::nullopt;
    const qsizetype home = args.indexOf(QStringLiteral("--home"));
    if (home >= 0) args.remove(home, qMin<qsizetype>(2, args.size() - home));
    if (args.value(0) != QLatin1String("check")) return std::nullopt;
    return args.mid(1);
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
    const QByteArray full = QFile::encodeName(QFileInfo(self).dir().filePath(QStringLiteral("tessaly-tool-full")));
    execv(full.constData(), argv);
    std::fprintf(stderr, "tessaly-tool: cannot start %s: %s\n", full.constData(), std::strerror(errno));
    return 1;
}
