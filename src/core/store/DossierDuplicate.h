#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

class SqlCipherDatabase;

// What a duplicate made.
struct TDuplicate {
    qint64 code = -1;
    QString folder;                        // the new dossier's request folder
    QList<QPair<QString, qint64>> copied;  // child table and rows copied, in copy order
    QStringList files;                     // the attachments' copies
    QStringList missing;                   // attachments that were not there to copy (the rows are kept)
};

// DuplicateRecord: copies dossier SOURCE into a new pending dossier in one
// transaction: the main row (every field but the code; state "10000"), the
// child rows that exist, in the order the store links them, one history row
// for the insertion, and the attachments into the new request folder (unique
// names; Archivo points at the copy). A missing attachment is kept and listed,
// never a reason to stop. On any failure nothing is kept: the transaction rolls
// back and the new folder goes. NEWCODE raises the store's code base first
// (the data module's time-based code); FOLDEROF names a request folder from
// code and authority.
TDuplicate duplicateDossier(SqlCipherDatabase& database, qint64 source, const std::function<void()>& newCode,
                            const std::function<QString(qint64 code, const QString& authority)>& folderOf);

}  // namespace tessaly
