// update, hashlist, partners and install: the companion program's verified
// update, the partner list and the archive installer.

#include "core/config/WorkstationSettings.h"
#include "core/crypto/Hashes.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/update/CorvexUpdate.h"
#include "core/update/Partners.h"
#include "core/update/TInstalator.h"
#include "core/update/TValidateHash.h"
#include "tool/ToolContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace tessaly {
namespace {

QString appIniPath(ToolContext& context) {
    return QDir(context.workstation().folder()).filePath(QStringLiteral("app.ini"));
}

QString webServer(ToolContext& context) {
    return WorkstationSettings(&context.settings()).sites().main;
}

int runUpdateCommand(ToolContext& context, const QStringList& arguments) {
    const QString verb = arguments.value(0);
    QStringList args = arguments.mid(1);
    KCFCryptomanager cipher;
    const TUpdateGet get = transceiverGet(&context.settings(), &cipher);
    if (verb == QLatin1String("check")) {
        ToolContext::expectArguments(args, 0, 0);
        const TCorvexCheck check = checkCorvexUpdate(get, webServer(context), context.workstation().folder());
        static const char* const results[] = {"current", "update", "unavailable"};
        ToolContext::print(QStringLiteral("result=") + QLatin1String(results[int(check.result)]));
        ToolContext::print(QStringLiteral("message=") + check.message);
        return check.result == TCorvexCheck::Result::Unavailable ? 1 : 0;
    }
    if (verb == QLatin1String("download")) {
        QString target = ToolContext::takeOption(args, QStringLiteral("--to"));
        ToolContext::expectArguments(args, 0, 0);
        if (target.isEmpty()) target = corvexArchivePath(context.workstation().folder());
        const TCorvexDownload download = downloadCorvex(get, webServer(context), target, appIniPath(context),
                                                        updateMaxBytes(&context.settings()), &context.op());
        ToolContext::print(QStringLiteral("result=") +
                           (download.saved ? QStringLiteral("saved") : QStringLiteral("refused")));
        ToolContext::print(QStringLiteral("message=") + download.text);
        return download.saved ? 0 : 1;
    }
    throw UsageError();
}

// A list read from a file, as the authority would have served it.
int runHashListCommand(ToolContext&, const QStringList& arguments) {
    if (arguments.value(0) != QLatin1String("check")) throw UsageError();
    ToolContext::expectArguments(arguments, 3, 3);
    const QByteArray list = ToolContext::readFile(arguments[1]);
    TValidateHash hashes([&list](const QString&, qint64, const TGetProgress&) { return TGetAnswer{200, {}, list}; });
    hashes.init(arguments[1]);
    const QString& file = arguments[2];
    if (!hashes.listedDigest(file)) {
        ToolContext::print(QStringLiteral("absent"));
        return 1;
    }
    const bool match = hashes.chekStream(ToolContext::readFile(file), file);
    ToolContext::print(match ? QStringLiteral("match") : QStringLiteral("mismatch"));
    return match ? 0 : 1;
}

int runPartnersCommand(ToolContext& context, const QStringList& arguments) {
    QStringList args = arguments;
    const QString nif = ToolContext::takeOption(args, QStringLiteral("--nif"));
    const bool online = args.removeAll(QStringLiteral("--online")) > 0;
    ToolContext::expectArguments(args, 0, 0);
    if (nif.isEmpty()) throw UsageError();
    KCFCryptomanager cipher;
    const TXMLPARTNERS list = ReloadPartners(context.workstation().folder(),
                                             online ? context.serviceSettings().si_URL.nif_contrato : QString(), nif,
                                             !online, transceiverGet(&context.settings(), &cipher));
    for (const TPartner& partner : list.partners)
        ToolContext::print(QStringLiteral("partner=") + partner.id + QLatin1Char(' ') + partner.nombre);
    const int selected = list.selectedIndex(readPartner(context.settings(), nif));
    ToolContext::print(QStringLiteral("selected=") + (selected >= 0 ? list.partners[selected].id : QString()));
    return 0;
}

int runInstallCommand(ToolContext& context, const QStringList& arguments) {
    QStringList args = arguments;
    QStringList keep;
    for (QString name; !(name = ToolContext::takeOption(args, QStringLiteral("--keep"))).isEmpty();) keep.append(name);
    const bool progress = args.removeAll(QStringLiteral("--progress")) > 0;
    ToolContext::expectArguments(args, 2, 2);
    TInstalator installer(&context.op());
    installer.setZIPName(args[0]);
    if (installer.zipName().isEmpty()) throw ToolError(QStringLiteral("no archive %1").arg(args[0]));
    installer.FDestination = args[1];
    installer.FOnErrorInstall = [](int, const QString& message) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    };
    installer.FOnOverwrite = [&keep](const QString& file, int, bool& overwrite, bool) {
        overwrite = !keep.contains(QFileInfo(file).fileName(), Qt::CaseInsensitive);
    };
    if (progress)
        installer.FOnProgress = [](const QString& file, qint64 maximum, qint64 position) {
            ToolContext::print(QStringLiteral("progress=%1 %2 %3").arg(file).arg(position).arg(maximum));
        };
    const bool installed = installer.install();
    for (const QString& file : installer.writtenFiles()) ToolContext::print(QStringLiteral("file=") + file);
    if (!installed) {
        if (!installer.refusedEntry().isEmpty())
            std::fprintf(stderr, "refused=%s\n", installer.refusedEntry().toLocal8Bit().constData());
        return 1;
    }
    ToolContext::print(QStringLiteral("result=installed"));
    return 0;
}

}  // namespace

const std::vector<ToolCommand>& updateCommands() {
    static const std::vector<ToolCommand> commands = {
        {"update", "update check | update download [--to FILE]", runUpdateCommand},
        {"hashlist", "hashlist check LIST FILE", runHashListCommand},
        {"partners", "partners --nif NIF [--online]", runPartnersCommand},
        {"install", "install ARCHIVE DEST [--keep NAME]... [--progress]", runInstallCommand},
    };
    return commands;
}

}  // namespace tessaly
