/*
 * Prints each message or question to standard error and returns at once, so a command does not
 * stop to wait for input.
 */
#include "tool/ConsoleOperator.h"

#include <cstdio>

namespace tessaly {
namespace {

void printMessage(const QString& title, const QString& message) {
    QString text = message;
    // A lone carriage return would make a terminal overwrite the line, so it becomes a line break.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), text.trimmed().toUtf8().constData());
}

}  // namespace

void ConsoleOperator::ShowMessageOK(const QString& title, const QString& message, const QString&) {
    printMessage(title, message);
}

void ConsoleOperator::ShowMessageSevere(const QString& title, const QString& message, const QString&) {
    printMessage(title, message);
}

bool ConsoleOperator::askYesNo(const QString& title, const QString& question) {
    printMessage(title, question);
    return m_yes;
}

TAvisoResult ConsoleOperator::TFAviso(const TAvisoRequest& request) {
    printMessage(request.caption, request.text);
    // Answers with a default-constructed result, whatever was requested.
    return {};
}

}  // namespace tessaly
