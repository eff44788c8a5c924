#pragma once

#include "core/import/ImportJournal.h"
#include "core/import/SpreadsheetReader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

class RequestImport;
class TDM;

// The iso codes of table isocountry, for the check.
QStringList storeCountries(TDM& tdm);
// The dossiers the list shows as "Pendiente" of the holders of SHEET's lines, by upper-cased tax number: one
// walk of the list.
QHash<QString, qint64> pendingDossiersByNif(TDM& tdm, const TSheet& sheet);
// Where the import journal is kept: beside the store.
QString importJournalPath(const QString& storeFile);

// What a run tells as it goes, and how it is stopped between lines.
struct TImportReport {
    std::function<void(const QString& line)> log;
    std::function<void(int done, int total)> progress;
    std::function<bool()> cancelled;  // asked between lines
    std::function<void(int line, qint64 code)> imported;
    std::function<void(int line, qint64 code, bool sent)> issued;  // after the journal holds a sending
};

struct TBatchCounts {
    int total = 0;
    int correct = 0;
    int incorrect = 0;
};

// One spreadsheet's import and its batch issuing, recorded in its journal so
// that a run stopped or killed is resumed without importing or issuing a line twice.
class ImportRun {
public:
    ImportRun(RequestImport& import, ImportJournal& journal, TImportReport report);

    // Imports every line of SHEET (rows 1 on) that the journal does not hold yet;
    // answers whether every line is imported now.
    bool importLines(const TSheet& sheet);
    // Issues every imported line not sent yet with ISSUE (true: sent), in line order, cancel between lines.
    TBatchCounts issueLines(const std::function<bool(qint64 code)>& issue);

private:
    void log(const QString& line) const;

    RequestImport& m_import;
    ImportJournal& m_journal;
    TImportReport m_report;
};

}  // namespace tessaly
