// options: the workstation's options as the "Opciones" dialog shows and saves them.

#include "core/app/WorkstationOptions.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/settings/KCFSessionManager.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/TDM.h"
#include "core/token/TCertificateAR.h"
#include "tool/ToolContext.h"

#include <cstdio>

namespace tessaly {
namespace {

// A secret given as "-": one line of standard input, never the command line.
QString secretFromInput() {
    // fgets takes at most 4095 bytes here and leaves the rest of a longer line for the next read.
    char line[4096];
    // At the end of the input the result is a null string, so the option is then set to an empty
    // value.
    if (!std::fgets(line, sizeof line, stdin)) return QString();
    // Both characters are removed so that input with Windows line ends gives the same secret as
    // input with a bare newline.
    return QString::fromUtf8(line).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

int runOptionsCommand(ToolContext& context, const QStringList& arguments) {
    const QString verb = arguments.value(0);
    QStringList args = arguments.mid(1);
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    const bool yes = args.removeAll(QStringLiteral("--yes")) > 0;
    // Null without --serial, and optionsContext receives it like that; show and apply can both be
    // called without naming an operator.
    TCertificateAR* certificate = serial.isEmpty() ? nullptr : &context.operatorCertificate(serial);
    const TOptionsContext options = optionsContext(context.workstation().folder(), context.storedCountry(),
                                                   context.serviceSettings().si_URL.Contrato, certificate);
    KCFCryptomanager cipher;
    TFormConfigConection model(context.settings(), cipher, options);
    // Loaded before either verb runs: show prints these values, and apply overwrites just the
    // named ones, so save() finds the others as they were.
    model.load();

    if (verb == QLatin1String("show")) {
        ToolContext::expectArguments(args, 0, 0);
        for (const QString& name : model.names()) {
            // A secret's value is never printed; the line only tells whether there is one.
            const QString value = model.value(name);
            ToolContext::print(name + QLatin1Char('=') +
                               (model.isSecret(name)
                                    ? (value.isEmpty() ? QStringLiteral("(empty)") : QStringLiteral("(set)"))
                                    : value));
        }
        return 0;
    }
    if (verb == QLatin1String("apply")) {
        if (args.isEmpty()) throw UsageError();
        for (const QString& assignment : std::as_const(args)) {
            // The first equals sign splits the argument, so A=b=c sets A to "b=c". The test below
            // refuses both "=x", where the index is 0, and "x", where it is -1.
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            if (equals <= 0) throw ToolError(QStringLiteral("expected NAME=VALUE, got %1").arg(assignment));
            const QString name = assignment.left(equals);
            QString value = assignment.mid(equals + 1);
            // An unknown name throws before save() is reached, so the assignments made earlier in
            // the same command are not saved either.
            if (!model.has(name)) throw ToolError(QStringLiteral("no option %1").arg(name));
            // Several secrets may be given in one command; they are read one line at a time, in
            // the order of the arguments.
            if (value == QLatin1String("-")) value = secretFromInput();
            model.setValue(name, value);
        }
        ConsoleOperator op;
        op.answerYes(yes);
        FixedRegistrationAuthority nobody(-1, QString());
        // save() returns an empty text on success and otherwise the reason, which becomes the
        // error. The callback opens the store itself, since nothing else in this command needs it.
        const QString refusal = model.save(op, [&](qint64 code) {
            // The store's code base follows the operator's identifier.
            TDM tdm(context.storeSettings(), nobody);
            tdm.initDataBase();
            // The store comes first: if it throws, the certificate is not told of the new code.
            tdm.updateCodeUnique(code);
            certificate->SetLastIdUser(code);
            return true;
        });
        if (!refusal.isEmpty()) throw ToolError(refusal);
        return 0;
    }
    throw UsageError();
}

}  // namespace

const std::vector<ToolCommand>& optionsCommands() {
    // Static, so the returned reference remains valid after the call.
    static const std::vector<ToolCommand> commands = {
        {"options",
         "options show [--serial S] | options apply [--serial S] [--yes] NAME=VALUE ... (NAME=- reads a secret from "
         "standard input)",
         runOptionsCommand},
    };
    return commands;
}

}  // namespace tessaly
