#include "gui/issuing/ActaLauncher.h"

#include "core/app/ApplicationContext.h"
#include "core/app/ServerCheck.h"
#include "core/app/WindowSwitches.h"
#include "core/documents/DocumentationList.h"
#include "core/dossier/DossierSnapshot.h"
#include "core/dossier/PageFields.h"
#include "core/issuing/ForOneCreation.h"
#include "core/issuing/IssuingServices.h"
#include "core/issuing/PendingQueue.h"
#include "core/issuing/SubscriberDevice.h"
#include "core/settings/ICFSessionManager.h"
#include "core/shared/IOperator.h"
#include "core/store/DossierProfiles.h"
#include "core/store/TDM.h"
#include "core/token/Pkcs11TokenBridge.h"
#include "gui/documents/DocumentViewer.h"
#include "gui/dossier/DossierDetail.h"
#include "gui/dossier/ProcessActaBox.h"
#include "gui/issuing/DriveSelectDialog.h"
#include "gui/issuing/IssuingEntries.h"
#include "gui/shared/GuardedSlot.h"
#include "gui/shared/ProgressPercent.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QProgressDialog>

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Tessaly");

}  // namespace

ActaLauncher::ActaLauncher(ApplicationContext& context, IOperator& op, DossierDetail& detail, TLauncherWindow window,
                           QWidget* parent)
    : QObject(parent),
      m_context(context),
      m_op(op),
      m_detail(detail),
      m_window(std::move(window)),
      m_parent(parent),
      m_menu(new QMenu(parent)) {
    m_menu->setObjectName(QStringLiteral("popgenerarID"));
    addLaunchEntry("&Preparar dispositivo", "Preparardispositivo1", 1);
    addLaunchEntry("Generar ID ", "GenerarID1", 2);
    // Reached through "Procesar" only.
    addLaunchEntry("Preparar dispositivo y generar ID", "PreparardispositivoygenerarID1", 3)->setVisible(false);
    // The representation certificate's entries: only where a provider program creates those certificates.
    const bool representation = forOneProviderConfigured(&m_context.settings());
    addLaunchEntry("Generar ID  y certificado de representación (For One)", "GenerarIDycertificadForOne1", 4)
        ->setVisible(representation);
    addLaunchEntry("Preparar dispositivo , generar ID y certificado  de representación (For One)",
                   "PreparardispositivoygenerarID2", 5)
        ->setVisible(representation);
    m_menu->addSeparator();
    const auto entry = [this](const char* text, const char* name, const std::function<void()>& work) {
        QAction* action = m_menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QLatin1String(name));
        if (work) connect(action, &QAction::triggered, this, work);
        return action;
    };
    m_copyRequest = entry("Copiar Petición", "CopiarPeticion1", [this] {
        runGuarded(m_op, [this] { issuingentries::copyRequest(m_context, m_op, m_parent); });
    });
    entry("Reintentar Certificado Inmediato", "ReintentarCertificadoInmediato1", {});
    entry("Enviar Pendientes", "EnviarPendientes2", m_window.sendPending);
    entry("Lista Pendientes", "ListaPendientes2", m_window.listPending);
    entry("Procesar certificados de representación pendientes", "ProcesarForOne1", [this] {
        runGuarded(m_op, [this] { issuingentries::processForOne(m_context, m_op, m_parent); });
    })->setVisible(representation);
    entry("Importar Datos", "ImportarDatos1", m_window.importData);

    ProcessActaBox* box = m_detail.processActa();
    box->offerRepresentation(representation);
    connect(box, &ProcessActaBox::procesar, this, [this] { runGuarded(m_op, [this] { btnProcesarClick(); }); });
    connect(box, &ProcessActaBox::reprint, this,
            [this] { runGuarded(m_op, [this] { mBtnReimprimirFormularioContratoClick(); }); });
    connect(&m_detail, &DossierDetail::requestPageEntered, this,
            [this] { runGuarded(m_op, [this] { tbsActaEnter(); }); });
    ActualizeMenu();
}

QAction* ActaLauncher::addLaunchEntry(const char* text, const char* name, int tag) {
    QAction* action = m_menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QLatin1String(name));
    action->setData(tag);
    m_launchEntries.append(action);
    connect(action, &QAction::triggered, this, [this, tag] {
        runGuarded(m_op, [this, tag] {
            // Tag 1 writes to a device without issuing a request, so it has a method of its own.
            // The other tags become the launch mode as they are.
            if (tag == 1)
                Preparardispositivo1Click();
            else
                launch(TLaunchMode{tag});
        });
    });
    return action;
}

// Tags count from 1 and the list from 0, so tag 2 gives element 1. A tag outside the list, such as
// 0 or 6, gives null.
QAction* ActaLauncher::entryOf(int tag) const {
    return tag >= 1 && tag <= m_launchEntries.size() ? m_launchEntries[tag - 1] : nullptr;
}

// Looks for the current dossier's CarpetaCalc in the queue folder. The queue is opened again on
// each call, so the answer follows changes made by a launch in between.
bool ActaLauncher::pendingRequest() const {
    TableHandle& main = m_context.dataModule().ViewMain();
    if (main.isEmpty()) return false;
    const PendingQueue queue(PendingQueue::folderFrom(m_context.settings(), m_context.workstation().folder()));
    return queue.contains(main.text(QStringLiteral("CarpetaCalc")));
}

bool ActaLauncher::softwareCertificate() const {
    return DossierProfiles(m_context.dataModule(), m_op).GenerateActaSoftware();
}

QString ActaLauncher::stateText() const {
    return m_context.dataModule().fieldValue(QStringLiteral("titular"), QStringLiteral("estado_expediente")).toString();
}

// Can run without a dossier: the launch entries are then disabled and both the copy and the retry
// entry are hidden. The tests on hasDossier come first in the conditions so that no field is read
// from an empty view.
void ActaLauncher::ActualizeMenu() {
    TDM& tdm = m_context.dataModule();
    TableHandle& main = tdm.ViewMain();
    const bool hasDossier = main.isOpen() && !main.isEmpty();
    TableHandle& subsidy = tdm.view(View::Subvencion2007);
    // "Generar ID" is hidden in one case, a dossier whose subsidy view is open and has rows.
    entryOf(2)->setVisible(!hasDossier || !subsidy.isOpen() || subsidy.isEmpty());
    // The entry with tag 3 stays disabled here whatever the dossier; EnabledButtonGeenrarId is
    // where it can be enabled.
    for (QAction* entry : std::as_const(m_launchEntries)) entry->setEnabled(hasDossier && entry != entryOf(3));
    // The secured copies are named as the queued packages.
    const bool copied =
        hasDossier &&
        PendingQueue(issuingentries::secureFolder(m_context)).contains(main.text(QStringLiteral("CarpetaCalc")));
    const bool immediate = hasDossier && DossierProfiles(tdm, m_op).isCertificadoInmediato();
    // A secured copy brings up one of two entries: the copy for an ordinary certificate, the retry
    // for an immediate one. Without a secured copy neither is shown.
    m_copyRequest->setVisible(copied && !immediate);
    m_menu->findChild<QAction*>(QStringLiteral("ReintentarCertificadoInmediato1"))->setVisible(copied && immediate);
}

void ActaLauncher::tbsActaEnter() {
    TDM& tdm = m_context.dataModule();
    if (tdm.ViewMain().isEmpty()) return;
    // The defaults go into the data before the page is reloaded, so that the page shows them.
    ValoresPorDefecto(tdm);
    m_detail.reloadPage(tbsActa);
    ProcessActaBox* box = m_detail.processActa();
    if (m_context.offline()) {
        // Offline there is nothing to probe, and "Procesar" is enabled straight away.
        box->showConnection(QStringLiteral("MODO SIN CONEXIÓN"), true);
    } else {
        // Passing false keeps "Procesar" disabled until the check has given its result.
        box->showConnection(QStringLiteral("Comprobando conexión..."), false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // An empty result counts as a working connection; any text means a problem and leaves
        // "Procesar" disabled.
        const QString unreachable =
            CheckVelorACURLs(QDir(m_context.workstation().folder()).filePath(QStringLiteral("ListUrlToCheck.cfg")),
                             httpStatusProbe(readSetting(m_context.settings(), SettingKey::CaFile)));
        QGuiApplication::restoreOverrideCursor();
        box->showConnection(unreachable.isEmpty() ? QStringLiteral("CONEXIÓN CORRECTA")
                                                  : QStringLiteral("Hay un problema de conexión con los servidores de "
                                                                   "Velor"),
                            unreachable.isEmpty());
    }
    // Must run before enter, because the visibility of the copy entry that it sets here decides
    // whether the page offers the copy.
    ActualizeMenu();
    box->enter(CheckHasActivation(pendingRequest(), stateText()),
               m_copyRequest->isEnabled() && m_copyRequest->isVisible());
}

void ActaLauncher::btnProcesarClick() {
    if (m_window.tokenConnected && !m_window.tokenConnected()) return;
    m_finished = false;
    if (!m_detail.saveMain()) return;
    TDM& tdm = m_context.dataModule();
    if (tdm.ViewMain().isEmpty()) return;
    const QString type = tdm.ViewMain().text(QStringLiteral("TipoCert"));
    if (authorityFieldShown(type) &&
        tdm.fieldValue(QStringLiteral("extensiontitular"), QStringLiteral("C42_1")).toString().trimmed().isEmpty()) {
        m_op.ShowMessageOK(kTitle, emptyAuthorityMessage());
        return;
    }
    const std::optional<TLaunchMode> mode = procesarMode(m_detail.processActa()->choice(), softwareCertificate());
    if (mode)
        launch(*mode);
    else
        issuingentries::copyRequest(m_context, m_op, m_parent);
    if (m_finished)
        m_op.ShowMessageOK(kTitle, processFinishedMessage(DossierProfiles(tdm, m_op).isCertificadoInmediato()));
    if (m_window.hideDetail) m_window.hideDetail();
}

// Shared by the menu and "Procesar". Once the used entry is disabled, the ways out give it back
// through EnabledButtonGeenrarId, except when the program is ending.
void ActaLauncher::launch(TLaunchMode mode) {
    TDM& tdm = m_context.dataModule();
    OperatorLogin* login = m_context.operatorLogin();
    // The order counts: the dossier is saved before mayGenerateId is asked, and a failed save
    // stops the launch without asking it.
    if (tdm.ViewMain().isEmpty() || !m_detail.saveMain() || !m_detail.mayGenerateId()) return;
    if (!login) {
        m_op.ShowMessageOK(kTitle,
                           QStringLiteral("No hay certificado de operador: la aplicación se inició sin token."));
        return;
    }
    // The entry used waits until the launch ends; a launch stopped on the way gives it back too.
    if (QAction* used = entryOf(mode.tag)) used->setEnabled(false);
    TIssuingContext issuing;
    // Lower case is needed because the country is compared with "es" and "ec" further down.
    issuing.country = m_context.environment().si_ISOCountry.toLower();
    issuing.settings = &m_context.settings();
    issuing.tdm = &tdm;
    issuing.certificate = &login->certificate();
    issuing.op = &m_op;
    // The question depends on whether this dossier is already queued or processed, so both are
    // read now, before the launch changes them.
    const QString confirmation =
        launchConfirmation(launchActa(issuing), tdm.ViewMain().text(QStringLiteral("CommonName")), pendingRequest(),
                           processedState(stateText()));
    // An empty optional means the operator declined. Otherwise the value, true or false, is the
    // testimony answer and goes into the request.
    const std::optional<bool> testimony = confirmLaunch(m_op, confirmation);
    if (!testimony) {
        EnabledButtonGeenrarId(true);
        return;
    }
    // A failed save ends the launch in the same way as a refusal, with the entries enabled again.
    if (!m_detail.saveMain()) {
        EnabledButtonGeenrarId(true);
        return;
    }
    const bool version2 = settingIsOn(m_context.settings(), SettingKey::CertificadosVersion2);
    const bool batch = documentationAtTheEnd(version2, tdm.ViewMain().text(QStringLiteral("TipoCert")));
    TDocumentationList documentation;
    bool completed = true;  // no dialog outside Spain
    if (issuing.country == QLatin1String("es")) {
        issuingentries::TLaunchRequest request;
        request.mode = mode;
        request.testimony = *testimony;
        request.software = softwareCertificate();
        request.include = m_detail.includeOptions();
        request.typeDescription = profilesCaption(tdm).text;
        // The list is handed over just for a batch; otherwise the pointer keeps its default. It
        // points to a local variable, which outlives the call to generateId and is shown at the
        // end of this method.
        if (batch) request.documentation = &documentation;
        const issuingentries::TLaunchOutcome outcome =
            issuingentries::generateId(m_context, m_op, m_parent, m_window.refresh, request);
        // The program is closing, so the refresh and the enabling of entries are skipped.
        if (outcome.endProgram) {
            m_window.endProgram();
            return;
        }
        // Adds to the flag instead of replacing it, so a success already recorded is not lost.
        m_finished = m_finished || outcome.processed;
        completed = outcome.completed;
    }
    // The refresh comes first because EnabledButtonGeenrarId reads the state of the dossier, which
    // the launch may have changed.
    m_window.refresh();
    EnabledButtonGeenrarId(true);
    // With version 2 on, "es" gets here when the type is a batch one and the dialog completed.
    // "ec" gets here for any type, as no dialog ran and completed is still true.
    if (completed && version2 && (batch || issuing.country == QLatin1String("ec"))) {
        storeProductKey(tdm);
        if (issuing.country == QLatin1String("es")) m_op.ShowMessageOK(kTitle, documentationNotice());
        // No dialog reports a processed request for this country, so the flag is set here; without
        // it "Procesar" would show no closing message.
        if (issuing.country == QLatin1String("ec")) m_finished = true;
        DialogDocumentViewer viewer(m_parent);
        documentation.showAsOne(viewer);
    }
}

void ActaLauncher::EnabledButtonGeenrarId(bool enabled) {
    const bool software = softwareCertificate();
    entryOf(2)->setEnabled(enabled);
    entryOf(4)->setEnabled(enabled);
    m_copyRequest->setEnabled(enabled);
    // The two combined entries write to a device, so they need a certificate that is not a
    // software one and a preparation entry that is itself enabled.
    const bool prepareAndGenerate = enabled && !software && entryOf(1)->isEnabled();
    entryOf(3)->setEnabled(prepareAndGenerate);
    entryOf(5)->setEnabled(prepareAndGenerate);
    // Reads the entries back instead of repeating the conditions, so the page and the menu agree.
    // The copy must also be visible, because ActualizeMenu expresses its availability by hiding
    // it.
    m_detail.processActa()->setLaunchEnabled(entryOf(2)->isEnabled(),
                                             m_copyRequest->isEnabled() && m_copyRequest->isVisible(),
                                             enabled && CheckHasActivation(pendingRequest(), stateText()));
}

void ActaLauncher::Preparardispositivo1Click() {
    OperatorLogin* login = m_context.operatorLogin();
    if (!login) return;
    if (!m_op.askYesNo(QStringLiteral("Aviso"),
                       QStringLiteral("Esta acción sobre-escribirá contenido previo en el dispositivo. ¿Desea "
                                      "continuar?")))
        return;
    Pkcs11TokenBridge& bridge = login->bridge();
    const QString operatorDrive = login->chosen() ? bridge.getLetter(login->chosen()->tokenSerial()) : QString();
    DriveSelectDialog choose(operatorDrive, m_parent);
    if (choose.exec() != QDialog::Accepted || choose.drive().isEmpty()) return;
    const QString drive = choose.drive();
    if (!checkWriteInUSB(drive)) {
        m_op.ShowMessageOK(kTitle, QStringLiteral("Se ha producido un error durante la verificación del dispositivo de "
                                                  "la unidad ") +
                                       drive + QStringLiteral(" , asegúrese que dispone de permisos de escritura."));
        return;
    }
    const TDeviceSources sources = issuingentries::deviceSources(m_context);
    // The panel stands for the whole preparation; its bar follows the unpacking.
    QProgressDialog installing(QStringLiteral("Instalando ..."), QString(), 0, 0, m_parent);
    installing.setObjectName(QStringLiteral("pnlInstalando"));
    installing.setWindowModality(Qt::WindowModal);
    installing.setMinimumDuration(0);
    installing.setMinimumWidth(360);
    installing.show();
    QCoreApplication::processEvents();
    prepareDriveForCompanion(
        drive, sources, [&bridge](const QString& path) { return bridge.prepareCorvex(path); }, m_op,
        [&installing](qint64 position, qint64 maximum) {
            installing.setMaximum(100);
            installing.setValue(progressPercent(position, maximum));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    installing.hide();
}

void ActaLauncher::mBtnReimprimirFormularioContratoClick() {
    OperatorLogin* login = m_context.operatorLogin();
    TDM& tdm = m_context.dataModule();
    if (!login || tdm.ViewMain().isEmpty() || !m_detail.saveMain()) return;
    issuingentries::reprint(m_context, m_op, m_parent, m_detail.includeOptions());
}

}  // namespace tessaly
