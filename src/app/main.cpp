// The desktop program: start-up sequence, main window, event loop.

#include "core/app/ApplicationContext.h"
#include "core/app/ServerCheck.h"
#include "core/app/StartupSequence.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/Trace.h"
#include "gui/MainWindow.h"
#include "gui/app/CountryDialog.h"
#include "gui/app/LoginDialogs.h"
#include "gui/app/SpanishTranslations.h"
#include "gui/app/StartSplash.h"
#include "gui/shared/DialogOperator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

// Gives exit code 1 when a step before the window fails or the operator declines to work off line,
// otherwise the code of the event loop. The steps depend on each other from top to bottom: each
// one uses what the one before it opened.
int main(int argc, char* argv[]) {
    using namespace tessaly;
    // The start is timed without the operator's dialogs: the trace tells where the time goes.
    QElapsedTimer startClock;
    startClock.start();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setDesktopFileName(QStringLiteral("tessaly"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tessaly.png")));
    installSpanishTranslations(application);

    const QStringList arguments = QApplication::arguments();
    const Workstation workstation = Workstation::fromArguments(arguments, QApplication::applicationFilePath());
    Trace::instance().configure(arguments,
                                workstation.logFile(QFileInfo(QApplication::applicationFilePath()).completeBaseName()));
    // The sink shows a QMessageBox, which needs a live QApplication, so it is set after the
    // application object exists. The parent is null because there is no window yet.
    Trace::instance().setAlertSink(
        [](const QString& line) { QMessageBox::information(nullptr, QStringLiteral("Tessaly"), line); });

    DialogOperator dialogs;
    CountryDialogLauncher countryDialog;
    StartupSequence startup(workstation, dialogs, countryDialog);
    if (!startup.run()) return 1;

    StartSplash splash;
    ApplicationContext context(workstation, startup.environment());
    // Must come before the first settings() call, which throws std::logic_error until the store is
    // open.
    context.open();
    dialogs.setSettings(&context.settings());
    // The authority's servers first: when some do not answer the operator may work off line.
    splash.say(QStringLiteral("Chequeando conexión con los servidores de Velor ..."));
    // Override cursors form a stack, so this call needs its matching restore. The restore stands
    // before the question below; otherwise the dialog would appear under the wait cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString unreachable =
        CheckVelorACURLs(QDir(workstation.folder()).filePath(QStringLiteral("ListUrlToCheck.cfg")),
                         httpStatusProbe(readSetting(context.settings(), SettingKey::CaFile)));
    QGuiApplication::restoreOverrideCursor();
    if (!unreachable.isEmpty()) {
        // Yes stores the off-line mode in the settings, and initWebServices() then skips its call.
        // When all servers answer, nothing here sets the mode back to false.
        if (!dialogs.askYesNo(QStringLiteral("Tessaly"), offlineQuestion(unreachable))) return 1;
        dialogs.ShowMessageOK(QStringLiteral("Tessaly"), offlineReminder());
        context.setOffline(true);
    }

    trace(QStringLiteral("start: settings and server test in %1 ms").arg(startClock.restart()));
    splash.say(QStringLiteral("Chequando Tokens conectados ..."));
    const QString failure = context.logIn(dialogCertificateChoice(), dialogPinEntry());
    // Drops the time spent choosing the certificate and typing the PIN, so the last trace counts
    // from the end of the log-in.
    startClock.restart();
    if (!failure.isEmpty()) {
        dialogs.ShowMessageSevere(QStringLiteral("Tessaly"), failure);
        return 1;
    }
    splash.say(QStringLiteral("Detectando Certificados de AR en Tokens conectados ..."));
    splash.say(QStringLiteral("Inicializando Base de Datos local ..."));
    // openStore() shows its own errors, so only the exit code is left to give. initWebServices()
    // returns its message instead, and it is shown here.
    if (!context.openStore(dialogs)) return 1;
    if (const QString refusal = context.initWebServices(dialogs, QApplication::applicationFilePath());
        !refusal.isEmpty()) {
        dialogs.ShowMessageSevere(QStringLiteral("Tessaly"), refusal);
        return 1;
    }

    MainWindow window(context, dialogs);
    dialogs.setParent(&window);
    window.show();
    splash.finish(&window);
    // A zero timer fires once the event loop runs, so the time includes building and showing the
    // window. Capturing startClock by reference works because exec() returns before this frame
    // ends.
    QTimer::singleShot(0, &window, [&startClock] {
        trace(QStringLiteral("start: store and window ready in %1 ms after the log-in").arg(startClock.elapsed()));
    });
    try {
        return QApplication::exec();
    } catch (const std::exception& error) {
        trace(QStringLiteral("unhandled error: %1").arg(QString::fromLocal8Bit(error.what())));
        return 1;
    }
}
