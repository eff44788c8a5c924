// tessaly-tool: the core's operations from the command line, for
// administrators and for checks from outside.

#include "core/shared/Trace.h"
#include "tool/ToolContext.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <map>

namespace {

using Command = std::function<int(tessaly::ToolContext&, const QStringList&)>;

const std::map<QString, Command>& commands() {
    using namespace tessaly;
    static const std::map<QString, Command> table = {
        {QStringLiteral("config"), runConfigCommand},     {QStringLiteral("settings"), runSettingsCommand},
        {QStringLiteral("urls"), runUrlsCommand},         {QStringLiteral("text"), runTextCommand},
        {QStringLiteral("scramble"), runScrambleCommand}, {QStringLiteral("unscramble"), runUnscrambleCommand},
        {QStringLiteral("hash"), runHashCommand},         {QStringLiteral("encode"), runEncodeCommand},
        {QStringLiteral("oid"), runOidCommand},           {QStringLiteral("store"), runStoreCommand},
        {QStringLiteral("dossier"), runDossierCommand},   {QStringLiteral("token"), runTokenCommand},
        {QStringLiteral("check"), runCheckCommand},       {QStringLiteral("validate"), runValidateCommand},
        {QStringLiteral("http"), runHttpCommand},         {QStringLiteral("ws"), runWsCommand},
    };
    return table;
}

void usage() {
    std::fputs(
        "usage: tessaly-tool [--home DIR] COMMAND ...\n"
        "  config decipher FILE | config encipher IN OUT\n"
        "  settings get SECTION KEY [DEFAULT] | settings set SECTION KEY VALUE\n"
        "  urls\n"
        "  text encipher|decipher PASSPHRASE TEXT\n"
        "  scramble TEXT | unscramble TEXT\n"
        "  hash FILE | encode TEXT | oid OID [ESP|CAT]\n"
        "  store init|info|check|upgrade|compact|repair\n"
        "  dossier new --ar N --type TT [FIELD=VALUE ...] | dossier set CODE --ar N FIELD=VALUE ...\n"
        "  dossier show CODE | dossier delete CODE | dossier list [--name TEXT] [--state STATE]\n"
        "  token [--module PATH] list | ra --serial S | check-pin --serial S | sign --serial S [--alias A] IN OUT\n"
        "  check nif|nie|cif|email VALUE ... | check ccc BANK BRANCH CONTROL ACCOUNT | check letter NUMBER\n"
        "  validate CODE [--serial S]\n"
        "  http get URL OUTFILE | http post URL BODYFILE\n"
        "  ws init --serial S | ws request CODE [--serial S] | ws billing CODE [--serial S] [--device-type T] "
        "[--device-uid U]\n",
        stderr);
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace tessaly;
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const Workstation workstation = Workstation::fromArguments(args, QCoreApplication::applicationFilePath());
    const qsizetype home = args.indexOf(QStringLiteral("--home"));
    if (home >= 0) args.remove(home, qMin<qsizetype>(2, args.size() - home));
    Trace::instance().configure(args, workstation.logFile(QStringLiteral("tessaly-tool")));
    // The trace switches may stand anywhere; the command reads the rest.
    for (const char* traceSwitch : {"/console", "/alert", "/log"}) args.removeAll(QLatin1String(traceSwitch));

    const auto command = commands().find(args.value(0));
    if (command == commands().end()) {
        usage();
        return 1;
    }
    ToolContext context(workstation);
    try {
        return command->second(context, args.mid(1));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessaly-tool: %s\n", error.what());
        return 1;
    }
}
