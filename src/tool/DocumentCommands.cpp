// document: the paper side of a request, as HTML or PDF.

#include "core/documents/TImprimirFormularios.h"
#include "core/dossier/ReaScanCount.h"
#include "core/issuing/IssuingServices.h"
#include "core/request/RequestEnvironment.h"
#include "core/settings/KCFSessionManager.h"
#include "core/shared/Cp1252.h"
#include "core/shared/PrivateFile.h"
#include "core/store/CertificatePolicies.h"
#include "core/store/TDM.h"
#include "core/token/TCertificateAR.h"
#include "render/DocumentPages.h"
#include "tool/CaptureCommands.h"
#include "tool/ToolContext.h"

#include <QCoreApplication>

#include <cstdio>

namespace tessaly {
namespace {

// document CODE KIND [--serial S] [--lang ESP|CAT] [--password DIGITS] (--html OUT | --pdf OUT)
int runDocumentCommand(ToolContext& context, const QStringList& arguments) {
    if (arguments.value(0) == QLatin1String("limits")) return runDocumentLimits(arguments.mid(1));
    if (arguments.value(0) == QLatin1String("attach")) return runDocumentAttach(context, arguments.mid(1));
    QStringList args = arguments;
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    const QString languageOption = ToolContext::takeOption(args, QStringLiteral("--lang")).toUpper();
    const QString password = ToolContext::takeOption(args, QStringLiteral("--password"));
    const QString htmlPath = ToolContext::takeOption(args, QStringLiteral("--html"));
    const QString pdfPath = ToolContext::takeOption(args, QStringLiteral("--pdf"));
    ToolContext::expectArguments(args, 2, 2);
    if (htmlPath.isEmpty() == pdfPath.isEmpty()) throw UsageError();
    if (!languageOption.isEmpty() && languageOption != QLatin1String("ESP") && languageOption != QLatin1String("CAT"))
        throw UsageError();
    const QString kind = args[1];

    FixedRegistrationAuthority nobody(-1, QString());
    TDM tdm(context.storeSettings(), nobody);
    tdm.initDataBase();
    ToolContext::locateDossier(tdm, args[0]);
    const TRequestDossier dossier = readRequestDossier(tdm);

    KCFSessionManager& settings = context.settings();
    const TCertificateAR& certificate = context.operatorCertificate(serial);
    const QString country = context.storedCountry().toLower();
    const TApplicationFormBuild request =
        GenerarXMLID(dossier,
                     requestEnvironment(context.workstation().folder(), settings, certificate, country,
                                        QCoreApplication::applicationFilePath()),
                     tdm.policies(), {.includeAllData = true});
    TDocumentContext documentContext = issuingDocumentContext(
        settings, certificate, country,
        languageOption.isEmpty() ? documentLanguage(country, dossier.extratitular.text(QStringLiteral("C334")))
                                 : languageOption,
        &request.ApplicationForm);
    const QString language = documentContext.language;

    TImprimirFormularios printing(dossier, documentContext, context.op());
    QString html;
    if (kind == QLatin1String("formulario") || kind == QLatin1String("contrato")) {
        const DocumentKind family =
            kind == QLatin1String("formulario") ? DocumentKind::Formulario : DocumentKind::Contrato;
        if (!certificateFamily(dossier.type(), dossier.extensiontitular.value(QStringLiteral("SSL_TipoSSL")).toInt(),
                               dossier.extensiontitular.value(QStringLiteral("Sede_TipoSede")).toInt(), QString())) {
            std::fputs("TIPO NO CONTROLADO\n", stderr);
            return 1;
        }
        html = family == DocumentKind::Formulario ? printing.prepareFormulario(language)
                                                  : printing.prepareContrato(language);
    } else if (kind == QLatin1String("actaident")) {
        html = printing.prepareActaIden(language);
    } else if (kind == QLatin1String("actatestim")) {
        html = printing.prepareActaTest(language);
    } else if (kind == QLatin1String("acta")) {
        html = printing.prepareActa(
            QString::number(certificate.getAR()) + QStringLiteral(", ") + certificate.getRazonSocial(), language);
    } else if (kind == QLatin1String("carta")) {
        // The letter shows the first half of the client password only.
        html = printing.fillCarta(dossier.titular.text(QStringLiteral("NIFtitular")),
                                  password.left(4) + QStringLiteral("****"), language, false);
    } else if (kind == QLatin1String("cartamandatario")) {
        html = printing.prepareCartaMandatario(language);
    } else if (kind == QLatin1String("proforma")) {
        // The digitised documents the dossier's REA count holds, as the window's invoice counts them.
        const int scanned = ReaScanCount(context.reaScanFile()).of(dossier.titular.text(QStringLiteral("Codigo")));
        const int charging = dossier.facturacion.text(QStringLiteral("cobrador")).toInt();
        html = printing.fillFacturaProformaREA(scanned, charging == 0 || charging == 3);
    } else {
        throw UsageError();
    }
    if (html.isEmpty()) throw ToolError(QStringLiteral("no template for %1").arg(kind));

    const QString path = htmlPath.isEmpty() ? pdfPath : htmlPath;
    const QByteArray bytes = htmlPath.isEmpty() ? DocumentPages(html).toPdf() : cp1252::fromUnicode(html);
    if (!writePrivateFile(path, bytes)) throw ToolError(QStringLiteral("cannot write %1").arg(path));
    ToolContext::print(QStringLiteral("written=") + path);
    return 0;
}

}  // namespace

const std::vector<ToolCommand>& documentCommands() {
    static const std::vector<ToolCommand> commands = {
        {"document",
         "document CODE formulario|contrato|actaident|actatestim|acta|carta|cartamandatario|proforma [--serial S]\n"
         "  [--lang ESP|CAT] [--password DIGITS] (--html OUT | --pdf OUT)\n"
         "  document limits FILE [--signed] | document attach CODE --serial S [--kind K] [--representation] FILE ...",
         runDocumentCommand, true},
    };
    return commands;
}

}  // namespace tessaly
