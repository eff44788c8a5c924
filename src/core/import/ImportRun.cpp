#include "core/import/ImportRun.h"

#include "core/import/ImportColumns.h"
#include "core/import/RequestImport.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/TDM.h"

#include <QFileInfo>
#include <QSet>

namespace tessaly {

QStringList storeCountries(TDM& tdm) {
    QStringList countries;
    SqlStatement query = tdm.store().database().prepare(QStringLiteral("SELECT iso FROM isocountry"));
    while (query.next()) countries.append(query.value(0).toString().trimmed().toLower());
    return countries;
}

QHash<QString, qint64> pendingDossiersByNif(TDM& tdm, const TSheet& sheet) {
    QSet<QString> wanted;
    for (qsizetype row = 1; row < sheet.rows.size(); ++row)
        wanted.insert(sheet.rows[row].value(importcolumns::HolderDocument).trimmed().toUpper());
    QHash<QString, qint64> pending;
    // "Pendiente" as the dossier list says it, in one walk of the list.
    tdm.listMain(QString(), QStringLiteral("Pendiente"), {QStringLiteral("NIFTitular"), QStringLiteral("Codigo")},
                 [&](const ListedRow& row) {
                     const QString nif = row.value(0).toString().trimmed().toUpper();
                     if (wanted.contains(nif) && !pending.contains(nif)) pending.insert(nif, row.value(1).toLongLong());
                     return true;
                 });
    return pending;
}

QString importJournalPath(const QString& storeFile) {
    return QFileInfo(storeFile).dir().filePath(QStringLiteral("importaciones.journal"));
}

ImportRun::ImportRun(RequestImport& import, ImportJournal& journal, TImportReport report)
    : m_import(import), m_journal(journal), m_report(std::move(report)) {}

void ImportRun::log(const QString& line) const {
    if (m_report.log) m_report.log(line);
}

bool ImportRun::importLines(const TSheet& sheet) {
    log(QStringLiteral("Añadiendo peticiones a la BBDD"));
    const int lines = int(sheet.rows.size()) - 1;
    bool all = true;
    for (int line = 1; line <= lines; ++line) {
        if (m_report.cancelled && m_report.cancelled()) {
            log(QStringLiteral("Importación detenida por el operador en la línea %1 de %2").arg(line).arg(lines));
            return false;
        }
        if (m_report.progress) m_report.progress(line, lines);
        log(QStringLiteral("línea %1 de %2").arg(line).arg(lines));
        if (m_journal.imported().contains(line)) continue;  // imported by an earlier run
        QString error;
        const std::optional<qint64> code = m_import.importLine(sheet.rows[line], &error);
        if (!code || !m_journal.recordImported(line, *code)) {
            log(QStringLiteral("Se ha producido un error durante la importación de la solicitud de la fila %1 al "
                               "Tessaly")
                    .arg(line));
            if (!error.isEmpty()) log(error);
            all = false;
            continue;
        }
        if (m_report.imported) m_report.imported(line, *code);
    }
    log(QStringLiteral("Añadiendo peticiones a la BBDD - Proceso finalizado"));
    return all;
}

TBatchCounts ImportRun::issueLines(const std::function<bool(qint64 code)>& issue) {
    log(QStringLiteral("Enviando peticiones a Velor AC"));
    TBatchCounts counts;
    const QMap<int, qint64> imported = m_journal.imported();
    int done = 0;
    for (auto line = imported.cbegin(); line != imported.cend(); ++line) {
        if (m_report.cancelled && m_report.cancelled()) {
            log(QStringLiteral("Envío detenido por el operador"));
            break;
        }
        if (m_report.progress) m_report.progress(++done, int(imported.size()));
        if (m_journal.sent().contains(line.key())) continue;  // sent by an earlier run
        ++counts.total;
        const bool sent = issue(line.value()) && m_journal.recordSent(line.key());
        ++(sent ? counts.correct : counts.incorrect);
        if (m_report.issued) m_report.issued(line.key(), line.value(), sent);
    }
    log(QStringLiteral("Enviando peticiones a Velor AC - Proceso finalizado"));
    log(QStringLiteral("Peticiones totales: %1").arg(counts.total));
    log(QStringLiteral("Correctas: %1").arg(counts.correct));
    log(QStringLiteral("Incorrectas: %1").arg(counts.incorrect));
    return counts;
}

}  // namespace tessaly
