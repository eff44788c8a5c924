// One operator's day in the main window, end to end: a new AA dossier through
// the product choice, its pages filled, the identity document attached, and
// Generar ID against the loopback authority, on line and off line.

#include "core/app/ApplicationContext.h"
#include "core/issuing/ActaLaunch.h"
#include "core/issuing/PendingQueue.h"
#include "core/settings/ICFSessionManager.h"
#include "core/store/TDM.h"
#include "gui/MainWindow.h"
#include "gui/documents/DocumentViewer.h"
#include "gui/dossier/DocumentsPage.h"
#include "gui/dossier/ProductDialog.h"
#include "gui/issuing/GenerateIdDialog.h"
#include "support/LoopbackPeers.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempWorkstation.h"
#include "support/TestTokens.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Google Test takes ownership of the environment, so it must not be deleted here. The variable
// exists only so that the registration runs during static initialisation, before the tests start.
const auto* const kTokens = ::testing::AddGlobalTestEnvironment(new test::TestTokens);

// Answers the program's own windows as the operator would: the product
// choice takes AA, every document shown is printed to a PDF file and closed,
// a PIN prompt gets the test PIN, the "Generar ID" dialog is left once the
// request is processed, and the publication of the queue is started, then closed.
class OperatorAtTheWindows {
public:
    // Actions that open a modal window do not return until it closes, so the test cannot answer it
    // in line. The timer goes on firing inside the window's own event loop and looks for an active
    // modal window every 50 ms.
    explicit OperatorAtTheWindows(QString printFolder) : m_printFolder(std::move(printFolder)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(50);
    }
    QStringList printed() const { return m_printed; }

private:
    // A timer does not fire again while its own handler runs, and answering
    // may open the next window: each answer runs as an event of its own.
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        // While one answer is waiting in the event queue, further ticks must not queue a second
        // one for the same window.
        if (!modal || m_answering) return;
        m_answering = true;
        QTimer::singleShot(0, modal, [this, modal] {
            // Cleared before answering, not after: the answer may open another window and stay
            // inside it, and the ticks have to go on serving that one.
            m_answering = false;
            answer(modal);
        });
    }
    // The kind of window decides the answer. A window that is unknown or not ready yet is left
    // alone, and the next tick tries again.
    void answer(QWidget* modal) {
        if (auto* product = qobject_cast<ProductDialog*>(modal)) {
            auto* types = product->findChild<QComboBox*>(QStringLiteral("cbTipoCertificado"));
            types->setCurrentIndex(types->findData(QStringLiteral("AA")));
            product->findChild<QPushButton*>(QStringLiteral("baceptar"))->click();
        } else if (auto* viewer = qobject_cast<DocumentViewer*>(modal)) {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            // Numbered by the prints made so far, printed-0.pdf and then printed-1.pdf, so a later
            // print does not overwrite an earlier one.
            printer.setOutputFileName(
                QDir(m_printFolder).filePath(QStringLiteral("printed-%1.pdf").arg(m_printed.size())));
            viewer->printOn(printer);
            m_printed.append(printer.outputFileName());
            // Ends the viewer's modal loop and lets the program go on.
            viewer->reject();
        } else if (auto* prompt = qobject_cast<QInputDialog*>(modal)) {
            prompt->setTextValue(test::TestTokens::kPin);
            prompt->accept();
        } else if (auto* generate = qobject_cast<GenerateIdDialog*>(modal)) {
            auto* leave = generate->findChild<QPushButton*>(QStringLiteral("btSalir"));
            // Nothing is clicked while the request is still running. The question about leaving
            // without a copy goes to ScriptedOperator, not to a window handled here.
            if (generate->processed() && leave->isEnabled()) leave->click();
        } else if (modal->objectName() == QLatin1String("TFFormModalSendPendents")) {
            auto* start = modal->findChild<QPushButton*>(QStringLiteral("btIniciar"));
            // The start button is enabled both before and after a run. The flag tells the two
            // apart: the first time it is pressed, and once it is enabled again the run is over
            // and the window is closed.
            if (!m_publicationStarted && start->isEnabled()) {
                m_publicationStarted = true;
                start->click();
            } else if (m_publicationStarted && start->isEnabled()) {
                modal->findChild<QPushButton*>(QStringLiteral("btCerrar"))->click();
            }
        }
    }

    QString m_printFolder;
    QTimer m_timer;
    QStringList m_printed;
    // Not reset, so one object starts a single publication; a later publication window would be
    // closed without being started.
    bool m_publicationStarted = false;
    bool m_answering = false;
};

class WindowIssuingTest : public ::testing::Test {
protected:
    WindowIssuingTest()
        : authority(QJsonObject{
              {"routes", QJsonObject{{"/ra/registryrequest", QJsonObject{{"verify", test::TestTokens::caFile()}}},
                                     {"/ra/uploaddocument", QJsonObject{{"pdf", test::TestTokens::caFile()}}},
                                     {"/mailer", QJsonObject{{"body", "<OK/>"}}},
                                     {"/ws/nuevapeticion", QJsonObject{{"body", "0"}}}}},
              {"default", QJsonObject{{"status", 200}, {"body", "OK"}}}}) {
        // Set before the context is built, so that configuration looked up under this variable is
        // found in the temporary folder and not in that of the user running the test.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ws.workstation().folder()));
        TEnvironment environment;
        environment.PasswordsSistema.si_PassEncrip = test::TempWorkstation::kPassPhrase;
        environment.si_ISOCountry = QStringLiteral("es");
        context = std::make_unique<ApplicationContext>(ws.workstation(), environment);
        // The order matters: the context is opened, the settings are filled in, the operator logs
        // in with them, and only then is the store opened.
        context->open();
        ICFSessionManager& settings = context->settings();
        settings.SetSessionValue(QStringLiteral("PKCS11"), QStringLiteral("module"), test::TestTokens::kModule);
        settings.SetSessionValue(QStringLiteral("SSL"), QStringLiteral("cafile"),
                                 test::TestCertificates::instance().caFile());
        // The address of the loopback authority is known only at run time, so the settings are put
        // together here; the mailer, for instance, becomes this base followed by /mailer.
        const QString base = authority.url(QString());
        for (const auto& [section, key, path] :
             {std::tuple{"sendid", "host", "/ra/registryrequest"}, std::tuple{"UPLOADPDF", "url", "/ra/uploaddocument"},
              std::tuple{"MAILER", "url", "/mailer"}, std::tuple{"SITES", "webservices", ""},
              std::tuple{"SITES", "main", ""}})
            settings.SetSessionValue(QLatin1String(section), QLatin1String(key), base + QLatin1String(path));
        // The first callback picks the operator's certificate by its label, so the order of the
        // entries does not matter, and gives nullopt when it is not there. The second supplies the
        // PIN. The text returned is empty when the login succeeds.
        const QString failure = context->logIn(
            [](const QStringList& entries) -> std::optional<int> {
                for (int i = 0; i < entries.size(); ++i)
                    if (entries[i].contains(QStringLiteral("RA Operador"))) return i;
                return std::nullopt;
            },
            [] { return std::optional<QString>(test::TestTokens::kPin); });
        // A constructor cannot use ASSERT, so a failed login is recorded and the test body still
        // runs.
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_TRUE(context->openStore(op));
        scan = ws.path(QStringLiteral("dni.pdf"));
        // A small file that starts like a PDF; the attach step is given its path in place of a
        // real scan.
        ws.writePlain(QStringLiteral("dni.pdf"), "%PDF-1.4\n% DNI escaneado\n");
    }

    template <typename T>
    T* child(const QWidget& parent, const char* name) {
        T* found = parent.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QString currentPage(const MainWindow& window) {
        return child<QStackedWidget>(window, "pgcmain")->currentWidget()->objectName();
    }
    // "Siguiente >>" until PAGE shows; false (and the operator's last words) when it never does.
    bool moveTo(MainWindow& window, const char* page) {
        for (int step = 0; step < 25 && currentPage(window) != QLatin1String(page); ++step) {
            child<QPushButton>(window, "btProximo")->click();
            QTest::qWait(10);
        }
        EXPECT_EQ(currentPage(window), QLatin1String(page)) << op.texts().join('\n').toStdString();
        return currentPage(window) == QLatin1String(page);
    }
    // The new dossier's pages as the operator fills them, up to the request page.
    void fillNewDossier(MainWindow& window, const QString& nif, const QString& name) {
        op.answerYesNo(false);  // the device is prepared at Generar ID, not now
        child<QAction>(window, "btNuevo")->trigger();
        ASSERT_EQ(currentPage(window), QStringLiteral("tbsTitularFisica"));
        QWidget* subscriber = child<QStackedWidget>(window, "pgcmain")->currentWidget();
        const QList<std::pair<const char*, QString>> values = {
            {"NIFTitular", nif},           {"Nombre", name},       {"Apellido1", "GIL"},          {"Apellido2", "ROS"},
            {"email", "mario@example.es"}, {"Movil", "600111222"}, {"DirFiscal", "Calle Luna 2"}, {"CP", "28002"},
            {"Poblacion", "Madrid"},       {"Provincia", "Madrid"}};
        for (const auto& [field, value] : values) child<QLineEdit>(*subscriber, field)->setText(value);
        ASSERT_TRUE(moveTo(window, "TSDocumentos"));
        auto* documents = child<DocumentsPage>(window, "TSDocumentos");
        documents->setGatherer([this](bool) { return std::optional<TGatheredFiles>({{scan}, QStringLiteral("DNI")}); });
        child<QPushButton>(*documents, "btAnexarDocumento")->click();
        ASSERT_TRUE(moveTo(window, "TabSheet2"));
        // The authority bills the certificate itself: sent, the dossier is complete.
        child<QRadioButton>(window, "cobrador0")->click();
        ASSERT_TRUE(moveTo(window, "tbsActa"));
    }
    QString dossierState() { return context->dataModule().ViewMain().text(QStringLiteral("EstadoCalc")); }
    QString estado() {
        return context->dataModule()
            .fieldValue(QStringLiteral("titular"), QStringLiteral("estado_expediente"))
            .toString();
    }
    int registryRequests() const {
        int count = 0;
        for (const QJsonObject& request : authority.requests())
            count += request.value(QStringLiteral("path")).toString() == QLatin1String("/ra/registryrequest");
        return count;
    }

    // Declared first so that it is destroyed last: the context works in this folder and is given
    // this workstation.
    test::TempWorkstation ws;
    test::LoopbackAuthority authority;
    test::ScriptedOperator op;
    std::unique_ptr<ApplicationContext> context;
    QString scan;
};

TEST_F(WindowIssuingTest, ANewDossierIsIssuedOnLineAndAnotherQueuedThenSent) {
    QTemporaryDir printed;
    // Has to exist before the first modal window opens, and stays until the end of the test.
    OperatorAtTheWindows windows(printed.path());
    MainWindow window(*context, op);
    window.show();

    fillNewDossier(window, QStringLiteral("00000000T"), QStringLiteral("MARIO"));
    // A failed ASSERT in fillNewDossier() only leaves that helper, so the page is checked again
    // here before going on.
    ASSERT_EQ(currentPage(window), QStringLiteral("tbsActa"));
    EXPECT_TRUE(child<QPushButton>(window, "btnProcesar")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(window, "mBtnReimprimirFormularioContrato")->isHidden()) << "not issued yet";

    // The testimony asked for, then declined: nothing happens to the dossier.
    const QString before = estado();
    // Answers are queued in the order in which the questions come: yes with the testimony asked
    // for, then no to the testimony itself.
    op.answerAviso(TAvisoAnswer::Si, true);
    op.answerAviso(TAvisoAnswer::No);
    child<QAction>(window, "GenerarID1")->trigger();
    EXPECT_TRUE(op.texts().last().startsWith(QStringLiteral("Testimonio de identificación")));
    EXPECT_EQ(estado(), before);
    EXPECT_EQ(registryRequests(), 0);
    EXPECT_TRUE(child<QAction>(window, "GenerarID1")->isEnabled())
        << "a launch stopped on the way gives its entry back";

    // On line: accepted by the authority, printed, and complete.
    op.answerAviso(TAvisoAnswer::Si);
    op.answerYesNo(true);  // leave the dialog without copying to a device
    // Comes back only after the whole launch, with its windows answered by the timer, so the
    // checks can follow directly.
    child<QAction>(window, "GenerarID1")->trigger();
    EXPECT_EQ(registryRequests(), 1);
    EXPECT_EQ(dossierState(), QStringLiteral("Completado")) << op.texts().join('\n').toStdString();
    EXPECT_TRUE(estado().startsWith(QStringLiteral("00")));
    // The documentation (form, contract, letter) comes at the end, after its notice, as one print job.
    EXPECT_TRUE(op.texts().contains(documentationNotice()));
    ASSERT_EQ(windows.printed().size(), 1);
    QFile pdf(windows.printed().constFirst());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray printedPdf = pdf.readAll();
    EXPECT_TRUE(printedPdf.startsWith("%PDF-"));
    // The line end is part of the pattern so that the page tree, written as /Type /Pages, is not
    // counted as a page. Both line ends are tried, and the sum must show at least two pages.
    EXPECT_GE(printedPdf.count("/Type /Page\n") + printedPdf.count("/Type /Page\r"), 2) << "every document";
    EXPECT_EQ(context->dataModule().fieldValue(QStringLiteral("extensiontitular"), QStringLiteral("KEY_Algorithm")),
              QStringLiteral("SHA256WithRSAEncryption"))
        << "the key chosen for the product is what the dossier keeps";

    // Off line: the request waits in the queue until "Enviar Pendientes".
    context->setOffline(true);
    fillNewDossier(window, QStringLiteral("11111111H"), QStringLiteral("LUIS"));
    // Read before the launch, while the new dossier is surely the current row; it is the name
    // under which the queue is asked for the package.
    const QString locator = context->dataModule().ViewMain().text(QStringLiteral("CarpetaCalc"));
    op.answerAviso(TAvisoAnswer::Si);
    op.answerYesNo(true);
    child<QAction>(window, "GenerarID1")->trigger();
    // Built from the same settings and folder as the program uses, so it sees the package that the
    // program has queued. The same object is asked again after the sending.
    const PendingQueue queue(PendingQueue::folderFrom(context->settings(), ws.workstation().folder()));
    EXPECT_TRUE(queue.contains(locator));
    EXPECT_EQ(registryRequests(), 1) << "nothing sent off line";
    EXPECT_EQ(dossierState(), QStringLiteral("Pendiente"));

    context->setOffline(false);
    // Opens the publication window; the timer starts it, waits for the run to end and closes it,
    // and only then does this return.
    child<QAction>(window, "EnviarPendientes1")->trigger();
    EXPECT_FALSE(queue.contains(locator)) << op.texts().join('\n').toStdString();
    EXPECT_EQ(registryRequests(), 2);
    // The sending may leave another row current, and estado() reads the current one. The code is
    // the part of the locator before the dash, so 100-7 would be looked up as 100.
    ASSERT_TRUE(context->dataModule().ViewMain().locate(QStringLiteral("Codigo"), locator.section('-', 0, 0)));
    EXPECT_TRUE(estado().startsWith(QStringLiteral("00")));

    // The main window asks before it closes.
    op.answerYesNo(true);
    EXPECT_TRUE(window.close());
    // No answer may be left over: one that is still waiting means that a question expected above
    // was not asked.
    EXPECT_TRUE(op.scriptUsedUp());
}

}  // namespace
}  // namespace tessaly
