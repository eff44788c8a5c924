// http and ws: exchanges with the authority's servers and its web services.

#include "core/app/ServiceSettingsLoader.h"
#include "core/config/AppInfo.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/dossier/DossierSnapshot.h"
#include "core/http/KCFTransceiverManager.h"
#include "core/issuing/WebServiceCalls.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/TURL.h"
#include "core/store/DossierProfiles.h"
#include "core/store/TDM.h"
#include "core/token/TCertificateAR.h"
#include "tool/ToolContext.h"

#include <QCoreApplication>
#include <QFile>

namespace tessaly {
namespace {
int runHttpCommand(ToolContext& context, const QStringList& args) {
    // value(0) gives an empty string when there are no arguments, so a bare "http" falls through
    // both branches to UsageError.
    const QString verb = args.value(0);
    // The transceiver is given a pointer to the cipher, so the cipher is declared first and
    // outlives it.
    KCFCryptomanager cipher;
    KCFTransceiverManager transceiver(&cipher, &context.settings());
    if (verb == QLatin1String("get")) {
        // The verb is still in args here, so the count is three: the verb, the URL and the file.
        ToolContext::expectArguments(args, 3, 3);
        QByteArray answer;
        transceiver.GetStream(TURL(args[1]), answer);
        // The file is opened after the exchange, so an exception from GetStream leaves an existing
        // file untouched. The body is written whatever the result code was; an answer to a 404 is
        // kept on disk too, and the exit status tells the difference.
        QFile out(args[2]);
        if (!out.open(QIODevice::WriteOnly)) throw ToolError(QStringLiteral("cannot write %1").arg(args[2]));
        out.write(answer);
        ToolContext::print(QStringLiteral("code=%1").arg(transceiver.FResultCode));
        return transceiver.FResultCode == 200 ? 0 : 1;
    }
    if (verb == QLatin1String("post")) {
        ToolContext::expectArguments(args, 3, 3);
        QDomDocument answer;
        // The body file is read while the arguments are evaluated, so an exception from readFile
        // stops the command before anything is posted.
        transceiver.PostStreamXML(TURL(args[1]), answer, ToolContext::readFile(args[2]));
        ToolContext::print(QStringLiteral("code=%1").arg(transceiver.FResultCode));
        ToolContext::writeRaw(answer.toByteArray(1));
        // Success needs both a 200 and a clear FHasError: a 200 with the error flag set still
        // exits with 1. The answer has been printed by then in either case.
        return transceiver.FResultCode == 200 && !transceiver.FHasError ? 0 : 1;
    }
    throw UsageError();
}

int runWsCommand(ToolContext& context, const QStringList& arguments) {
    const QString verb = arguments.value(0);
    QStringList args = arguments.mid(1);
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    const QString deviceType = ToolContext::takeOption(args, QStringLiteral("--device-type"));
    const QString deviceUid = ToolContext::takeOption(args, QStringLiteral("--device-uid"));
    const QString country = context.storedCountry();
    KCFSessionManager* settings = &context.settings();
    TWebServices webServices(context.webServiceEndpoints(), context.op());

    // The certificate is fetched before the verb is looked at, because all three exchanges work
    // with it, either directly or through the TDM built on it.
    TCertificateAR& certificate = context.operatorCertificate(serial);
    // webServices is captured by reference and lastAnswer() is read when the lambda runs, so
    // report must be called after the exchange, not before.
    const auto report = [&webServices](const QString& result) {
        ToolContext::print(QStringLiteral("answer=") + webServices.lastAnswer().trimmed());
        ToolContext::print(QStringLiteral("result=") + result);
    };
    if (verb == QLatin1String("init")) {
        bool inmediatos = context.serviceSettings().TiposCertificados.CertificadoInmediato;
        QString message;
        const bool goOn =
            WebserviceInit(webServices, certificate, *settings,
                           GetAppInfo(QStringLiteral("FileVersion"), QCoreApplication::applicationFilePath()), country,
                           inmediatos, &message);
        // The message filled in by WebserviceInit is shown only when it says not to go on;
        // otherwise the result is a plain "ok".
        report(goOn ? QStringLiteral("ok") : message);
        return goOn ? 0 : 1;
    }
    // From here on request and billing share their preparation: one dossier code must be left once
    // the options are taken.
    ToolContext::expectArguments(args, 1, 1);
    TDM tdm(context.storeSettings(), certificate);
    tdm.initDataBase();
    // The dossier is located before its profile is read and before anything is sent, because those
    // steps receive tdm and not the code.
    ToolContext::locateDossier(tdm, args[0]);
    const bool inmediato = DossierProfiles(tdm, context.op()).isCertificadoInmediato();
    // The verb is checked only now, so an unknown one with a single argument reaches UsageError
    // after the store was opened and the dossier located.
    bool ok = false;
    if (verb == QLatin1String("request"))
        ok = EnviarDatosBasicosSolicitud(webServices, tdm, inmediato);
    else if (verb == QLatin1String("billing"))
        ok = EnviarDatosFacturacion(webServices, tdm, certificate, context.op(), {deviceType, deviceUid}, inmediato,
                                    QStringLiteral("Tessaly"));
    else
        throw UsageError();
    report(ok ? QStringLiteral("ok") : QStringLiteral("failed"));
    return ok ? 0 : 1;
}

}  // namespace

const std::vector<ToolCommand>& httpCommands() {
    // Each entry ties a command word to its usage text and its handler. The list is static, so the
    // returned reference outlives the call.
    static const std::vector<ToolCommand> commands = {
        {"http", "http get URL OUTFILE | http post URL BODYFILE", runHttpCommand},
        {"ws",
         "ws init --serial S | ws request CODE [--serial S]\n  ws billing CODE [--serial S] [--device-type T] "
         "[--device-uid U]",
         runWsCommand},
    };
    return commands;
}

}  // namespace tessaly
