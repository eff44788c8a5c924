// tessaly-tool-store: the commands of tessaly-tool that need only the settings
// and the dossier store. Linked as needed, it starts without the token,
// network and page libraries, so that work on one dossier or a list costs
// little more than the store itself. The front sends it the commands that
// storeToolCommandNames() lists.

#include "tool/ToolMain.h"

namespace {

std::vector<tessaly::ToolCommand> storeToolCommands() {
    using namespace tessaly;
    std::vector<ToolCommand> commands;
    for (const auto* group : {&configCommands(), &textCommands(), &storeCommands(), &historyCommands()})
        commands.insert(commands.end(), group->begin(), group->end());
    return commands;
}

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, bool) {
    return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace

int main(int argc, char* argv[]) {
    return tessaly::runToolCommand(argc, argv, storeToolCommands(), makeApplication);
}
