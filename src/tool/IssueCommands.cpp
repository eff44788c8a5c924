// issue and pending: Generate ID for one dossier, and the off-line queue.

#include "tool/IssueCommands.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/issuing/ActaLaunch.h"
#include "core/issuing/AuthorityMail.h"
#include "core/issuing/GenerateIdPipeline.h"
#include "core/issuing/IssuingServices.h"
#include "core/issuing/IssuingSetup.h"
#include "core/issuing/IssuingWorkFolder.h"
#include "core/issuing/PendingQueue.h"
#include "core/issuing/TokenDocumentSigner.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/PrivateFile.h"
#include "core/store/TDM.h"
#include "core/token/TCertificateAR.h"
#include "render/DocumentPages.h"
#include "tool/ToolContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace tessaly {
namespace {

// Writes each document the pipeline prints as DIR/<name>.pdf.
class PdfFolderViewer : public IDocumentViewer {
public:
    explicit PdfFolderViewer(QString folder) : m_folder(std::move(folder)) {}
    // A path is noted only after its file was written, so written() never lists a document that
    // failed. The name comes from the document itself, so two documents with the same saveAsName
    // aim at the same file. A failed write throws out of show() into the code that asked for the
    // printing.
    void show(const TViewedDocument& document) override {
        const QString path = QDir(m_folder).filePath(document.saveAsName + QStringLiteral(".pdf"));
        if (!writePrivateFile(path, DocumentPages(document.html).toPdf()))
            throw ToolError(QStringLiteral("cannot write %1").arg(path));
        m_written.append(path);
    }
    const QStringList& written() const { return m_written; }

private:
    QString m_folder;
    QStringList m_written;
};

// Both issue and pending build their setup here, from the same workstation folder and settings, so
// that a package queued by one is looked for in the same place by the other.
IssuingSetup setupFor(ToolContext& context) {
    return IssuingSetup(context.workstation().folder(), context.settings());
}

// The result lines of a run; messages keep to one line.
void printResult(const TGenerateIdResult& result) {
    ToolContext::print(QStringLiteral("locator=") + result.locator);
    switch (result.end) {
        case TGenerateIdResult::End::Sent:
        case TGenerateIdResult::End::EndProgram:
            ToolContext::print(QStringLiteral("result=sent"));
            break;
        case TGenerateIdResult::End::Queued:
            ToolContext::print(QStringLiteral("result=queued"));
            break;
        case TGenerateIdResult::End::Cancelled:
            ToolContext::print(QStringLiteral("result=cancelled code=%1").arg(result.cancelCode));
            break;
    }
    // Callers read the output line by line, so a run of line breaks becomes one space:
    // "a\r\n\r\nb" prints as "a b". The text is copied first because replace() changes the string
    // in place and result is const.
    if (!result.message.isEmpty())
        ToolContext::print(QStringLiteral("message=") +
                           QString(result.message).replace(QRegularExpression("[\r\n]+"), QStringLiteral(" ")));
    if (!result.securePath.isEmpty()) ToolContext::print(QStringLiteral("secured=") + result.securePath);
    if (result.copied) ToolContext::print(QStringLiteral("copied=yes"));
}

}  // namespace

TGenerateIdResult issueCurrentDossier(ToolContext& context, TDM& tdm, TCertificateAR& certificate,
                                      IDocumentSigner& signer, const TIssueOptions& options, QStringList* printed) {
    TGenerateIdInputs inputs = options.inputs;
    // As from the window: the request page's key defaults, then the gate of every launch.
    ValoresPorDefecto(tdm);
    if (!tdm.ViewMain().post()) throw ToolError(QStringLiteral("the dossier was not saved"));
    const bool testCertificates = settingIsOn(context.settings(), SettingKey::CertificadosPrueba);
    if (const QString refusal =
            options.gate ? generateIdRefusal(tdm, context.storedCountry(), certificate.getEMail(), testCertificates)
                         : QString();
        !refusal.isEmpty()) {
        ToolContext::writeRaw(refusal.toUtf8() + '\n');
        throw ToolError(QStringLiteral("the dossier may not be issued yet"));
    }
    if (!options.deviceSerial.isEmpty()) {
        // The serial goes into the request: only that of a token that is there, as the token gives it.
        ITokenBridge& bridge = certificate.getSignatureManager().bridge();
        if (!bridge.isConnectedToken(options.deviceSerial.trimmed()))
            throw ToolError(QStringLiteral("no connected token has the serial %1").arg(options.deviceSerial));
        inputs.tokenSerial = options.deviceSerial.trimmed();
        inputs.deviceLabel = deviceLabel(bridge.getType(inputs.tokenSerial));
    }
    inputs.drive = options.drive;
    if (!options.printTo.isEmpty() && !QDir().mkpath(options.printTo))
        throw ToolError(QStringLiteral("cannot create %1").arg(options.printTo));

    const IssuingSetup issuingSetup = setupFor(context);
    TWebServices webServices(context.webServiceEndpoints(), context.op());
    PdfFolderViewer viewer(options.printTo);
    TIssuingContext issuing = context.issuingContext(tdm, certificate);
    issuing.webServices = &webServices;
    issuing.viewer = options.printTo.isEmpty() ? nullptr : &viewer;
    issuing.subscriberTokenSerial = options.deviceSerial;
    IssuingServices services(issuing);

    // A run killed before this one left its work folder: it goes now.
    issuingSetup.recoverInterruptedRuns();
    const IssuingWorkFolder work(context.workstation().folder());
    if (!work.isValid()) throw ToolError(QStringLiteral("no private work folder"));
    GenerateIdPipeline pipeline(services, signer, context.op(), issuingSetup.folders(work.path()));
    const TGenerateIdResult result = pipeline.InitProcess(inputs);
    if (printed) *printed = viewer.written();
    return result;
}

namespace {

// issue CODE --serial S [--offline] [--testimony] [--device-serial T] [--drive PATH] [--software] [--print-to DIR]
int runIssue(ToolContext& context, const QStringList& arguments) {
    QStringList args = arguments;
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    TIssueOptions options;
    options.deviceSerial = ToolContext::takeOption(args, QStringLiteral("--device-serial"));
    options.drive = ToolContext::takeOption(args, QStringLiteral("--drive"));
    options.printTo = ToolContext::takeOption(args, QStringLiteral("--print-to"));
    options.inputs.WithConexion = args.removeAll(QStringLiteral("--offline")) == 0;
    options.inputs.testimony = args.removeAll(QStringLiteral("--testimony")) > 0;
    options.inputs.GenerateActaSoftware = args.removeAll(QStringLiteral("--software")) > 0;
    ToolContext::expectArguments(args, 1, 1);
    if (serial.isEmpty()) throw UsageError();

    TCertificateAR& certificate = context.operatorCertificate(serial);
    TDM tdm(context.storeSettings(), certificate);
    tdm.initDataBase();
    ToolContext::locateDossier(tdm, args[0]);
    TokenDocumentSigner signer(certificate, ToolContext::readPin());
    if (const QString failure = signer.sessionFailure(); !failure.isEmpty()) throw ToolError(failure);
    QStringList printed;
    const TGenerateIdResult result = issueCurrentDossier(context, tdm, certificate, signer, options, &printed);
    printResult(result);
    for (const QString& path : std::as_const(printed)) ToolContext::print(QStringLiteral("printed=") + path);
    return result.end == TGenerateIdResult::End::Sent || result.end == TGenerateIdResult::End::Queued ? 0 : 1;
}

// pending list | pending delete L | pending publish --serial S [--delete-known]
int runPending(ToolContext& context, const QStringList& arguments) {
    const QString verb = arguments.value(0);
    QStringList args = arguments.mid(1);
    // The queue needs nothing but the workstation folder and the settings, which is why list and
    // delete work without a certificate, a PIN or the store.
    const IssuingSetup issuingSetup = setupFor(context);
    const PendingQueue queue(issuingSetup.pendingFolder());
    if (verb == QLatin1String("list")) {
        ToolContext::expectArguments(args, 0, 0);
        // The locator is derived from the package's name through TPendingName, so listing does not
        // open the packages here.
        for (const QString& package : queue.packages()) ToolContext::print(TPendingName::of(package).localizador);
        return 0;
    }
    if (verb == QLatin1String("delete")) {
        ToolContext::expectArguments(args, 1, 1);
        if (!queue.remove(args[0])) throw ToolError(QStringLiteral("no pending package %1").arg(args[0]));
        return 0;
    }
    // list and delete have returned by now; whatever is not publish is refused before any option
    // is taken.
    if (verb != QLatin1String("publish")) throw UsageError();
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    const bool deleteKnown = args.removeAll(QStringLiteral("--delete-known")) > 0;
    ToolContext::expectArguments(args, 0, 0);
    if (serial.isEmpty()) throw UsageError();
    // An empty queue is a success and ends here, before the certificate and the PIN are asked for.
    // It prints the same closing "errors=" line as a real run, so a caller can parse both alike.
    if (queue.packages().isEmpty()) {
        ToolContext::print(QStringLiteral("No existen peticiones pendientes."));
        ToolContext::print(QStringLiteral("errors=0"));
        return 0;
    }

    TCertificateAR& certificate = context.operatorCertificate(serial);
    TokenDocumentSigner signer(certificate, ToolContext::readPin());
    if (!signer.sessionFailure().isEmpty()) throw ToolError(QStringLiteral("El password introducido no es correcto"));
    TDM tdm(context.storeSettings(), certificate);
    tdm.initDataBase();
    TIssuingContext issuing = context.issuingContext(tdm, certificate);
    // The submission service and the support address both come from this object, so it must live
    // until the publication has run; hence a named local and not a temporary.
    AuthorityLink authority(context.workstation().folder(), context.settings(), context.op());
    const TPublicationServices services = publicationServices(issuing, authority.submission(), signer);

    // Leftovers of interrupted runs are dealt with before publishing starts, in the same order as
    // in runIssue.
    issuingSetup.recoverInterruptedRuns();
    // The fields set below are the publication's options, so they have to be filled before run()
    // is called in the loop header.
    PendingPublication publication(queue, services, context.op());
    publication.deleteKnown = deleteKnown;
    publication.supportAddress = authority.mail().addresses().supportEmail;
    // secureFolder keeps its initial value unless the setup keeps secured copies.
    if (issuingSetup.keepsSecuredCopies()) publication.secureFolder = issuingSetup.secureFolder();
    // run() is called once, before the first line is printed. A failed package does not end the
    // loop: it gives "error=", its locator, a space and the error flattened to one line.
    for (const TPublishedPackage& package : publication.run())
        ToolContext::print(
            package.published ? QStringLiteral("published=") + package.localizador
                              : QStringLiteral("error=") + package.localizador + QLatin1Char(' ') +
                                    QString(package.error).replace(QRegularExpression("[\r\n]+"), QStringLiteral(" ")));
    if (publication.cancelled()) ToolContext::print(QStringLiteral("El proceso ha sido cancelado."));
    ToolContext::print(QStringLiteral("errors=%1").arg(publication.errors()));
    // The status follows the error count alone, so a cancelled run without errors also exits with
    // 0; the cancellation shows only in the printed line.
    return publication.errors() == 0 ? 0 : 1;
}

}  // namespace

const std::vector<ToolCommand>& issueCommands() {
    // The usage text of issue breaks after --software to keep the help within a readable width,
    // and the static list outlives the call.
    static const std::vector<ToolCommand> commands = {
        {"issue",
         "issue CODE --serial S [--offline] [--testimony] [--device-serial T] [--drive PATH] [--software]\n"
         "  [--print-to DIR]",
         runIssue, true},
        {"pending", "pending list | pending delete L | pending publish --serial S [--delete-known]", runPending},
    };
    return commands;
}

}  // namespace tessaly
