// history: the dossiers' history, its export for the authority's audits, and its digest chain.

#include "core/history/HistoryChain.h"
#include "core/history/HistoryExport.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/store/DossierSchema.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/TDM.h"
#include "tool/ToolContext.h"

#include <QDateTime>
#include <QFileInfo>

namespace tessaly {
namespace {

// Returns a null QDate when the option is absent, so callers use isValid() to learn whether a day
// was given. The list is taken by reference because takeOption works on it directly, and the
// callers count their plain arguments afterwards.
QDate dayOption(QStringList& args, const QString& option) {
    const QString text = ToolContext::takeOption(args, option);
    if (text.isEmpty()) return {};
    // Impossible days fail here as well as malformed ones: 2024-02-30 parses to an invalid QDate
    // and ends in the ToolError.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid()) throw ToolError(QStringLiteral("%1 takes a day as YYYY-MM-DD, not %2").arg(option, text));
    return day;
}

void listHistory(SqlCipherDatabase& database, QStringList args) {
    const QString code = ToolContext::takeOption(args, QStringLiteral("--code"));
    ToolContext::expectArguments(args, 0, 0);
    // The column's own field definition turns the stored value back into a date and time, so the
    // listing needs no knowledge of how the logs table keeps it.
    const FieldDef& time = dossierTable(QStringLiteral("logs")).field(QStringLiteral("IDFecha"));
    // The WHERE clause and its one placeholder are present only when a code was given, so the bind
    // below has to hang on the same test. Rows come out in rowid order, not sorted by IDFecha.
    SqlStatement rows =
        database.prepare(QStringLiteral("SELECT IDFecha, Codigo, TipoAccion, Nombre FROM logs%1 ORDER BY rowid")
                             .arg(code.isEmpty() ? QString() : QStringLiteral(" WHERE Codigo = ?")));
    if (!code.isEmpty()) rows.bind(1, code.toLongLong());
    while (rows.next())
        ToolContext::print(time.fromStorage(rows.value(0)).toDateTime().toString(Qt::ISODate) + QLatin1Char('\t') +
                           rows.value(1).toString() + QLatin1Char('\t') + rows.value(2).toString() + QLatin1Char('\t') +
                           rows.value(3).toString());
}

void exportHistory(ToolContext& context, SqlCipherDatabase& database, QStringList args) {
    // removeAll returns how many entries it erased, so the flag may stand anywhere among the
    // arguments and may be repeated. It has to go before expectArguments, which then finds just
    // the output path.
    const bool remove = args.removeAll(QStringLiteral("--remove")) > 0;
    const QDate from = dayOption(args, QStringLiteral("--from"));
    const QDate to = dayOption(args, QStringLiteral("--to"));
    ToolContext::expectArguments(args, 1, 1);
    // Both days or neither: with --from alone the test reads true != false and the command stops
    // before anything is exported.
    if (from.isValid() != to.isValid()) throw ToolError(QStringLiteral("--from and --to come together"));
    // Stays empty when no days were given, which is how exportTo is told that there is no range.
    // It is filled from both days together, so a half-open range cannot reach the exporter.
    std::optional<THistoryDays> days;
    if (from.isValid()) days = THistoryDays{from, to};
    TCSVMarloHistoryAR exporter(database, readSetting(context.settings(), SettingKey::HistoryExportDateFormat));
    const THistoryExportResult result = exporter.exportTo(QFileInfo(args[0]).absoluteFilePath(), days, remove);
    ToolContext::print(QStringLiteral("rows=%1").arg(result.rows));
    ToolContext::print(QStringLiteral("removed=%1").arg(result.removed));
    ToolContext::print(TCSVMarloHistoryAR::finishedMessage());
}

// The exit status carries the verdict for scripts: 0 when the chain holds, 1 when it does not,
// with the row and the reason on the last line.
int verifyHistory(SqlCipherDatabase& database, const QStringList& args) {
    ToolContext::expectArguments(args, 0, 0);
    const THistoryCheck check = HistoryChain(database).verify();
    ToolContext::print(QStringLiteral("rows=%1").arg(check.rows));
    if (check.holds()) {
        ToolContext::print(QStringLiteral("ok"));
        return 0;
    }
    ToolContext::print(QStringLiteral("broken=%1 %2").arg(check.brokenRow).arg(check.reason));
    return 1;
}

int runHistoryCommand(ToolContext& context, const QStringList& arguments) {
    const QString verb = arguments.value(0);
    const QStringList args = arguments.mid(1);
    // TDM requires a registration authority, but these commands never ask for the operator's
    // certificate, so a fixed one is passed. It is declared before tdm and is therefore destroyed
    // after it.
    FixedRegistrationAuthority nobody(-1, QString());
    TDM tdm(context.storeSettings(), nobody);
    tdm.initDataBase();
    // The reference belongs to tdm's store, so it may be used only while tdm lives; the three
    // commands below run inside that scope.
    SqlCipherDatabase& database = tdm.store().database();
    if (verb == QLatin1String("list")) {
        listHistory(database, args);
        return 0;
    }
    if (verb == QLatin1String("export")) {
        exportHistory(context, database, args);
        return 0;
    }
    if (verb == QLatin1String("verify")) return verifyHistory(database, args);
    throw UsageError();
}

}  // namespace

const std::vector<ToolCommand>& historyCommands() {
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid for whoever holds it.
    static const std::vector<ToolCommand> commands = {
        {"history",
         "history list [--code CODE] | history export OUT [--from YYYY-MM-DD --to YYYY-MM-DD] [--remove] | history "
         "verify",
         runHistoryCommand},
    };
    return commands;
}

}  // namespace tessaly
