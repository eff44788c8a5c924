#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace tessaly {

class IOperator;
class TDM;

// Where the operator puts a backup: the folder and the proposed name offered;
// the chosen path, or empty when the operator cancelled.
using BackupTargetChoice = std::function<QString(const QString& folder, const QString& proposedName)>;

// "Copia seguridad BBDD": the warning, the target, the question before an
// existing file is replaced, the copy of the store and its result message.
// The store stays open: it is copied under its write lock (backupStore).
void CopiaSeguridadBBDDManual(TDM& tdm, IOperator& op, const BackupTargetChoice& chooseTarget,
                              const QDateTime& now = QDateTime::currentDateTime());

// "Actualizar ID": ENTERED, what the operator typed at "Introduzca el código
// de usuario" (none when cancelled), becomes the base of new dossier codes.
void ActualizarID(TDM& tdm, IOperator& op, const std::optional<QString>& entered);

// "Duplicar registro": dossier CODE copied into a new pending dossier, which
// becomes the current one; answers its code. Attachments that were not there
// to copy are listed to the operator; a failure shows its reason and keeps
// nothing (answers -1).
qint64 DuplicateRecord(TDM& tdm, IOperator& op, qint64 code);

}  // namespace tessaly
