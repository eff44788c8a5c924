/*
 * Edits argument lists in place, reads files and writes to standard output for the commands,
 * reporting bad input by exception.
 */
#include "tool/ToolConsole.h"

#include <QFile>

#include <cstdio>

namespace tessaly {

QString ToolConsole::takeOption(QStringList& args, const QString& option) {
    const qsizetype at = args.indexOf(option);
    if (at < 0) return {};
    // An option in last place, as in "sign --alias", has no value. Otherwise the next word is
    // taken as it stands, even another option.
    if (at + 1 >= args.size()) throw ToolError(QStringLiteral("%1 needs a value").arg(option));
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

void ToolConsole::print(const QString& line) {
    writeRaw(line.toUtf8() + '\n');
}

void ToolConsole::writeRaw(const QByteArray& bytes) {
    // The explicit size lets zero bytes through.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QByteArray ToolConsole::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw ToolError(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

void ToolConsole::expectArguments(const QStringList& args, int count, int max) {
    if (args.size() < count || args.size() > max) throw UsageError();
}

}  // namespace tessaly
