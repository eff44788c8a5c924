// report: the reports of dossiers by state, to the console, a PDF and a CSV file.

#include "core/documents/StateReports.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/TCSVMarlo.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/TDM.h"
#include "core/token/TCertificateAR.h"
#include "render/StateReportPages.h"
#include "tool/ToolContext.h"

#include <QPdfWriter>
#include <QSaveFile>

namespace tessaly {
namespace {

// Writes a file all or nothing. QSaveFile collects the output in a temporary file and puts it in
// place of the target on commit, so when the open, the callback or the commit fails, a file
// already at that path stays as it was.
void writeWhole(const QString& path, const std::function<bool(QSaveFile&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit())
        throw ToolError(QStringLiteral("cannot write %1").arg(path));
}

int runReportCommand(ToolContext& context, const QStringList& arguments) {
    QStringList args = arguments;
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    const QString pdf = ToolContext::takeOption(args, QStringLiteral("--pdf"));
    const QString csv = ToolContext::takeOption(args, QStringLiteral("--csv"));
    ToolContext::expectArguments(args, 1, 1);
    const std::optional<TStateReport> report = stateReportNamed(args[0]);
    if (!report) throw UsageError();
    // No registration authority is needed to read: -1 with an empty text is the same pair the
    // dossier command uses when --ar is not given.
    FixedRegistrationAuthority nobody(-1, QString());
    TDM tdm(context.storeSettings(), nobody);
    tdm.initDataBase();
    if (!serial.isEmpty()) {
        // The operator's dossiers, as the main list shows them.
        const TCertificateAR& certificate = context.operatorCertificate(serial);
        // With FiltrarAR off the second argument is empty, and the list is given the certificate's
        // locator alone. Without --serial this call is not made at all.
        tdm.setListAuthority(certificate.getLocalizadorDelAR(), settingIsOn(context.settings(), SettingKey::FiltrarAR)
                                                                    ? std::optional<int>(certificate.getAR())
                                                                    : std::nullopt);
    }
    const QString title = QString::fromUtf8(stateReport(*report).title);
    ToolContext::print(QStringLiteral("title=") + title);
    TCSVMarlo table;
    // The captions go in before the rows, so they form the first line of the CSV.
    table.addLine(stateReportCaptions());
    qint64 rows = 0;
    forEachStateReportRow(tdm, *report, [&](const QStringList& columns) {
        ToolContext::print(QStringLiteral("row=") + columns.join(QLatin1Char('\t')));
        if (!csv.isEmpty()) table.addLine(columns);
        ++rows;
        return true;
    });
    ToolContext::print(QStringLiteral("rows=%1").arg(rows));
    // An empty report is a success but writes nothing: the console shows rows=0, and a CSV or PDF
    // left by an earlier run is not replaced.
    if (rows == 0) return 0;
    if (!csv.isEmpty()) {
        table.addLine({QStringLiteral("%1 expedientes").arg(rows)});
        // A short write counts as a failure, as does the -1 of a write error, so a cut-off table
        // is never committed.
        writeWhole(csv, [&table](QSaveFile& file) { return file.write(table.bytes()) == table.bytes().size(); });
    }
    if (!pdf.isEmpty())
        writeWhole(pdf, [&](QSaveFile& file) {
            // The writer lives inside the callback, so it is destroyed, with its output handed to
            // the file, before writeWhole commits. A result of zero or less from paintStateReport
            // makes the callback fail, and the PDF is dropped.
            QPdfWriter writer(&file);
            writer.setResolution(300);
            writer.setTitle(stateReportHeading() + QStringLiteral(" - ") + title);
            return paintStateReport(tdm, *report, writer) > 0;
        });
    return 0;
}

}  // namespace

const std::vector<ToolCommand>& reportCommands() {
    static const std::vector<ToolCommand> commands = {
        {"report",
         "report pendientes|solicitudweb|procesados|completados|alertas|todos [--serial S] [--pdf OUT] [--csv OUT]",
         runReportCommand, true},
    };
    return commands;
}

}  // namespace tessaly
