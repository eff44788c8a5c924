#include "gui/issuing/IssuingEntries.h"

#include "core/app/ApplicationContext.h"
#include "core/app/OperatorLogin.h"
#include "core/config/WorkstationSettings.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/documents/DocumentationList.h"
#include "core/dossier/ReaScanCount.h"
#include "core/http/WebServices.h"
#include "core/issuing/ForOneStep.h"
#include "core/issuing/IssuingServices.h"
#include "core/issuing/IssuingSetup.h"
#include "core/issuing/IssuingWorkFolder.h"
#include "core/issuing/PendingQueue.h"
#include "core/issuing/PetitionCopy.h"
#include "core/issuing/TokenDocumentSigner.h"
#include "core/settings/ICFSessionManager.h"
#include "core/shared/IOperator.h"
#include "core/store/DossierProfiles.h"
#include "core/store/TDM.h"
#include "core/token/Pkcs11TokenBridge.h"
#include "core/token/TCertificateAR.h"
#include "gui/documents/DocumentViewer.h"
#include "gui/issuing/GenerateIdDialog.h"
#include "gui/issuing/PendingDialogs.h"
#include "gui/issuing/TFFormModalForOne.h"
#include "gui/issuing/TFFormmodalCopyPetition.h"
#include "gui/token/PasswordDialogs.h"

#include <QCoreApplication>
#include <QDir>

namespace tessaly::issuingentries {
namespace {

const QString kTitle = QStringLiteral("Tessaly");

// The pending representation requests of the operator's token (its storage, else the workstation folder),
// loaded; none, after telling the operator, when the file is not a list.
std::optional<TForOnePendingList> loadForOneList(ApplicationContext& context, IOperator& op) {
    QString mount;
    if (OperatorLogin* login = context.operatorLogin(); login && login->chosen())
        mount = login->bridge().getLetter(login->chosen()->tokenSerial());
    TForOnePendingList list(TForOnePendingList::folderFor(mount, context.workstation().folder()),
                            TForOnePendingList::keyFrom(&context.settings()));
    if (list.load()) return list;
    op.ShowMessageSevere(kTitle, QStringLiteral("No se puede leer la lista de certificados de representación "
                                                "pendientes: ") +
                                     list.filePath());
    return std::nullopt;
}

// Null means the operator has already been told why, so callers just return. The certificate
// belongs to the login and the pointer is only borrowed.
TCertificateAR* operatorCertificate(ApplicationContext& context, IOperator& op) {
    if (OperatorLogin* login = context.operatorLogin()) return &login->certificate();
    op.ShowMessageOK(kTitle, QStringLiteral("No hay certificado de operador: la aplicación se inició sin token."));
    return nullptr;
}

// Fills the part common to all operations with borrowed pointers, so the context, certificate and
// operator must outlive the result. webServices, viewer and typeDescription are left for the
// caller to set when its operation needs them.
TIssuingContext issuingContext(ApplicationContext& context, TCertificateAR& certificate, IOperator& op) {
    TIssuingContext issuing;
    issuing.workstationFolder = context.workstation().folder();
    issuing.programPath = QCoreApplication::applicationFilePath();
    // Reads the two fields assigned just above, so it has to come after them.
    issuing.reaScanFile = ReaScanCount::pathFor(issuing.workstationFolder, issuing.programPath);
    issuing.country = context.environment().si_ISOCountry.toLower();
    issuing.settings = &context.settings();
    issuing.tdm = &context.dataModule();
    issuing.certificate = &certificate;
    issuing.op = &op;
    return issuing;
}

IssuingSetup setupFor(ApplicationContext& context) {
    return IssuingSetup(context.workstation().folder(), context.settings());
}

// The device panel of the dialog: the tokens the bridge sees besides the
// operator's, and what the preparation copies from the program's data folder.
void offerSubscriberDevices(ApplicationContext& context, TGenerateIdSetup& setup) {
    // Without a login the callbacks stay empty, and calling an empty std::function throws.
    // generateId() gets here only after operatorCertificate() has found a login.
    OperatorLogin* login = context.operatorLogin();
    if (!login) return;
    Pkcs11TokenBridge& bridge = login->bridge();
    setup.operatorTokenSerial = login->chosen() ? login->chosen()->tokenSerial() : QString();
    // Asks the bridge again on each call, so a token plugged in while the dialog is open can
    // appear. The bridge is captured by reference and belongs to the login, which must outlive the
    // setup.
    setup.tokenSerials = [&bridge] {
        QStringList serials;
        for (int i = 0, count = bridge.getTokenCount(); i < count; ++i) serials.append(bridge.getSerialNumber(i));
        return serials;
    };
    setup.tokenKind = [&bridge](const QString& serial) { return bridge.getType(serial); };
    setup.tokenMountPath = [&bridge](const QString& serial) { return bridge.getLetter(serial); };
    // A separate copy lets the lambda own the serial instead of pointing into setup, which is
    // itself copied into the dialog.
    const QString operatorSerial = setup.operatorTokenSerial;
    setup.operatorTokenPresent = [&bridge, operatorSerial] {
        // With no chosen certificate the serial is empty and the operator's token counts as
        // present, since there is none to look for.
        return operatorSerial.isEmpty() || bridge.isConnectedToken(operatorSerial);
    };
    setup.sources = deviceSources(context);
}

}  // namespace

QString secureFolder(ApplicationContext& context) {
    return setupFor(context).secureFolder();
}

TDeviceSources deviceSources(ApplicationContext& context) {
    TDeviceSources sources;
    // Resolved from the executable's folder, not the current directory: a program in /opt/app/bin
    // gives /opt/app/bin/../data, as absoluteFilePath() does not collapse the dots.
    sources.dataFolder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../data"));
    sources.isoCountry = context.environment().si_ISOCountry.toLower();
    sources.countryValue = sources.isoCountry.toUpper();
    return sources;
}

TLaunchOutcome generateId(ApplicationContext& context, IOperator& op, QWidget* parent,
                          const std::function<void()>& afterwards, const TLaunchRequest& launch) {
    TCertificateAR* certificate = operatorCertificate(context, op);
    TDM& tdm = context.dataModule();
    if (!certificate || tdm.ViewMain().isEmpty()) return {};
    const QString locator = tdm.ViewMain().text(QStringLiteral("CarpetaCalc"));
    const IssuingSetup issuingSetup = setupFor(context);
    TWebServices webServices(issuingSetup.webServiceEndpoints(context.environment().services), op);
    DialogDocumentViewer viewer(parent);
    TIssuingContext issuing = issuingContext(context, *certificate, op);
    issuing.webServices = &webServices;
    issuing.viewer = launch.documentation ? static_cast<IDocumentViewer*>(launch.documentation) : &viewer;
    issuing.typeDescription = launch.typeDescription.isEmpty() ? tdm.ViewMain().text(QStringLiteral("LookUpTipoCert"))
                                                               : launch.typeDescription;
    IssuingServices services(issuing);
    TokenDocumentSigner signer(*certificate);

    const IssuingWorkFolder work(context.workstation().folder());
    if (!work.isValid()) {
        op.ShowMessageSevere(kTitle, QStringLiteral("No se ha podido crear la carpeta de trabajo."));
        return {};
    }
    GenerateIdPipeline pipeline(services, signer, op, issuingSetup.folders(work.path()));
    pipeline.representationStep = [&context, &op, parent](const TForOneEntry& entry, bool online) {
        std::optional<TForOnePendingList> list = loadForOneList(context, op);
        if (!list) return false;
        TForOneProgramCreator creator = forOneCreatorFrom(&context.settings());
        TForOneStepServices step{creator, *list, op, [parent] {
                                     return getPSW(forOnePasswordText(false, {}), forOnePasswordText(true, {}),
                                                   kForOneMinimumPassword, dialogPasswordPrompt(parent),
                                                   dialogPasswordNotice(parent));
                                 }};
        return createOrKeepForOne(entry, online, step);
    };

    TGenerateIdSetup setup;
    setup.Generar = launch.mode.pipeline();
    setup.Preparar = launch.mode.preparation();
    setup.locator = locator;
    setup.inputs.WithConexion = !context.offline();
    setup.inputs.CrearCertificadoForOne = launch.mode.representation();
    setup.inputs.GenerateActaSoftware = launch.software;
    setup.inputs.testimony = launch.testimony;
    setup.inputs.include = launch.include;
    setup.immediate = DossierProfiles(tdm, op).isCertificadoInmediato();
    setup.filterOperatorDossiers = afterwards;
    if (setup.Preparar) offerSubscriberDevices(context, setup);
    GenerateIdDialog dialog(pipeline, setup, op, parent);
    dialog.exec();
    TLaunchOutcome outcome;
    outcome.endProgram = dialog.outcome().end == TGenerateIdResult::End::EndProgram;
    outcome.sent = dialog.outcome().end == TGenerateIdResult::End::Sent;
    outcome.completed = outcome.sent || dialog.outcome().end == TGenerateIdResult::End::Queued;
    outcome.processed = dialog.processed();
    return outcome;
}

namespace {

// SHOW fills the current dossier's documents into the viewer, for the operator's certificate.
void showDocuments(ApplicationContext& context, IOperator& op, QWidget* parent,
                   const std::function<void(const TIssuingContext&)>& show) {
    TCertificateAR* certificate = operatorCertificate(context, op);
    if (!certificate || context.dataModule().ViewMain().isEmpty()) return;
    DialogDocumentViewer viewer(parent);
    TIssuingContext issuing = issuingContext(context, *certificate, op);
    issuing.viewer = &viewer;
    show(issuing);
}

}  // namespace

void reprint(ApplicationContext& context, IOperator& op, QWidget* parent, const TRequestOptions& include) {
    showDocuments(context, op, parent,
                  [&include](const TIssuingContext& issuing) { reprintFormAndContract(issuing, include); });
}

void proformaInvoice(ApplicationContext& context, IOperator& op, QWidget* parent, int scanned) {
    showDocuments(context, op, parent,
                  [scanned](const TIssuingContext& issuing) { showProformaInvoice(issuing, scanned); });
}

void sendPending(ApplicationContext& context, IOperator& op, QWidget* parent, const std::function<void()>& afterwards) {
    TCertificateAR* certificate = operatorCertificate(context, op);
    if (!certificate) return;
    TDM& tdm = context.dataModule();
    const TIssuingContext issuing = issuingContext(context, *certificate, op);
    const IssuingSetup issuingSetup = setupFor(context);
    AuthorityLink authority(context.workstation().folder(), context.settings(), op);
    RequestSubmission& submission = authority.submission();
    TokenDocumentSigner signer(*certificate);
    const PendingQueue queue(issuingSetup.pendingFolder());
    // Remembers the current dossier so that it can be found again after the run. Unlike
    // generating, sending works without a current dossier; the code is then empty and the search
    // is skipped.
    const QString current = tdm.ViewMain().isEmpty() ? QString() : tdm.ViewMain().text(QStringLiteral("Codigo"));

    const TPublicationServices services = publicationServices(issuing, submission, signer);

    const auto checkPassword = [certificate, parent] {
        const QString pin =
            getPSW_3(QStringLiteral("Introduzca el PIN del certificado del operador"), dialogPasswordPrompt(parent));
        // An empty PIN, as when nothing was typed, fails without the certificate being asked. A
        // result of 0 from checkPassword() means the PIN was accepted.
        return !pin.isEmpty() && certificate->checkPassword(pin) == 0;
    };
    PendingPublicationDialog dialog(
        queue, services, op, checkPassword,
        [&] {
            // The view goes back to the remembered dossier before the window's refresh runs, so
            // the refresh starts from that record.
            if (!current.isEmpty()) tdm.ViewMain().locate(QStringLiteral("Codigo"), current);
            if (afterwards) afterwards();
        },
        parent);
    dialog.setSupportAddress(authority.mail().addresses().supportEmail);
    if (issuingSetup.keepsSecuredCopies()) dialog.setSecureFolder(issuingSetup.secureFolder());
    // Connected only now because the callback captures the dialog. The submission belongs to
    // authority, declared earlier, so it is still alive throughout exec().
    submission.onProgress = [&dialog](int direction, qint64 position, qint64 total) {
        dialog.showTransfer(direction, position, total);
    };
    dialog.exec();
}

void copyRequest(ApplicationContext& context, IOperator& op, QWidget* parent) {
    TDM& tdm = context.dataModule();
    if (tdm.ViewMain().isEmpty()) return;
    const QString locator = tdm.ViewMain().text(QStringLiteral("CarpetaCalc"));
    TUtilsARMarlo utils(secureFolder(context), TClientCopyAffixes::fromSettings(context.settings()));
    std::function<void(const QString&)> printLetter;
    if (OperatorLogin* login = context.operatorLogin()) {
        TCertificateAR* certificate = &login->certificate();
        printLetter = [&context, &op, parent, certificate, locator](const QString& password) {
            TViewedDocument letter;
            letter.html = passwordLetter(issuingContext(context, *certificate, op), locator, password);
            letter.saveAsName = QStringLiteral("carta");
            DialogDocumentViewer viewer(parent);
            viewer.show(letter);
        };
    }
    TFFormmodalCopyPetition dialog(utils, locator, op, printLetter, parent);
    TForOneProgramCreator creator = forOneCreatorFrom(&context.settings());
    if (forOneProviderConfigured(&context.settings()))
        dialog.enableRepresentation(creator, dialogPasswordPrompt(parent), dialogPasswordNotice(parent));
    dialog.exec();
}

void processForOne(ApplicationContext& context, IOperator& op, QWidget* parent) {
    std::optional<TForOnePendingList> list = loadForOneList(context, op);
    if (!list) return;
    if (list->pending().isEmpty()) {
        op.ShowMessageOK(kTitle, QStringLiteral("No existen certificados de representación pendientes."));
        return;
    }
    TForOneProgramCreator creator = forOneCreatorFrom(&context.settings());
    TFFormModalForOne dialog(*list, creator, op, dialogPasswordPrompt(parent), dialogPasswordNotice(parent), parent);
    dialog.exec();
}

QString batchActa(ApplicationContext& context, IOperator& op) {
    TCertificateAR* certificate = operatorCertificate(context, op);
    if (!certificate || context.dataModule().ViewMain().isEmpty()) return {};
    return launchActaBatch(issuingContext(context, *certificate, op));
}

// Works purely on the pending folder, so it also opens in a session started without a token.
void listPending(ApplicationContext& context, IOperator& op, QWidget* parent) {
    const PendingQueue queue(setupFor(context).pendingFolder());
    PendingMaintenanceDialog dialog(queue, context.environment().si_ISOCountry, op, parent);
    dialog.exec();
}

}  // namespace tessaly::issuingentries
