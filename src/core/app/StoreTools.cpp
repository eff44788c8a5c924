/*
 * Carries out three store commands for the operator: copying the database to a file, setting the
 * base of new dossier codes and duplicating a dossier. The work itself is left to the store; this
 * layer asks, calls it and turns a refusal or a StoreError into a message. No other exception type
 * is caught here, so one would reach the caller.
 */
#include "core/app/StoreTools.h"

#include "core/shared/IOperator.h"
#include "core/shared/Trace.h"
#include "core/store/StoreError.h"
#include "core/store/StoreMaintenance.h"
#include "core/store/TDM.h"

#include <QFileInfo>

namespace tessaly {

void CopiaSeguridadBBDDManual(TDM& tdm, IOperator& op, const BackupTargetChoice& chooseTarget, const QDateTime& now) {
    const QString title = QStringLiteral("Tessaly");
    if (!op.askYesNo(title, QStringLiteral("Este proceso realiza una copia de seguridad de la base de datos del "
                                           "Tessaly\n\ren su estado actual. Si tiene alguna petición sin guardar, "
                                           "puede perder los cambios\r\n¿Desea continuar con la copia?")))
        return;
    const QString folder = QFileInfo(tdm.store().database().path()).absolutePath();
    const QString target = chooseTarget(folder, backupFileName(now));
    if (target.isEmpty()) return;
    if (QFileInfo::exists(target) &&
        !op.askYesNo(title, QStringLiteral("El archivo ya existe. \r\n¿Desea sobre escribirlo?")))
        return;
    try {
        backupStore(tdm.store().database(), target);
    } catch (const StoreError& error) {
        // The two-argument arg() fills both markers in one pass, so a percent sign in the path is
        // not taken for a marker.
        trace(QStringLiteral("backup to %1 failed: %2").arg(target, error.message()));
        op.ShowMessageOK(title, QStringLiteral("Ocurrio un Error al intentar copiarla."));
        return;
    }
    op.ShowMessageOK(title, QStringLiteral("Base de datos salvada exitosamente."));
}

void ActualizarID(TDM& tdm, IOperator& op, const std::optional<QString>& entered) {
    // A cancelled dialog ends silently, while an empty text goes on and is refused as not being a
    // number.
    if (!entered) return;
    bool number = false;
    const qint64 code = entered->trimmed().toLongLong(&number);
    // toLongLong() gives 0 for a text such as 12a, so the flag is tested first and keeps that 0
    // from reaching the store.
    if (!number || !tdm.updateCodeUnique(code))
        op.ShowMessageOK(QStringLiteral("Tessaly"), QStringLiteral("El código introducido no es correcto"));
}

qint64 DuplicateRecord(TDM& tdm, IOperator& op, qint64 code) {
    TDuplicate made;
    try {
        made = tdm.DuplicateRecord(code);
    } catch (const StoreError& error) {
        op.ShowMessageOK(QStringLiteral("Tessaly"), error.message());
        return -1;
    }
    // Missing attachments do not undo the duplicate: the operator gets the list and the caller
    // still gets the new code.
    if (!made.missing.isEmpty())
        op.ShowMessageOK(QStringLiteral("Tessaly"),
                         QStringLiteral("Se ha creado el expediente %1, pero estos documentos del expediente original "
                                        "no se han encontrado y no se han copiado:\n\n%2")
                             .arg(made.code)
                             .arg(made.missing.join(QLatin1Char('\n'))));
    return made.code;
}

}  // namespace tessaly
