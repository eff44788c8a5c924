#include "core/crypto/KCFCryptomanager.h"
#include "core/documents/TImprimirFormularios.h"
#include "core/issuing/DocumentUpload.h"
#include "core/issuing/IssuingServices.h"
#include "core/issuing/PackageCheck.h"
#include "core/issuing/RequestSubmission.h"
#include "core/issuing/TokenDocumentSigner.h"
#include "core/request/RequestEnvironment.h"
#include "core/settings/KCFSessionManager.h"
#include "core/shared/PrivateFile.h"
#include "core/store/CertificateTypes.h"
#include "core/store/TDM.h"
#include "core/token/PdfSignature.h"
#include "core/token/TCertificateAR.h"
#include "tool/PetitionCommands.h"
#include "tool/ToolContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tessaly {
namespace {

// request package CODE --serial S [--testimony] [--password-out FILE]
// [--device-serial T] [--offline]: the dossier's request built, signed with
// the operator's token and packed; a power of attorney goes PDF-signed to the
// subscriber's token T and to the authority's upload (on line).
int runRequestPackage(ToolContext& context, QStringList args) {
    // Options are taken out of the list first, so that what remains can be counted. For example 12
    // --serial S --offline leaves just 12, which passes the check for exactly one argument.
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    const QString passwordOut = ToolContext::takeOption(args, QStringLiteral("--password-out"));
    const QString deviceSerial = ToolContext::takeOption(args, QStringLiteral("--device-serial"));
    const bool testimony = args.removeAll(QStringLiteral("--testimony")) > 0;
    const bool offline = args.removeAll(QStringLiteral("--offline")) > 0;
    ToolContext::expectArguments(args, 1, 1);
    // The operator's token must be named here because the package is signed with it.
    if (serial.isEmpty()) throw UsageError();

    FixedRegistrationAuthority nobody(-1, QString());
    TDM tdm(context.storeSettings(), nobody);
    tdm.initDataBase();
    // Makes the dossier current in tdm. The issuing context and services made below work on that
    // current dossier, so this must come before them.
    ToolContext::locateDossier(tdm, args[0]);
    TCertificateAR& certificate = context.operatorCertificate(serial);
    TIssuingContext issuing = context.issuingContext(tdm, certificate);
    // Set before the services are made from this context. It is empty when --device-serial is not
    // given.
    issuing.subscriberTokenSerial = deviceSerial;
    IssuingServices services(issuing);

    TPackageRequest request = services.packageRequest(!offline);
    const TRequestDocuments documents = services.buildDocuments({}, {});
    request.locator = services.locator();
    // The request holds only a pointer to the local documents, so they must stay alive and in
    // place until EnziparDocumentos has returned.
    request.documents = &documents;
    // A RequestError raised while the paper texts are made is turned into a ToolError, so its
    // message reaches the operator the same way as the other failures here.
    try {
        request.texts = services.paperTexts(documents, testimony);
    } catch (const RequestError& error) {
        throw ToolError(QString::fromStdString(error.what()));
    }
    // The audit log names the subscriber's device, not the operator's token.
    request.auditLog = services.auditLog(deviceSerial);
    // A new password is made on each run. This handler writes it nowhere but to the file named by
    // --password-out, so leaving that option out means it is not reported.
    request.clientPassword = generateClientPassword();

    // The PIN is read only now, after the documents and texts are built, so a dossier that cannot
    // be built fails before the token session is opened.
    TokenDocumentSigner signer(certificate, ToolContext::readPin());
    if (const QString failure = signer.sessionFailure(); !failure.isEmpty()) throw ToolError(failure);
    // A document base of pkcs and a locator of 123 give pkcs_123.zip in the work folder. The
    // request send command cuts the locator out again after the first underscore, so the two must
    // change together.
    const QString path =
        QDir(context.workstation().folder())
            .filePath(request.documentBase + QLatin1Char('_') + request.locator + QStringLiteral(".zip"));
    const TPackageResult package = EnziparDocumentos(request, signer, path);
    // Warnings are printed before the result is tested, so they are seen even when packing failed.
    for (const QString& message : package.messages) ToolContext::print(QStringLiteral("warning=") + message);
    // An empty path is the sign that no package was made; the reason is then in failure.
    if (package.path.isEmpty()) throw ToolError(package.failure);
    // Written only once the package exists. If this write fails the command ends in an error, yet
    // the ZIP stays in the work folder. The line end added here is trimmed off again by package
    // verify.
    if (!passwordOut.isEmpty() && !writePrivateFile(passwordOut, request.clientPassword.toLatin1() + '\n'))
        throw ToolError(QStringLiteral("cannot write %1").arg(passwordOut));
    ToolContext::print(QStringLiteral("locator=") + request.locator);
    ToolContext::print(QStringLiteral("package=") + package.path);
    for (const QString& entry : package.entries) ToolContext::print(QStringLiteral("entry=") + entry);
    // An oversized image is a warning only: the package is kept and the exit code stays 0.
    if (!package.withinSize) ToolContext::print(QStringLiteral("warning=an attached image is over the size limit"));
    return 0;
}

// package verify-pdf PDF [--ca PEM]: the last signature of a signed PDF (the power of attorney) checked.
int runPdfVerify(const QStringList& arguments) {
    QStringList args = arguments;
    const QString ca = ToolContext::takeOption(args, QStringLiteral("--ca"));
    ToolContext::expectArguments(args, 1, 1);
    QString error;
    const auto verified = pdfsignature::verifyLast(ToolContext::readFile(args[0]), ca, &error);
    // A failed check travels as a ToolError, with signature=FAIL in front of the reason, so the
    // lines below are printed for a verified signature only.
    if (!verified) throw ToolError(QStringLiteral("signature=FAIL ") + error);
    ToolContext::print(QStringLiteral("signature=ok"));
    ToolContext::print(QStringLiteral("signer=") + verified->signerSubject);
    return 0;
}

// package verify ZIP [--ca PEM] [--password-file FILE]: a package checked as the authority checks it;
// sound (exit 0) only with --ca, which checks who signed.
int runPackageCommand(ToolContext& context, const QStringList& arguments) {
    // With no arguments value(0) is an empty string, which matches neither verb and so ends as a
    // usage error.
    if (arguments.value(0) == QLatin1String("verify-pdf")) return runPdfVerify(arguments.mid(1));
    if (arguments.value(0) != QLatin1String("verify")) throw UsageError();
    QStringList args = arguments.mid(1);
    const QString ca = ToolContext::takeOption(args, QStringLiteral("--ca"));
    const QString passwordFile = ToolContext::takeOption(args, QStringLiteral("--password-file"));
    ToolContext::expectArguments(args, 1, 1);
    // Unset means no password was given, which differs from an empty one: an empty password file
    // still sets the value. Trimming removes the line end that request package writes after the
    // password.
    std::optional<QString> password;
    if (!passwordFile.isEmpty()) password = QString::fromLatin1(ToolContext::readFile(passwordFile)).trimmed();
    // The settings are read only if the configuration file exists. Without it the default affixes
    // are used, so a package can also be checked on a workstation that has not been set up.
    const TClientCopyAffixes affixes = QFileInfo::exists(context.workstation().configuracionXml())
                                           ? TClientCopyAffixes::fromSettings(context.settings())
                                           : TClientCopyAffixes();
    const TPackageCheck check = checkPackage(args[0], ca, password, affixes);
    // This is a failure of the check as a whole. A single bad entry does not end the run here; it
    // is listed below with its reason.
    if (!check.failure.isEmpty()) throw ToolError(check.failure);
    for (const TEntryCheck& entry : check.entries)
        ToolContext::print(QStringLiteral("entry=") + entry.name +
                           (entry.ok ? QStringLiteral(" ok") : QStringLiteral(" FAIL ") + entry.reason));
    // The client copy has three outcomes: ok, FAIL, or no line at all when the value is unset.
    if (check.client) ToolContext::print(*check.client ? QStringLiteral("client=ok") : QStringLiteral("client=FAIL"));
    // Without a CA any signer passes: the package is not called sound then.
    ToolContext::print(check.signerChecked ? QStringLiteral("signer=ok") : QStringLiteral("signer=unchecked"));
    // Both conditions are needed. A package whose entries all pass but whose signer was not
    // checked still gives exit code 1.
    return check.ok() && check.signerChecked ? 0 : 1;
}

// request send ZIP [--serial S]: the package delivered to the authority's
// registry-request service; the operator of token S is named in a support mail.
int runRequestSend(ToolContext& context, const QStringList& arguments) {
    QStringList args = arguments;
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    ToolContext::expectArguments(args, 1, 1);
    // Without --serial no certificate is looked up and the name stays empty.
    const QString operatorName = serial.isEmpty() ? QString() : context.operatorCertificate(serial).fullName();
    // A wrong path is refused before the mail and submission objects are set up and before
    // anything is sent.
    if (!QFileInfo(args[0]).isFile()) throw ToolError(QStringLiteral("cannot read %1").arg(args[0]));
    KCFSessionManager& settings = context.settings();
    AuthorityMail mail(TAuthorityAddresses::fromSettings(settings), httpsMailerPost(settings));
    KCFCryptomanager cipher;
    RequestSubmission submission(settings, &cipher, context.op(), mail,
                                 QDir(context.workstation().folder()).filePath(QStringLiteral("app.ini")));
    // The locator is in the package's name (pkcs_LOCATOR.zip).
    const QString locator = QFileInfo(args[0]).completeBaseName().section(QLatin1Char('_'), 1);
    QString alert;
    if (submission.SendToServer(args[0], locator, operatorName, &alert, false)) {
        ToolContext::print(QStringLiteral("result=accepted"));
        return 0;
    }
    // A refused delivery is a result and not a ToolError: its class and message go out as normal
    // lines and the exit code is 1.
    ToolContext::print(QStringLiteral("class=") + submission.FLastError());
    // Line breaks of the form used in the alert become spaces, so that the message stays on one
    // output line.
    ToolContext::print(QStringLiteral("message=") +
                       QString(alert).replace(QStringLiteral("\n\r"), QStringLiteral(" ")));
    return 1;
}

// request xml CODE [--serial S] [--module PATH] OUTDIR: the documents of a
// dossier as Generate ID builds them, written only when all could be built.
int runRequestCommand(ToolContext& context, const QStringList& arguments) {
    if (arguments.value(0) == QLatin1String("package")) return runRequestPackage(context, arguments.mid(1));
    if (arguments.value(0) == QLatin1String("send")) return runRequestSend(context, arguments.mid(1));
    if (arguments.value(0) == QLatin1String("secured")) return runRequestSecured(context, arguments.mid(1));
    if (arguments.value(0) == QLatin1String("copy")) return runRequestCopy(context, arguments.mid(1));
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
        {"request",
         "request xml CODE [--serial S] [--module PATH] OUTDIR\n"
         "  request package CODE --serial S [--testimony] [--password-out FILE] [--device-serial T] [--offline]\n"
         "  request send ZIP [--serial S] | request secured CODE\n"
         "  request copy CODE --drive PATH [--force-new-password] [--password-out FILE] [--letter-pdf OUT] [--serial "
         "S]",
         runRequestCommand, true},
    };
    return commands;
}

const std::vector<ToolCommand>& packageCommands() {
    static const std::vector<ToolCommand> commands = {
        {"package", "package verify ZIP [--ca PEM] [--password-file FILE] | verify-pdf PDF [--ca PEM]",
         runPackageCommand},
    };
    return commands;
}

}  // namespace tessaly
