#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

namespace tessaly {

class SqlCipherDatabase;

// Reads a field of the dossier being logged: its row of titular, or of acreditation.
using THistorySource = std::function<QString(const QString& field)>;

// The history row of an ACTION ("Inserción", "Actualización", "Borrado") on
// dossier CODE: the time, the action, and the dossier's values as the history
// keeps them (texts cut to the history's widths). ACCREDITATION may be empty
// when the dossier has no accreditation row.
QList<QPair<QString, QVariant>> historyRow(const QString& action, const QVariant& code, const THistorySource& main,
                                           const THistorySource& accreditation);

// Adds ROW to the history and seals it into the history's digest chain, in one transaction.
void appendHistory(SqlCipherDatabase& database, const QList<QPair<QString, QVariant>>& row);

}  // namespace tessaly
