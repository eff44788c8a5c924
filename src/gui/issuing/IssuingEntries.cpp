#include "gui/issuing/IssuingEntries.h"

#include "core/Sessionmanager/ICFSessionManager.h"
#include "core/TransceiverManager/WebServices.h"
#include "core/app/ApplicationContext.h"
#include "core/certificados/TCertificateAR.h"
#include "core/configs/WorkstationSettings.h"
#include "core/encriptacio/KCFCryptomanager.h"
#include "core/issuing/IssuingServices.h"
#include "core/issuing/PendingQueue.h"
#include "core/issuing/TokenDocumentSigner.h"
#include "core/shared/IOperator.h"
#include "core/store/DossierProfiles.h"
#include "core/store/TDM.h"
#include "gui/certificados/PasswordDialogs.h"
#include "gui/documents/DocumentViewer.h"
#include "gui/issuing/GenerateIdDialog.h"
#include "gui/issuing/PendingDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace tessaly::issuingentries {
namespace {

const QString kTitle = QStringLiteral("Tessaly");

TCertificateAR* operatorCertificate(ApplicationContext& context, IOperator& op) {
    if (OperatorLogin* login = context.operatorLogin()) return &login->certificate();
    op.ShowMessageOK(kTitle, QStringLiteral("No hay certificado de operador: la aplicación se inició sin token."));
    return nullptr;
}

TIssuingContext issuingContext(ApplicationContext& context, TCertificateAR& certificate, IOperator& op) {
    TIssuingContext issuing;
    issuing.workstationFolder = context.workstation().folder();
    issuing.programPath = QCoreApplication::applicationFilePath();
    issuing.country = context.environment().si_ISOCountry.toLower();
    issuing.settings = &context.settings();
    issuing.tdm = &context.dataModule();
    issuing.certificate = &certificate;
    issuing.op = &op;
    return issuing;
}

QString pendingFolder(ApplicationContext& context) {
    return PendingQueue::folderFrom(context.settings(), context.workstation().folder());
}

QString secureFolder(ApplicationContext& context) {
    return QDir(context.workstation().folder()).filePath(QStringLiteral("SeguridadPeticion"));
}

}  // namespace

bool generateId(ApplicationContext& context, IOperator& op, QWidget* parent, const std::function<void()>& afterwards) {
    TCertificateAR* certificate = operatorCertificate(context, op);
    TDM& tdm = context.dataModule();
    if (!certificate || tdm.ViewMain().isEmpty()) return true;
    const QString locator = tdm.ViewMain().text(QStringLiteral("CarpetaCalc"));
    const PendingQueue queue(pendingFolder(context));
    if (queue.contains(locator))
        op.ShowMessageOK(kTitle, QStringLiteral("ATENCION : Esta petición está pendiente de envio."));

    ICFSessionManager& settings = context.settings();
    TWebServices webServices(TWebServiceEndpoints::from(
                                 context.environment().services, WorkstationSettings(&settings).sites(),
                                 settings.GetSessionValue(QStringLiteral("SSL"), QStringLiteral("cafile"), QString())),
                             op);
    DialogDocumentViewer viewer(parent);
    TIssuingContext issuing = issuingContext(context, *certificate, op);
    issuing.webServices = &webServices;
    issuing.viewer = &viewer;
    issuing.typeDescription = tdm.ViewMain().text(QStringLiteral("LookUpTipoCert"));
    IssuingServices services(issuing);
    TokenDocumentSigner signer(*certificate);

    QTemporaryDir work;
    if (!work.isValid()) {
        op.ShowMessageSevere(kTitle, QStringLiteral("No se ha podido crear la carpeta de trabajo."));
        return true;
    }
    TIssuingFolders folders;
    folders.pending = queue.folder();
    folders.secure = secureFolder(context);
    folders.keepSecureCopy = settings.GetSessionValue(QStringLiteral("GENERAL"), QStringLiteral("chkSegZIP"),
                                                      QString()) != QLatin1String("0");
    folders.work = work.path();
    GenerateIdPipeline pipeline(services, signer, op, folders);

    TGenerateIdSetup setup;
    setup.Preparar = false;
    setup.locator = locator;
    setup.inputs.WithConexion = !context.offline();
    setup.immediate = DossierProfiles(tdm, op).isCertificadoInmediato();
    setup.filterOperatorDossiers = afterwards;
    GenerateIdDialog dialog(pipeline, setup, op, parent);
    dialog.exec();
    return dialog.outcome().end != TGenerateIdResult::End::EndProgram;
}

void sendPending(ApplicationContext& context, IOperator& op, QWidget* parent, const std::function<void()>& afterwards) {
    TCertificateAR* certificate = operatorCertificate(context, op);
    if (!certificate) return;
    ICFSessionManager& settings = context.settings();
    TDM& tdm = context.dataModule();
    const TIssuingContext issuing = issuingContext(context, *certificate, op);
    AuthorityMail mail(TAuthorityAddresses::fromSettings(settings), httpsMailerPost(settings));
    KCFCryptomanager cipher;
    RequestSubmission submission(settings, &cipher, op, mail,
                                 QDir(context.workstation().folder()).filePath(QStringLiteral("app.ini")));
    TokenDocumentSigner signer(*certificate);
    const PendingQueue queue(pendingFolder(context));
    const QString current = tdm.ViewMain().isEmpty() ? QString() : tdm.ViewMain().text(QStringLiteral("Codigo"));

    const TPublicationServices services = publicationServices(issuing, submission, signer);

    const auto checkPassword = [certificate, parent] {
        const QString pin =
            getPSW_3(QStringLiteral("Introduzca el PIN del certificado del operador"), dialogPasswordPrompt(parent));
        return !pin.isEmpty() && certificate->checkPassword(pin) == 0;
    };
    PendingPublicationDialog dialog(
        queue, services, op, checkPassword,
        [&] {
            if (!current.isEmpty()) tdm.ViewMain().locate(QStringLiteral("Codigo"), current);
            if (afterwards) afterwards();
        },
        parent);
    dialog.setSupportAddress(mail.addresses().supportEmail);
    if (settings.GetSessionValue(QStringLiteral("GENERAL"), QStringLiteral("chkSegZIP"), QString()) ==
        QLatin1String("1"))
        dialog.setSecureFolder(secureFolder(context));
    submission.onProgress = [&dialog](int direction, qint64 position, qint64 total) {
        dialog.showTransfer(direction, position, total);
    };
    dialog.exec();
}

void listPending(ApplicationContext& context, IOperator& op, QWidget* parent) {
    const PendingQueue queue(pendingFolder(context));
    PendingMaintenanceDialog dialog(queue, context.environment().si_ISOCountry, op, parent);
    dialog.exec();
}

}  // namespace tessaly::issuingentries
