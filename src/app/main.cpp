// The desktop program: start-up sequence, main window, event loop.

#include "core/app/ApplicationContext.h"
#include "core/app/StartupSequence.h"
#include "core/shared/Trace.h"
#include "gui/Forms/MainWindow.h"
#include "gui/app/CountryDialog.h"
#include "gui/app/LoginDialogs.h"
#include "gui/shared/DialogOperator.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    using namespace tessaly;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));

    const QStringList arguments = QApplication::arguments();
    const Workstation workstation = Workstation::fromArguments(arguments, QApplication::applicationFilePath());
    Trace::instance().configure(arguments,
                                workstation.logFile(QFileInfo(QApplication::applicationFilePath()).completeBaseName()));
    Trace::instance().setAlertSink(
        [](const QString& line) { QMessageBox::information(nullptr, QStringLiteral("Tessaly"), line); });

    DialogOperator dialogs;
    CountryDialogLauncher countryDialog;
    StartupSequence startup(workstation, dialogs, countryDialog);
    if (!startup.run()) return 1;

    ApplicationContext context(workstation, startup.environment());
    context.open();
    dialogs.setSettings(&context.settings());
    const QString failure = context.logIn(dialogCertificateChoice(), dialogPinEntry());
    if (!failure.isEmpty()) {
        dialogs.ShowMessageSevere(QStringLiteral("Tessaly"), failure);
        return 1;
    }
    if (!context.openStore(dialogs)) return 1;

    MainWindow window(context, dialogs);
    dialogs.setParent(&window);
    window.show();
    try {
        return QApplication::exec();
    } catch (const std::exception& error) {
        trace(QStringLiteral("unhandled error: %1").arg(QString::fromLocal8Bit(error.what())));
        return 1;
    }
}
