// tessaly-tool-full: every command of tessaly-tool, the core's operations from the command line, for
// administrators and for checks from outside.

#include "tool/ToolMain.h"

#include <QGuiApplication>

namespace {

using tessaly::ToolCommand;

std::vector<ToolCommand> allCommands() {
    using namespace tessaly;
    std::vector<ToolCommand> all;
    for (const auto* group :
         {&configCommands(),  &textCommands(),    &storeCommands(),    &tokenCommands(),  &checkCommands(),
          &requestCommands(), &packageCommands(), &documentCommands(), &httpCommands(),   &issueCommands(),
          &historyCommands(), &optionsCommands(), &noticeCommands(),   &reportCommands(), &pdfCommands(),
          &subsidyCommands(), &captureCommands(), &importCommands(),   &driveCommands(),  &forOneCommands(),
          &updateCommands()})
        all.insert(all.end(), group->begin(), group->end());
    return all;
}

// The handler that was in place before; set only when the filter below is installed.
QtMessageHandler qtMessageHandler = nullptr;

// Drops one known message by its opening words and passes the others on unchanged.
void quietRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        qtMessageHandler(type, context, message);
}

// Only commands that lay out pages pay for Qt's GUI side; they never need a display.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, bool needsGui) {
    if (!needsGui) return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Off screen there is no desktop session; Qt's note about its missing runtime folder is noise here.
    qtMessageHandler = qInstallMessageHandler(quietRuntimeFolderNote);
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int main(int argc, char* argv[]) {
    return tessaly::runToolCommand(argc, argv, allCommands(), makeApplication);
}
