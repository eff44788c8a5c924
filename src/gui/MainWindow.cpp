#include "gui/MainWindow.h"

#include "core/app/ApplicationContext.h"
#include "core/app/CountryChoice.h"
#include "core/app/ExtrasMenu.h"
#include "core/app/StartupSequence.h"
#include "core/app/StoreSettings.h"
#include "core/app/StoreTools.h"
#include "core/app/WindowSwitches.h"
#include "core/app/WorkstationOptions.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/documents/DocumentationList.h"
#include "core/dossier/IdentityCardReader.h"
#include "core/dossier/PageLayout.h"
#include "core/dossier/ReaScanCount.h"
#include "core/issuing/IssuingServices.h"
#include "core/issuing/TokenDocumentSigner.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/IOperator.h"
#include "core/store/StoreMaintenance.h"
#include "core/store/TDM.h"
#include "core/token/TCertificateAR.h"
#include "gui/app/CountryDialog.h"
#include "gui/app/HelpDialog.h"
#include "gui/app/NoticeDialogs.h"
#include "gui/app/OptionsDialog.h"
#include "gui/documents/DocumentViewer.h"
#include "gui/documents/ReportMenus.h"
#include "gui/dossier/DossierDetail.h"
#include "gui/dossier/DossierListPanel.h"
#include "gui/dossier/ExpressDialog.h"
#include "gui/dossier/ProductDialog.h"
#include "gui/import/TFrmImportarDatos.h"
#include "gui/issuing/ActaLauncher.h"
#include "gui/issuing/IssuingEntries.h"
#include "gui/shared/GuardedSlot.h"
#include "gui/subsidy/SubsidyMenu.h"
#include "gui/update/CorvexUpdateDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace tessaly {
namespace {

// Where the window's geometry is kept (per user, beside Qt's own settings).
QSettings windowSettings() {
    return QSettings(QStringLiteral("Tessaly"), QStringLiteral("Tessaly"));
}

// Falls back to the code itself when no entry matches, so the status bar shows the bare code
// instead of a blank label.
QString countryName(const QString& code) {
    for (const TCountryEntry& entry : countryEntries())
        if (entry.code == code) return entry.name;
    return code;
}

}  // namespace

MainWindow::MainWindow(ApplicationContext& context, IOperator& op, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_op(op), m_splitter(new QSplitter(Qt::Horizontal, this)) {
    setWindowTitle(QStringLiteral("Tessaly"));
    setObjectName(QStringLiteral("MainWindow"));
    m_splitter->setObjectName(QStringLiteral("splitterMain"));
    m_splitter->setChildrenCollapsible(false);
    if (m_context.hasStore()) {
        TDetailSettings detail;
        detail.isoCountry = m_context.environment().si_ISOCountry;
        detail.reaScanFile =
            ReaScanCount::pathFor(m_context.workstation().folder(), QCoreApplication::applicationFilePath());
        detail.testCertificates = settingIsOn(m_context.settings(), SettingKey::CertificadosPrueba);
        detail.historyDateFormat = readSetting(m_context.settings(), SettingKey::HistoryExportDateFormat);
        // The card reader's buttons where there is a reader to run (never in Ecuador).
        const TCardReaderProgram reader = cardReaderProgram(m_context.settings(), m_context.workstation().folder());
        if (detail.isoCountry != QLatin1String("ec") && QFileInfo(reader.jar).isFile()) detail.cardReader = reader;
        detail.documents.settings = &m_context.settings();
        detail.documents.signingLocation = m_context.environment().si_ISOCountry.toLower();
        detail.documents.cameraSource = readSetting(m_context.settings(), SettingKey::CameraSource);
        detail.proformaInvoice = [this](int scanned) {
            guarded([this, scanned] { issuingentries::proformaInvoice(m_context, m_op, this, scanned); });
        };
        if (OperatorLogin* login = m_context.operatorLogin()) {
            TCertificateAR* signing = &login->certificate();
            detail.documents.signer = [signing] { return std::make_unique<TokenDocumentSigner>(*signing); };
            // The list shows the operator's authority; with FiltrarAR also by its number.
            const TCertificateAR& certificate = login->certificate();
            detail.operatorLocator = certificate.getLocalizadorDelAR();
            if (!certificate.getResponsableDictamen().trimmed().isEmpty())
                detail.arLevels = {QStringLiteral("Nivel 1"), QStringLiteral("Nivel 2")};
            else if (!certificate.getARRecNivel1().trimmed().isEmpty())
                detail.arLevels = {QStringLiteral("Nivel 2")};
            m_context.dataModule().setListAuthority(certificate.getLocalizadorDelAR(),
                                                    settingIsOn(m_context.settings(), SettingKey::FiltrarAR)
                                                        ? std::optional<int>(certificate.getAR())
                                                        : std::nullopt);
        }
        m_list = new DossierListPanel(m_context.dataModule(), m_op, m_splitter);
        m_detail = new DossierDetail(m_context.dataModule(), m_op, detail, m_splitter);
        m_splitter->addWidget(m_list);
        m_splitter->addWidget(m_detail);
        m_splitter->setStretchFactor(0, 2);
        m_splitter->setStretchFactor(1, 3);
        m_list->setBeforeMove([this] { return m_detail->saveMain(); });
        // The window starts in search mode: the list alone until a dossier is opened.
        m_detail->hide();
        connect(m_list, &DossierListPanel::dossierOpened, this, [this](qint64 code) {
            guarded([this, code] {
                m_detail->setVisible(code >= 0);
                m_detail->loadDossier();
            });
        });
        // The history is the shown dossier's: the list waits until the operator leaves it.
        connect(m_detail, &DossierDetail::pageShown, this,
                [this](int page) { m_list->setEnabled(page != TSHistorico); });
        connect(m_detail, &DossierDetail::dossierSaved, this, [this] {
            guarded([this] {
                m_list->refreshRows();
                // A save that took the dossier out of the filtered list leaves the list on another one.
                if (m_detail->shownCode() != m_list->currentCode()) m_detail->loadDossier();
            });
        });
    } else {
        auto* none = new QLabel(QStringLiteral("No hay base de datos de expedientes abierta."), m_splitter);
        none->setAlignment(Qt::AlignCenter);
        m_splitter->addWidget(none);
    }
    setCentralWidget(m_splitter);
    buildActions();
    buildExtrasMenu();

    auto* countryLabel = new QLabel(countryName(m_context.environment().si_ISOCountry), this);
    countryLabel->setObjectName(QStringLiteral("lblCountry"));
    statusBar()->addWidget(countryLabel);
    auto* connection = new QLabel(this);
    connection->setObjectName(QStringLiteral("lblConexion"));
    statusBar()->addWidget(connection);
    showConnectionMode();
    auto* folderLabel = new QLabel(QDir::toNativeSeparators(m_context.workstation().folder()), this);
    folderLabel->setObjectName(QStringLiteral("lblWorkstation"));
    statusBar()->addPermanentWidget(folderLabel);

    if (OperatorLogin* login = m_context.operatorLogin()) {
        auto* operatorName = new QLabel(login->certificate().getCertificateName(), this);
        operatorName->setObjectName(QStringLiteral("lblCertificado"));
        operatorName->setContentsMargins(12, 0, 12, 0);
        auto* spacer = new QWidget(this);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        QToolBar* toolbar = findChild<QToolBar*>(QStringLiteral("tbPrincipal"));
        toolbar->addWidget(spacer);
        toolbar->addWidget(operatorName);
        // The token is looked for every few seconds; the program may not run without it.
        auto* guard = new QTimer(this);
        guard->setObjectName(QStringLiteral("tmTokenGuard"));
        connect(guard, &QTimer::timeout, this, &MainWindow::checkTokenConnected);
        guard->start(3000);
        // The notice of the day, once the window is up; none while working off line.
        if (!m_context.offline())
            QTimer::singleShot(0, this, [this] { guarded([this] { notices::showTodaysNotice(m_context, this); }); });
    }

    const QSettings remembered = windowSettings();
    restoreGeometry(remembered.value(QStringLiteral("window/geometry")).toByteArray());
    m_splitter->restoreState(remembered.value(QStringLiteral("window/splitter")).toByteArray());
    // Never larger than the screen it opens on (a small screen, or a size kept from a larger one).
    const QSize available = screen()->availableGeometry().size();
    const QSize wanted = remembered.contains(QStringLiteral("window/geometry")) ? size() : QSize(1180, 760);
    resize(wanted.boundedTo(available));
}

QString MainWindow::notAvailableText() {
    return QStringLiteral("Esta función todavía no está disponible en esta versión de Tessaly.");
}

// The new action belongs to the window but is in no menu or toolbar yet; the caller has to add it.
// The object name matters beyond identification, since buildActions looks up the drop-down menus
// by it.
QAction* MainWindow::addEntry(const QString& text, const char* name, const QString& tip) {
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(tip);
    action->setStatusTip(tip);
    return action;
}

void MainWindow::buildActions() {
    QToolBar* toolbar = addToolBar(QStringLiteral("Principal"));
    toolbar->setObjectName(QStringLiteral("tbPrincipal"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Expediente"));
    file->setObjectName(QStringLiteral("mnExpediente"));
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Herramientas"));
    tools->setObjectName(QStringLiteral("mnHerramientas"));

    // The work behind an entry, run guarded; none: the function comes with a later version.
    using Work = std::function<void()>;
    const bool withDossiers = m_detail && m_list;
    const Work newDossier = [this] { btNuevoClick(); };
    const Work save = [this] { saveMain(); };
    const Work cancelChanges = [this] {
        m_context.dataModule().ViewMain().cancel();
        m_detail->loadDossier();
    };
    const Work refresh = [this] { m_list->btbuscarClick(); };
    // The scanner for the dossier on screen, saved first, after the token check.
    const Work scanDocuments = [this] {
        checkTokenConnected();
        if (m_closingConfirmed) return;
        const qint64 shown = m_detail->shownCode();
        if (shown < 0 || shown != m_list->currentCode()) {
            m_op.ShowMessageOK(QStringLiteral("Tessaly"), QStringLiteral("Abra primero el expediente al que pertenece "
                                                                         "el documento."));
            return;
        }
        if (saveMain()) m_detail->scanDocuments();
    };
    const Work sendPending = [this, refresh] { issuingentries::sendPending(m_context, m_op, this, refresh); };
    const Work listPending = [this] { issuingentries::listPending(m_context, m_op, this); };
    if (withDossiers) {
        TLauncherWindow window;
        window.refresh = [this] {
            m_list->btbuscarClick();
            m_launcher->ActualizeMenu();
        };
        // A post after the authority accepted failed: the program ends, as the operator was told.
        window.endProgram = [this] {
            m_closingConfirmed = true;
            close();
        };
        window.tokenConnected = [this] {
            checkTokenConnected();
            return !m_closingConfirmed;
        };
        window.sendPending = [this, sendPending] { guarded(sendPending); };
        window.listPending = [this, listPending] { guarded(listPending); };
        window.hideDetail = [this] { hideDetail(); };
        window.importData = [this] { guarded([this] { openImport(); }); };
        m_launcher = new ActaLauncher(m_context, m_op, *m_detail, window, this);
        connect(m_list, &DossierListPanel::dossierOpened, m_launcher, &ActaLauncher::ActualizeMenu);
    }
    const Work deleteDossier = [this] {
        // Only the dossier on screen is ever deleted.
        if (m_detail->shownCode() < 0 || m_detail->shownCode() != m_list->currentCode()) return;
        if (m_context.dataModule().deleteDossier(&m_op)) m_list->btbuscarClick();
    };
    if (withDossiers)
        connect(m_list, &DossierListPanel::deleteRequested, this, [this, deleteDossier](qint64 code) {
            guarded([this, deleteDossier, code] {
                // EliminarExp: the token first; then the dossier the list and the detail stand on.
                checkTokenConnected();
                if (m_closingConfirmed || code != m_list->currentCode()) return;
                deleteDossier();
            });
        });
    struct Entry {
        const char* text;
        const char* name;
        const char* tip;
        QMenu* menu;
        Work work;
        QKeySequence shortcut = {};
    };
    // In toolbar order.
    const Entry entries[] = {
        {"&Nuevo", "btNuevo", "Nuevo expediente", file, withDossiers ? newDossier : Work(), QKeySequence::New},
        {"&Importar", "btImportar", "Importar expedientes", file,
         withDossiers ? Work([this] { openImport(); }) : Work()},
        {"&Guardar", "btGuardaCambios", "Guardar el expediente", file, withDossiers ? save : Work(),
         QKeySequence::Save},
        {"&Eliminar", "btEliminar", "Eliminar el expediente", file, withDossiers ? deleteDossier : Work()},
        {"In&formes", "btInformes", "Exportar los expedientes por estado", tools, {}},
        {"&Cancelar", "btCancelaCambios", "Cancelar los cambios del expediente", file,
         withDossiers ? cancelChanges : Work()},
        {"&Subvención", "btSubvencion", "Solicitud de subvención", tools, {}},
        {"Escane&ar", "btEscanear", "Escanear documentos", tools, withDossiers ? scanDocuments : Work()},
        {"&Opciones", "btOpciones", "Opciones del puesto", tools, [this] { showOptions(); }},
        {"Im&primir", "btImprimir", "Imprimir los expedientes por estado", file, {}},
        {"Generar &ID", "btGenerarID", "Generar la petición del certificado", file, {}},
        {"A&yuda", "btAyuda", "Ayuda y contactos de soporte", tools, [this] { showHelp(); }},
        {"Sa&lir", "btSalir", "Cerrar Tessaly", file, [this] { close(); }},
    };
    // The buttons that open a menu: the launch modes, the reports to print and to export.
    QHash<QString, QMenu*> dropDowns;
    if (m_launcher) dropDowns.insert(QStringLiteral("btGenerarID"), m_launcher->menu());
    if (withDossiers) {
        dropDowns.insert(QStringLiteral("btImprimir"), reportmenus::printMenu(m_context.dataModule(), m_op, this));
        dropDowns.insert(QStringLiteral("btInformes"), reportmenus::exportMenu(m_context.dataModule(), m_op, this));
        // The application is for the dossier on screen, as stored: the token first, then the dossier saved.
        const auto subsidyReady = [this] {
            checkTokenConnected();
            const qint64 shown = m_detail->shownCode();
            return !m_closingConfirmed && shown >= 0 && shown == m_list->currentCode() && saveMain();
        };
        dropDowns.insert(QStringLiteral("btSubvencion"),
                         subsidymenu::subsidyMenu(
                             m_context, m_op, subsidyReady, [this] { m_detail->loadDossier(); }, this));
    }
    for (const Entry& entry : entries) {
        QAction* action = addEntry(QString::fromUtf8(entry.text), entry.name, QString::fromUtf8(entry.tip));
        toolbar->addAction(action);
        entry.menu->addAction(action);
        action->setShortcut(entry.shortcut);
        if (QMenu* dropDown = dropDowns.value(action->objectName())) {
            action->setMenu(dropDown);
            if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action)))
                button->setPopupMode(QToolButton::InstantPopup);
        } else if (entry.work)
            connect(action, &QAction::triggered, this, [this, work = entry.work] { guarded(work); });
        else
            connect(action, &QAction::triggered, this, &MainWindow::notAvailable);
    }
    if (withDossiers) {
        addNewDossierEntries(file);
        file->addSeparator();
        QAction* send = addEntry(QStringLiteral("Enviar &Pendientes"), "EnviarPendientes1",
                                 QStringLiteral("Publicar las peticiones preparadas sin conexión"));
        connect(send, &QAction::triggered, this, [this, sendPending] { guarded(sendPending); });
        QAction* list = addEntry(QStringLiteral("&Lista Pendientes"), "ListaPendientes1",
                                 QStringLiteral("Las peticiones que esperan ser enviadas"));
        connect(list, &QAction::triggered, this, [this, listPending] { guarded(listPending); });
        file->addAction(send);
        file->addAction(list);
        file->addSeparator();
        QAction* close = addEntry(QStringLiteral("Cerrar &detalle"), "CerrarDetalle1",
                                  QStringLiteral("Guardar y cerrar el expediente, y volver a la lista"));
        close->setShortcut(QKeySequence::Close);
        connect(close, &QAction::triggered, this, [this] { guarded([this] { closeDetail(); }); });
        file->addAction(close);
    }
    if (withDossiers) addStoreEntries(tools);
    tools->addSeparator();
    QAction* notices = tools->addAction(QStringLiteral("Consultar avisos"));
    notices->setObjectName(QStringLiteral("ConsultarAvisos1"));
    connect(notices, &QAction::triggered, this,
            [this] { guarded([this] { notices::consult(m_context, m_op, this); }); });
    QAction* corvex = tools->addAction(QStringLiteral("Detectar actualización de \"Corvex\""));
    corvex->setObjectName(QStringLiteral("DetectarCorvex1"));
    connect(corvex, &QAction::triggered, this,
            [this] { guarded([this] { CheckUpdateCorvex(m_context, m_op, true, this); }); });
    QAction* country = tools->addAction(QStringLiteral("Seleccionar País"));
    country->setObjectName(QStringLiteral("SeleccionarPais1"));
    connect(country, &QAction::triggered, this, [this] { guarded([this] { chooseCountry(); }); });
    m_offlineEntry = tools->addAction(QString());
    m_offlineEntry->setObjectName(QStringLiteral("trabajarsinconexin1"));
    connect(m_offlineEntry, &QAction::triggered, this, [this] { guarded([this] { toggleOffline(); }); });
}

// These entries use the panels and the data module unchecked, so this may be called only when both
// panels exist, as buildActions does.
void MainWindow::addStoreEntries(QMenu* tools) {
    tools->addSeparator();
    QAction* duplicate = tools->addAction(QStringLiteral("Duplicar registro"));
    duplicate->setObjectName(QStringLiteral("DuplicarRegistro1"));
    connect(duplicate, &QAction::triggered, this, [this] {
        guarded([this] {
            // The copy is of the dossier as stored: the shown one is saved first.
            const qint64 shown = m_detail->shownCode();
            // saveMain stands last so that nothing is saved when no dossier is shown or when the
            // list stands on another one. A refused save also ends here, before any copy is made.
            if (shown < 0 || shown != m_list->currentCode() || !saveMain()) return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Override cursors stack, so each one set must be taken off again. The guard does that
            // on an exception too, where a plain call at the end would be skipped and leave the
            // wait cursor on.
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            // A negative result counts as no copy made, and the list is then left as it is.
            if (DuplicateRecord(m_context.dataModule(), m_op, shown) >= 0) m_list->btbuscarClick();
        });
    });
    QAction* backup = tools->addAction(QStringLiteral("Copia seguridad BBDD"));
    backup->setObjectName(QStringLiteral("CopiaseguridadBBDD1"));
    connect(backup, &QAction::triggered, this, [this] {
        guarded([this] {
            // The file dialog is passed as a callback, so the backup routine supplies the
            // suggested folder and name. The dialog returns an empty string when the operator
            // cancels.
            CopiaSeguridadBBDDManual(m_context.dataModule(), m_op, [this](const QString& folder, const QString& name) {
                // The overwrite question is the program's own.
                return QFileDialog::getSaveFileName(
                    this, QStringLiteral("Salvar Base de Datos"), QDir(folder).filePath(name),
                    QStringLiteral("Base Datos Segura (*.seg)"), nullptr, QFileDialog::DontConfirmOverwrite);
            });
        });
    });
    QAction* resetCode = tools->addAction(QStringLiteral("Actualizar ID"));
    resetCode->setObjectName(QStringLiteral("ActualizarID1"));
    connect(resetCode, &QAction::triggered, this, [this] {
        guarded([this] {
            bool entered = false;
            const QString code = QInputDialog::getText(this, QStringLiteral("Actualiza ID usuario"),
                                                       QStringLiteral("Introduzca el código de usuario"),
                                                       QLineEdit::Normal, QStringLiteral("1"), &entered);
            // nullopt stands for a cancelled input, which keeps it distinct from an empty code
            // that was confirmed.
            ActualizarID(m_context.dataModule(), m_op, entered ? std::optional(code) : std::nullopt);
        });
    });
}

void MainWindow::showHelp() {
    ICFSessionManager& settings = m_context.settings();
    HelpDialog help({readSetting(settings, SettingKey::SupportEmail), readSetting(settings, SettingKey::AdminEmail),
                     readSetting(settings, SettingKey::SiteSupport), m_context.environment().services.si_URL.manual},
                    this);
    help.exec();
}

// exec() blocks until the dialog closes, so the locals that the dialog and its callbacks use stay
// alive as long as needed. Only an accepted dialog applies the proxy and rebuilds the Extras menu.
void MainWindow::showOptions() {
    TCertificateAR* certificate = m_context.operatorLogin() ? &m_context.operatorLogin()->certificate() : nullptr;
    const TOptionsContext context =
        optionsContext(m_context.workstation().folder(), m_context.environment().si_ISOCountry,
                       m_context.environment().services.si_URL.Contrato, certificate);
    KCFCryptomanager cipher;
    TFormConfigConection options(m_context.settings(), cipher, context);
    options.load();
    // Turns a job on a store file, which takes a path and a progress function, into the callback
    // the dialog runs with the progress function alone. Compacting and repairing thus share the
    // same order: save, close the store, work on the file, search the list again. With no store,
    // or after a refused save, the job does not run.
    const auto maintenance = [this](auto work) {
        return [this, work](const std::function<void(int)>& progress) {
            if (!m_context.hasStore()) return;
            // The edits on screen are kept first; the store is closed while its file is worked on.
            if (!saveMain()) return;
            m_context.dataModule().whileStoreClosed([&](const QString& path) { work(path, progress); });
            if (m_list) m_list->btbuscarClick();
        };
    };
    // Read once before the dialog opens and copied into both jobs, so what is changed in the
    // dialog does not reach them.
    const QString password =
        storeSettingsFor(m_context.workstation(), m_context.settings(), m_context.environment().si_ISOCountry)
            .storePassword;
    OptionsDialog dialog(
        options, m_op,
        [this, certificate](qint64 code) {
            certificate->SetLastIdUser(code);
            // Without a store there is nothing more to update and the change counts as done; with
            // one, the store's answer decides.
            return !m_context.hasStore() || m_context.dataModule().updateCodeUnique(code);
        },
        maintenance([password](const QString& path, const std::function<void(int)>& progress) {
            compactStore(path, password, progress);
        }),
        maintenance([password](const QString& path, const std::function<void(int)>& progress) {
            repairStore(path, password, progress);
        }),
        this);
    if (dialog.exec() != QDialog::Accepted) return;
    m_context.applyProxy();
    // buildExtrasMenu adds a new menu each time it runs, so the old one has to go first or the bar
    // would show two. Deleting the menu also removes it from the menu bar, and a null result from
    // findChild does no harm to delete.
    delete menuBar()->findChild<QMenu*>(QStringLiteral("mnExtras"));
    buildExtrasMenu();
}

void MainWindow::buildExtrasMenu() {
    QMenu* extras = menuBar()->addMenu(QStringLiteral("E&xtras"));
    extras->setObjectName(QStringLiteral("mnExtras"));
    // The file is read each time the menu is built, so edits to it show up after the options are
    // accepted or at the next start.
    const QList<TExtraItem> items =
        readExtras(QDir(m_context.workstation().folder()).filePath(QStringLiteral("extras.xml")));
    for (const TExtraItem& item : items) {
        // The caption as written: no accelerator is made from it.
        QAction* entry = extras->addAction(QString(item.description).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The path is copied into the slot, since the item belongs to a list that ends with this
        // method while the action lives on.
        connect(entry, &QAction::triggered, this, [this, path = item.path] {
            // Opened by the desktop's own handler for the file: no shell, no command line.
            if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
                m_op.ShowMessageOK(QStringLiteral("Tessaly"), QStringLiteral("No se puede abrir ") + path);
        });
    }
    // A disabled line stands in for the entries, so an empty list can be told from a menu that
    // failed to open.
    if (items.isEmpty()) extras->addAction(QStringLiteral("(sin entradas)"))->setEnabled(false);
}

void MainWindow::toggleOffline() {
    m_context.setOffline(!m_context.offline());
    showConnectionMode();
}

// The two texts are opposites: the label names the current mode and the menu entry the one a click
// leads to. Off line the label reads "MODO SIN CONEXIÓN" and the entry "Trabajar con conexión".
// Each is tested first, so the method does nothing for one that does not exist yet.
void MainWindow::showConnectionMode() {
    const bool offline = m_context.offline();
    if (m_offlineEntry)
        m_offlineEntry->setText(offline ? QStringLiteral("Trabajar con conexión")
                                        : QStringLiteral("Trabajar sin conexión"));
    if (auto* label = findChild<QLabel*>(QStringLiteral("lblConexion")))
        label->setText(offline ? QStringLiteral("MODO SIN CONEXIÓN") : QStringLiteral("Con conexión"));
}

// Runs from the timer and also just before work that needs the token, such as a deletion. It
// returns nothing: callers see a missing token from m_closingConfirmed. With no login, or no
// certificate chosen in it, there is nothing to check.
void MainWindow::checkTokenConnected() {
    OperatorLogin* login = m_context.operatorLogin();
    if (!login || !login->chosen()) return;
    const QString serial = login->chosen()->tokenSerial();
    if (login->bridge().isConnectedToken(serial)) return;
    // Stopped before the message is shown. A modal message runs its own event loop, in which a
    // running timer would fire again every three seconds and start this method anew.
    findChild<QTimer*>(QStringLiteral("tmTokenGuard"))->stop();
    m_op.ShowMessageSevere(
        QStringLiteral("Tessaly"),
        QStringLiteral("Token ") + serial + QStringLiteral(" ha sido retirado. Se cerrará la aplicación"));
    // No closing question: the store is saved and closed on the way out of the event loop.
    m_closingConfirmed = true;
    close();
    // close() gives closeEvent the chance to save. exit then ends the event loop with code 1 even
    // if a refused save made closeEvent ignore the event.
    QCoreApplication::exit(1);
}

// If the detail refuses to close, nothing changes. The list is enabled again because showing the
// history page disables it, and a detail hidden from that page would otherwise leave it locked.
void MainWindow::hideDetail() {
    if (!m_detail->closeDetail()) return;
    m_detail->hide();
    m_list->setEnabled(true);
}

void MainWindow::closeDetail() {
    hideDetail();
    // hideDetail reports no result, so the hidden state tells whether it went through. After a
    // refusal the filter stays, and with it the list's position.
    if (m_detail->isHidden()) m_list->resetFilter();
}

void MainWindow::chooseCountry() {
    CountryDialogLauncher unused;
    StartupSequence startup(m_context.workstation(), m_op, unused);
    // The choice is made on a separate startup sequence that begins with the running environment's
    // values. The running context keeps its country, and comparing the two afterwards shows
    // whether a different one was picked; choosing the same one gives no message.
    startup.environment() = m_context.environment();
    CountryChoice choice(startup, m_op);
    CountryDialog dialog(choice, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (startup.environment().si_ISOCountry != m_context.environment().si_ISOCountry)
        m_op.ShowMessageOK(QStringLiteral("Tessaly"),
                           QStringLiteral("El país elegido se aplicará la próxima vez que inicie Tessaly."));
}

void MainWindow::addNewDossierEntries(QMenu* file) {
    const QList<QAction*> existing = file->actions();
    // Everything below is inserted before this same action, so the order of the calls is the order
    // in the menu: AR2 express, express, separator, "&Nuevo". With an empty menu it is null, and
    // Qt then appends.
    QAction* first = existing.isEmpty() ? nullptr : existing.first();
    // The plain kind is "&Nuevo" itself; these are the express kinds.
    const auto entry = [&](const char* text, const char* name, int kind, const QKeySequence& key) {
        QAction* action = addEntry(QString::fromUtf8(text), name, QString());
        action->setShortcut(key);
        file->insertAction(first, action);
        connect(action, &QAction::triggered, this, [this, kind] { guarded([this, kind] { btNuevoClick(kind); }); });
        return action;
    };
    // The AR2 express entry is for operators whose certificate carries an RA level-1 reference.
    OperatorLogin* login = m_context.operatorLogin();
    entry("Nuevo Expediente &Operador AR2 Express", "NuevoExpedienteAR2Express", 2, Qt::Key_F2)
        ->setVisible(login && !login->certificate().getARRecNivel1().trimmed().isEmpty());
    // The action is created but hidden. Qt also treats an invisible action as disabled, so F3 does
    // nothing while this stays false.
    entry("Nuevo Expediente E&xpress", "NuevoExpedienteExpress", 3, Qt::Key_F3)->setVisible(false);
    file->insertSeparator(first);
}

void MainWindow::btNuevoClick(int expressKind) {
    TDM& tdm = m_context.dataModule();
    const QString country = m_context.environment().si_ISOCountry;
    TOperatorKinds kinds;
    bool level1 = false;
    if (OperatorLogin* login = m_context.operatorLogin()) {
        const TCertificateAR::TOperatorRoles roles = login->certificate().operatorRoles();
        kinds = {roles.ARRN1, roles.RDE, roles.ARRN2};
        level1 = !login->certificate().getARRecNivel1().trimmed().isEmpty() ||
                 !login->certificate().getResponsableDictamen().trimmed().isEmpty();
    }
    const QList<TProductType> types =
        productchoice::offeredTypes(productchoice::typeRows(tdm.store().database()), kinds, country, expressKind);
    if (types.isEmpty()) {
        m_op.ShowMessageOK(QStringLiteral("Tessaly"),
                           QStringLiteral("El certificado de Autoridad de Registro no permite tramitar ningún tipo "
                                          "de certificado en este país."));
        return;
    }
    ProductDialog dialog(types, country, level1, m_op, this);
    if (dialog.exec() != QDialog::Accepted || !saveMain()) return;
    const productchoice::TProductSelection chosen = dialog.selection();
    productchoice::applySelection(chosen, country, tdm.windowState);
    const QList<QPair<QString, QString>> profiles = tdm.windowState.Perfil.value_or(QList<QPair<QString, QString>>());
    const bool immediate = std::any_of(profiles.cbegin(), profiles.cend(), [](const auto& profile) {
        return profile.first.contains(QLatin1String("CERTINMEDIATO"));
    });
    // Since August 2015 the device is offered here to RDE operators only (the
    // others prepare it at Generate ID), and never for an immediate certificate.
    if (!immediate && kinds.RDE &&
        m_op.askYesNo(QStringLiteral("Aviso"), QStringLiteral("¿Desea preparar el dispositivo ahora?")))
        m_launcher->Preparardispositivo1Click();
    if (expressKind == 2) {
        QList<QPair<QString, QString>> withOperator = profiles;
        withOperator.append({QStringLiteral("AR2"), QStringLiteral("Operador de AR 2")});
        tdm.windowState.Perfil = withOperator;
    }
    tdm.appendDossier();
    TableHandle& main = tdm.ViewMain();
    main.setValue(QStringLiteral("TipoCert"), chosen.type);
    main.setValue(QStringLiteral("iso"), country);
    main.setValue(QStringLiteral("mpSistPago"), QStringLiteral("Recibo domiciliado"));  // the first payment system
    if (expressKind != 0 && chosen.type == QLatin1String("AA")) {
        const QList<QPair<QString, QString>> chosenProfiles =
            tdm.windowState.Perfil.value_or(QList<QPair<QString, QString>>());
        const bool operatorField = std::any_of(chosenProfiles.cbegin(), chosenProfiles.cend(), [](const auto& profile) {
            return profile.first == QLatin1String("AR1") || profile.first == QLatin1String("AR2");
        });
        ExpressDialog express(
            tdm, m_op, country, operatorField, [this] { m_launcher->launch(TLaunchMode{2}); },
            [this](bool fromScanner) { fromScanner ? m_detail->scanDocuments() : m_detail->attachDocuments(); }, this);
        if (express.exec() != QDialog::Accepted && main.state() == TableHandle::State::Insert) {
            main.cancel();
            return;
        }
    } else if (!main.post()) {
        return;
    }
    m_list->btbuscarClick();
    // The new dossier starts at its tax number.
    m_detail->focusField(QStringLiteral("NIFTitular"));
}

void MainWindow::openImport() {
    checkTokenConnected();
    if (m_closingConfirmed || !saveMain()) return;
    TImportServices services;
    services.tdm = &m_context.dataModule();
    services.settings = &m_context.settings();
    services.signingLocation = m_context.environment().si_ISOCountry.toLower();
    TDocumentationList documentation;
    if (OperatorLogin* login = m_context.operatorLogin()) {
        TCertificateAR* certificate = &login->certificate();
        services.signer = [certificate] { return std::make_unique<TokenDocumentSigner>(*certificate); };
        services.operatorEmail = certificate->getEMail();
        services.authority = QString::number(certificate->getAR());
    }
    // Each request through the "Generar ID" dialog; their documentation gathered and shown once at the end.
    services.issue = [this, &documentation] {
        issuingentries::TLaunchRequest launch;
        launch.documentation = &documentation;
        const issuingentries::TLaunchOutcome outcome = issuingentries::generateId(
            m_context, m_op, this, [this] { m_list->btbuscarClick(); }, launch);
        const bool accepted = outcome.sent || outcome.endProgram;
        if (accepted)
            markDossierSent(m_context.dataModule(), m_context.dataModule().ViewMain().text(QStringLiteral("Codigo")));
        return accepted;
    };
    services.batchActa = [this] { return issuingentries::batchActa(m_context, m_op); };
    services.showDocumentation = [this, &documentation] {
        DialogDocumentViewer viewer(this);
        documentation.showAsOne(viewer);
    };
    TFrmImportarDatos dialog(services, m_op, this);
    dialog.exec();
    m_list->btbuscarClick();
}

void MainWindow::notAvailable() {
    m_op.ShowMessageOK(QStringLiteral("Tessaly"), notAvailableText());
}

void MainWindow::guarded(const std::function<void()>& work) {
    runGuarded(m_op, work);
}

// Without a detail there is nothing to save, and true lets the caller go on.
bool MainWindow::saveMain() {
    return !m_detail || m_detail->saveMain();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!m_closingConfirmed &&
        !m_op.askYesNo(QStringLiteral("Tessaly"), QStringLiteral("¿Seguro que desea cerrar el Tessaly?"))) {
        event->ignore();
        return;
    }
    // Edits the store refuses keep the window open: the operator is on the field.
    bool saved = !m_context.hasStore();
    // The flag becomes true only if saveMain returns true. If the work is broken off by an
    // exception that runGuarded handles, it stays false and the window stays open.
    if (!saved) guarded([this, &saved] { saved = saveMain(); });
    if (!saved) {
        event->ignore();
        return;
    }
    // Set once the save has gone through, so a further close event does not ask again. The
    // geometry is stored only from here on, and a refused close leaves the remembered one alone.
    m_closingConfirmed = true;
    QSettings remembered = windowSettings();
    remembered.setValue(QStringLiteral("window/geometry"), saveGeometry());
    remembered.setValue(QStringLiteral("window/splitter"), m_splitter->saveState());
    QMainWindow::closeEvent(event);
}

}  // namespace tessaly
