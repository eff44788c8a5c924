/*
 * Runs a single kind of validation from the command line and turns its verdict into printed lines
 * and an exit status. The first argument picks the kind. Account numbers and NIF letters have
 * their own branches, while the other kinds share one function pointer and one loop over the
 * values. The rules themselves live in TValidaciones, and no state is kept between calls.
 */
#include "tool/InputChecks.h"

#include "core/dossier/TValidaciones.h"
#include "tool/ToolConsole.h"

namespace tessaly {

int runInputCheck(const QStringList& args) {
    const QString kind = args.value(0);
    const QStringList values = args.mid(1);
    if (kind == QLatin1String("ccc")) {
        ToolConsole::expectArguments(values, 4, 4);
        const auto digits = TValidaciones::CalculaDCbanco(values[0] + values[1], values[3]);
        // Pads to two places, so a result of 7 prints as "07"; without a result the second line is
        // empty.
        const QString computed = digits ? QStringLiteral("%1").arg(*digits, 2, 10, QLatin1Char('0')) : QString();
        const bool valid = !TValidaciones::ValidaErrorBanco(values[0], values[1], values[2], values[3], true);
        ToolConsole::print(valid ? QStringLiteral("valid") : QStringLiteral("invalid"));
        ToolConsole::print(computed);
        return valid ? 0 : 1;
    }
    if (kind == QLatin1String("letter")) {
        ToolConsole::expectArguments(values, 1, 1);
        ToolConsole::print(QString(TValidaciones::LetraNIF(values[0])));
        return 0;
    }
    bool (*check)(const QString&) = nullptr;
    if (kind == QLatin1String("nif")) check = &TValidaciones::isValidNIF;
    if (kind == QLatin1String("nie")) check = &TValidaciones::isValidNIE;
    if (kind == QLatin1String("cif")) check = &TValidaciones::isValidCIFNuevo;
    if (kind == QLatin1String("email")) check = &TValidaciones::isValidMail;
    if (!check || values.isEmpty()) throw UsageError();
    // The loop does not stop at the first bad value: each one gets its line, and a single invalid
    // one makes the status 1.
    bool all = true;
    for (const QString& value : values) {
        const bool valid = check(value);
        all = all && valid;
        ToolConsole::print(value + (valid ? QStringLiteral(" valid") : QStringLiteral(" invalid")));
    }
    return all ? 0 : 1;
}

}  // namespace tessaly
