#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tessaly {

// A failure the tool reports as one line on standard error with exit status 1.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A command line the command does not take: the tool answers with the command's usage.
class UsageError : public ToolError {
public:
    UsageError() : ToolError(QStringLiteral("usage")) {}
};

// The console side of a command: its arguments and what it prints.
struct ToolConsole {
    static void print(const QString& line);
    static void writeRaw(const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    // Removes "OPTION VALUE" from ARGS and answers VALUE (empty when the option is absent).
    static QString takeOption(QStringList& args, const QString& option);
    // ARGS must have between COUNT and MAX entries; UsageError otherwise.
    static void expectArguments(const QStringList& args, int count, int max);
};

}  // namespace tessaly
