// import: the spreadsheet of requests — its template, its check, and the import and batch issuing of its lines.

#include "core/capture/DocumentRecorder.h"
#include "core/import/ImportCheck.h"
#include "core/import/ImportColumns.h"
#include "core/import/ImportRun.h"
#include "core/import/RequestImport.h"
#include "core/issuing/TokenDocumentSigner.h"
#include "core/settings/KCFSessionManager.h"
#include "core/shared/PrivateFile.h"
#include "core/store/TDM.h"
#include "core/token/TCertificateAR.h"
#include "tool/IssueCommands.h"
#include "tool/ToolContext.h"

#include <QFileInfo>

#include <cstdio>

namespace tessaly {
namespace {

const char* markName(TCellMark mark) {
    switch (mark) {
        case TCellMark::Red:
            return "red";
        case TCellMark::Purple:
            return "purple";
        default:
            return "blue";
    }
}

// import template OUT.csv: the 80 headers, as the office fills them in.
int runTemplate(const QStringList& args) {
    ToolContext::expectArguments(args, 1, 1);
    if (!writePrivateFile(args[0], importcolumns::templateCsv()))
        throw ToolError(QStringLiteral("cannot write %1").arg(args[0]));
    return 0;
}

// Reads and checks FILE as "Comprobar Excel" does, printing the log and the marks; the sheet as left by the check.
std::optional<TSheet> checked(const QString& file, TDM& tdm, const QString& operatorEmail) {
    QString error;
    std::optional<TSheet> sheet = readSpreadsheet(file, &error);
    if (!sheet) throw ToolError(error);
    TImportCheckContext context;
    context.operatorEmail = operatorEmail;
    context.countries = storeCountries(tdm);
    context.sheetFolder = QFileInfo(file).absolutePath();
    context.pendingByNif = pendingDossiersByNif(tdm, *sheet);
    const TImportCheck check = checkSheet(*sheet, context);
    for (const QString& line : check.log) ToolContext::print(QStringLiteral("log=") + line);
    for (const TMarkedCell& cell : check.marks)
        ToolContext::print(QStringLiteral("mark=%1 %2 %3").arg(cell.row).arg(cell.column).arg(markName(cell.mark)));
    if (check.passed()) return sheet;
    std::fprintf(stderr, "%s\n", check.errorBox.toLocal8Bit().constData());
    return std::nullopt;
}

// import check FILE [--serial S]
int runCheck(ToolContext& context, QStringList args) {
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    ToolContext::expectArguments(args, 1, 1);
    const QString email = serial.isEmpty() ? QString() : context.operatorCertificate(serial).getEMail();
    FixedRegistrationAuthority nobody(-1, QString());
    TDM tdm(context.storeSettings(), nobody);
    tdm.initDataBase();
    return checked(args[0], tdm, email) ? 0 : 1;
}

// import run FILE --serial S [--pending|--issue] [--print-to DIR] [--drive PATH] [--resume]
int runImport(ToolContext& context, QStringList args) {
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    TIssueOptions issuing;
    issuing.gate = false;
    issuing.printTo = ToolContext::takeOption(args, QStringLiteral("--print-to"));
    issuing.drive = ToolContext::takeOption(args, QStringLiteral("--drive"));
    const bool pending = args.removeAll(QStringLiteral("--pending")) > 0;
    const bool issue = args.removeAll(QStringLiteral("--issue")) > 0;
    const bool resume = args.removeAll(QStringLiteral("--resume")) > 0;
    ToolContext::expectArguments(args, 1, 1);
    if (serial.isEmpty() || (pending && issue)) throw UsageError();
    const QString file = QFileInfo(args[0]).absoluteFilePath();

    TCertificateAR& certificate = context.operatorCertificate(serial);
    TDM tdm(context.storeSettings(), certificate);
    tdm.initDataBase();
    const std::optional<TSheet> sheet = checked(file, tdm, certificate.getEMail());
    if (!sheet) return 1;
    ImportJournal journal(importJournalPath(tdm.store().database().path()), ImportJournal::digestOf(file));
    if (journal.knowsFile() && !resume)
        throw ToolError(QStringLiteral("this spreadsheet was imported already: continue it with --resume"));

    // The operator's PIN once, before the first line: no dossier without it, and a PIN that failed is not tried again.
    const QString pin = ToolContext::readPin();
    if (pin.isEmpty()) throw ToolError(QStringLiteral("no PIN: nothing was imported"));
    TokenDocumentSigner signer(certificate, pin);
    if (const QString failure = signer.sessionFailure(); !failure.isEmpty()) throw ToolError(failure);
    DocumentRecorder recorder(tdm, context.settings(), signer, context.op(), context.storedCountry().toLower());
    RequestImport import(tdm, recorder, QString::number(certificate.getAR()), QFileInfo(file).absolutePath());

    TImportReport report;
    report.log = [](const QString& line) { ToolContext::print(QStringLiteral("log=") + line); };
    report.imported = [](int line, qint64 code) {
        ToolContext::print(QStringLiteral("dossier=%1 %2").arg(line).arg(code));
    };
    report.issued = [](int, qint64 code, bool sent) {
        ToolContext::print((sent ? QStringLiteral("sent=") : QStringLiteral("notsent=")) + QString::number(code));
        std::fflush(stdout);
    };
    ImportRun run(import, journal, report);
    bool complete = run.importLines(*sheet);
    // "¿Desea proceder al envío de las solicitudes correctas a Velor AC?": "Sí" with --issue, "No" otherwise.
    if (!issue) return complete ? 0 : 1;
    const TBatchCounts counts = run.issueLines([&](qint64 code) {
        ToolContext::locateDossier(tdm, QString::number(code));
        try {
            const TGenerateIdResult result = issueCurrentDossier(context, tdm, certificate, signer, issuing);
            // Accepted by the authority even when a later post failed: it must never be sent again.
            return result.end == TGenerateIdResult::End::Sent || result.end == TGenerateIdResult::End::EndProgram;
        } catch (const ToolError& refused) {
            ToolContext::print(QStringLiteral("log=Se ha producido un error generando el id de la solicitud: ") +
                               QString::fromStdString(refused.what()));
            return false;
        }
    });
    ToolContext::print(QStringLiteral("log=") +
                       (counts.incorrect > 0 ? QStringLiteral("Alguna(s) de las peticiones no han podido ser "
                                                              "completadas y se encuentran en estado pendiente.")
                                             : QStringLiteral("Proceso finalizado con éxito")));
    return complete && counts.incorrect == 0 ? 0 : 1;
}

int runImportCommand(ToolContext& context, const QStringList& arguments) {
    const QString verb = arguments.value(0);
    const QStringList args = arguments.mid(1);
    if (verb == QLatin1String("template")) return runTemplate(args);
    if (verb == QLatin1String("check")) return runCheck(context, args);
    if (verb == QLatin1String("run")) return runImport(context, args);
    throw UsageError();
}

}  // namespace

const std::vector<ToolCommand>& importCommands() {
    static const std::vector<ToolCommand> commands = {
        {"import",
         "import template OUT.csv | import check FILE [--serial S]\n"
         "  import run FILE --serial S [--pending|--issue] [--print-to DIR] [--drive PATH] [--resume]",
         runImportCommand, true},
    };
    return commands;
}

}  // namespace tessaly
