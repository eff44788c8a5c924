#include "core/Sessionmanager/KCFSessionManager.h"
#include "core/certificados/TCertificateAR.h"
#include "core/request/RequestEnvironment.h"
#include "core/shared/PrivateFile.h"
#include "core/store/CertificateTypes.h"
#include "core/store/TDM.h"
#include "tool/ToolContext.h"

#include <QCoreApplication>
#include <QDir>

namespace tessaly {
namespace {

// request xml CODE [--serial S] [--module PATH] OUTDIR: the documents of a
// dossier as Generate ID builds them, written only when all could be built.
int runRequestCommand(ToolContext& context, const QStringList& arguments) {
    if (arguments.value(0) != QLatin1String("xml")) throw UsageError();
    QStringList args = arguments.mid(1);
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    context.setTokenModule(ToolContext::takeOption(args, QStringLiteral("--module")));
    ToolContext::expectArguments(args, 2, 2);
    const QString code = args[0];
    const QDir out(args[1]);

    FixedRegistrationAuthority nobody(-1, QString());
    TDM tdm(context.storeSettings(), nobody);
    tdm.initDataBase();
    ToolContext::locateDossier(tdm, code);
    const QString type = tdm.ViewMain().text(QStringLiteral("TipoCert"));
    if (TipoCertificadoI(type) == 0)
        throw ToolError(QStringLiteral("dossier %1 has no known certificate type (%2)").arg(code, type));

    const TCertificateAR& certificate = context.operatorCertificate(serial);
    const TRequestEnvironment environment =
        requestEnvironment(context.workstation().folder(), context.settings(), certificate, context.storedCountry(),
                           QCoreApplication::applicationFilePath());
    const TRequestDocuments documents = buildRequestDocuments(readRequestDossier(tdm), environment, tdm.policies());

    QList<QPair<QString, const RequestDocument*>> files = {
        {QStringLiteral("pkcs.xml"), &documents.ApplicationForm},
        {QStringLiteral("pkcs_admin.xml"), &documents.ApplicationExtraForm},
        {QStringLiteral("pkcs_leyends.xml"), &documents.ApplicationLeyendsForm}};
    if (documents.course) files.append({QStringLiteral("pkcs_curso.xml"), &*documents.course});
    if (!QDir().mkpath(out.path())) throw ToolError(QStringLiteral("cannot create %1").arg(out.path()));
    for (const auto& [name, document] : files) {
        const QString path = out.filePath(name);
        if (!writePrivateFile(path, document->toBytes())) throw ToolError(QStringLiteral("cannot write %1").arg(path));
        ToolContext::print(QStringLiteral("written=") + path);
    }
    for (const QString& warning : documents.warnings)
        ToolContext::print(
            QStringLiteral("warning=") +
            QString(warning).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')));
    return 0;
}

}  // namespace

const std::vector<ToolCommand>& requestCommands() {
    static const std::vector<ToolCommand> commands = {
        {"request", "request xml CODE [--serial S] [--module PATH] OUTDIR", runRequestCommand},
    };
    return commands;
}

}  // namespace tessaly
