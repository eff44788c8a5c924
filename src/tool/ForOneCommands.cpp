// forone: the representation requests waiting for their certificate, and their creation.

#include "core/issuing/ForOneCreation.h"
#include "core/issuing/ForOnePending.h"
#include "core/issuing/PetitionCopy.h"
#include "core/settings/KCFSessionManager.h"
#include "core/shared/PrivateFile.h"
#include "core/token/PasswordPair.h"
#include "core/token/TSLCSignatureManager.h"
#include "core/token/TokenBridgeSettings.h"
#include "tool/PetitionCommands.h"
#include "tool/ToolContext.h"

#include <QFile>
#include <QProcessEnvironment>

namespace tessaly {
namespace {

constexpr int kMinimumPassword = 8;
constexpr qint64 kMostRequestBytes = 16 * 1024 * 1024;

// The list of the operator token SERIAL: on its storage when the settings mount it, else in the workstation folder.
TForOnePendingList pendingList(ToolContext& context, const QString& serial) {
    const QString mount = context.tokenBridgeSettings().mounts.value(serial);
    TForOnePendingList list(TForOnePendingList::folderFor(mount, context.workstation().folder()),
                            TForOnePendingList::keyFrom(&context.settings()));
    if (!list.load()) throw ToolError(QStringLiteral("%1 is not a list of pending requests").arg(list.filePath()));
    return list;
}

void saveList(const TForOnePendingList& list) {
    if (!list.save()) throw ToolError(QStringLiteral("cannot write %1").arg(list.filePath()));
}

// The password for the certificates: TESSALY_FORONE_PASSWORD, or typed twice on standard input.
QString readPassword() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString variable = QStringLiteral("TESSALY_FORONE_PASSWORD");
    QString first, second;
    if (environment.contains(variable)) {
        first = second = environment.value(variable);
    } else {
        first = ToolContext::readSecretLine("Contraseña: ");
        second = ToolContext::readSecretLine("Contraseña (de nuevo): ");
    }
    const QString problem = passwordPairProblem(first, second, kMinimumPassword);
    if (!problem.isEmpty()) throw ToolError(problem);
    return first;
}

int runList(TForOnePendingList& list) {
    const QList<TForOneEntry> pending = list.pending();
    if (pending.isEmpty()) {
        ToolContext::print(QStringLiteral("No existen certificados de representación pendientes."));
        return 0;
    }
    for (const TForOneEntry& entry : pending) ToolContext::print(QStringLiteral("entry=") + entry.description());
    ToolContext::print(QString::asprintf("Tiene %d certificado/s pendiente/s", int(pending.size())));
    return 0;
}

// add --locator L --common-name CN FILE
int runAdd(TForOnePendingList& list, QStringList args) {
    TForOneEntry entry;
    entry.localizador = ToolContext::takeOption(args, QStringLiteral("--locator"));
    entry.commonName = ToolContext::takeOption(args, QStringLiteral("--common-name"));
    ToolContext::expectArguments(args, 1, 1);
    if (!isForOneLocalizador(entry.localizador)) throw ToolError(QStringLiteral("the locator is not NUMBER-NUMBER"));
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostRequestBytes || file.size() == 0)
        throw ToolError(QStringLiteral("cannot read the signed request %1").arg(args[0]));
    entry.signedRequest = file.readAll();
    const bool replaced = list.add(entry);
    saveList(list);
    ToolContext::print((replaced ? QStringLiteral("replaced=") : QStringLiteral("added=")) + entry.localizador);
    return 0;
}

const TForOneEntry& pendingEntry(const TForOnePendingList& list, const QString& localizador) {
    const TForOneEntry* entry = list.find(localizador);
    if (!entry || entry->deleted) throw ToolError(QStringLiteral("no pending request %1").arg(localizador));
    return *entry;
}

// show L --out FILE
int runShow(TForOnePendingList& list, QStringList args) {
    const QString out = ToolContext::takeOption(args, QStringLiteral("--out"));
    ToolContext::expectArguments(args, 1, 1);
    if (out.isEmpty()) throw UsageError();
    if (!writePrivateFile(out, pendingEntry(list, args[0]).signedRequest))
        throw ToolError(QStringLiteral("cannot write %1").arg(out));
    ToolContext::print(QStringLiteral("file=") + out);
    return 0;
}

int runDelete(TForOnePendingList& list, const QStringList& args) {
    ToolContext::expectArguments(args, 1, 1);
    pendingEntry(list, args[0]);
    list.markDeleted(args[0]);
    list.removeDeleted();
    saveList(list);
    ToolContext::print(QStringLiteral("deleted=") + args[0]);
    return 0;
}

// process (L|--all)
int runProcess(ToolContext& context, TForOnePendingList& list, QStringList args) {
    const bool all = args.removeAll(QStringLiteral("--all")) > 0;
    ToolContext::expectArguments(args, all ? 0 : 1, all ? 0 : 1);
    QStringList localizadores;
    if (all) {
        for (const TForOneEntry& entry : list.pending()) localizadores.append(entry.localizador);
    } else {
        localizadores.append(pendingEntry(list, args[0]).localizador);
    }
    const QString password = readPassword();
    TForOneProgramCreator creator = forOneCreatorFrom(&context.settings());
    const TForOneRun run = processForOne(list, creator, localizadores, password);
    for (const QString& done : run.done) ToolContext::print(QStringLiteral("done=") + done);
    for (const QString& error : run.errors) ToolContext::print(QStringLiteral("error=") + error);
    list.removeDeleted();
    saveList(list);
    if (!run.saved) throw ToolError(QStringLiteral("cannot write %1").arg(list.filePath()));
    ToolContext::print(QStringLiteral("remaining=") + QString::number(list.pending().size()));
    ToolContext::print(QStringLiteral("El proceso ha finalizado"));
    return run.errors.isEmpty() ? 0 : 1;
}

// create CODE: the dossier's representation certificate from its secured request.
int runCreate(ToolContext& context, const QStringList& args) {
    ToolContext::expectArguments(args, 1, 1);
    const QString locator = dossierLocator(context, args[0]);
    const QByteArray request = securedSignedRequest(secureFolder(context), locator);
    if (request.isEmpty()) throw ToolError(QStringLiteral("the dossier has no secured request"));
    const QString password = readPassword();
    TForOneProgramCreator creator = forOneCreatorFrom(&context.settings());
    const int code = creator.CreateCertificateForOne(request, locator, password, true);
    ToolContext::print(QStringLiteral("code=%1 message=%2").arg(code).arg(ConvertSLCResponse(code)));
    return code == 0 ? 0 : 1;
}

int runForOne(ToolContext& context, const QStringList& arguments) {
    QStringList args = arguments.mid(1);
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    const QString verb = arguments.value(0);
    if (verb == QLatin1String("create")) return runCreate(context, args);
    TForOnePendingList list = pendingList(context, serial);
    if (verb == QLatin1String("list")) return runList(list);
    if (verb == QLatin1String("add")) return runAdd(list, args);
    if (verb == QLatin1String("show")) return runShow(list, args);
    if (verb == QLatin1String("delete")) return runDelete(list, args);
    if (verb == QLatin1String("process")) return runProcess(context, list, args);
    throw UsageError();
}

}  // namespace

const std::vector<ToolCommand>& forOneCommands() {
    static const std::vector<ToolCommand> commands = {
        {"forone",
         "forone list|add|show|delete|process|create [--serial S] ...\n"
         "  forone add --locator L --common-name CN FILE | forone show L --out FILE | forone delete L\n"
         "  forone process (L|--all) | forone create CODE\n"
         "  (the password: TESSALY_FORONE_PASSWORD, or two lines of standard input)",
         runForOne},
    };
    return commands;
}

}  // namespace tessaly
